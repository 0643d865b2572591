#include "core/store/store_file.h"

#include "core/crypto/random.h"
#include "core/store/credentials.h"
#include "core/store/normalize.h"
#include "core/store/store_paths.h"
#include "core/text/fill.h"

#include <cerrno>
#include <chrono>
#include <cstdio>

namespace quorvella::store {
namespace {

namespace fs = std::filesystem;

constexpr int kBackups = 3;
// Far more than a second's worth of damaged stores; a bound keeps a broken folder from looping forever.
constexpr int kMaxKeptCopyAttempts = 1000;

std::unexpected<std::string> io_failure(const system::FileError& e) {
  return std::unexpected(e.message);
}

// "%Y%m%d-%H%M%S" in the user's local time.
std::string local_time_stamp(const StoreContext& context) {
  using namespace std::chrono;
  const auto now = context.clock.now();
  const auto local = floor<seconds>(now) + context.platform.local_utc_offset(now);
  const auto day = floor<days>(local);
  const year_month_day date{day};
  const hh_mm_ss time{local - day};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02u%02u-%02d%02d%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return buf;
}

// "<store>.corrupt-<local time>", then "-1", "-2", ... for copies kept within the same second.
// `place` creates the copy at the given name without replacing anything, or fails with EEXIST.
template <typename Place>
std::expected<fs::path, system::FileError> keep_aside(const StoreContext& context, const fs::path& store, Place place) {
  const std::string base = "corrupt-" + local_time_stamp(context);
  for (int attempt = 0;; ++attempt) {
    const fs::path name = sibling_store_path(store, attempt == 0 ? base : base + "-" + std::to_string(attempt));
    auto placed = place(name);
    if (placed)
      return name;
    if (placed.error().code != EEXIST || attempt + 1 >= kMaxKeptCopyAttempts)
      return std::unexpected(placed.error());
  }
}

// A copy of the store beside it, synced; none when there is no store.
std::expected<std::optional<fs::path>, system::FileError> keep_store_copy(const StoreContext& context,
                                                                          const fs::path& store) {
  auto kept = keep_aside(context, store, [&](const fs::path& name) {
    return context.files.copy_file(store, name, system::CreateMode::exclusive);
  });
  if (!kept) {
    if (kept.error().code == ENOENT)
      return std::nullopt;
    return std::unexpected(kept.error());
  }
  if (auto synced = context.files.sync_directory(store.parent_path()); !synced)
    return std::unexpected(synced.error());
  return *kept;
}

// Once the new store is in place the backups move up one place (the oldest is replaced) and the old store's
// copy becomes backup 1. Renames replace their target atomically, so no backup is deleted before its successor
// exists. A step that fails stops the rotation there, every backup still a whole file: a backup whose presence
// cannot be told is not moved, nor is the one below it moved onto its place.
void rotate_backups(const StoreContext& context, const fs::path& store, const fs::path& old_store) {
  auto move_up = [&](const fs::path& from, const fs::path& to) {
    auto present = context.files.exists(from);
    return present && (!*present || context.files.rename(from, to));
  };
  bool moved = true;
  for (int n = kBackups - 1; n >= 1 && moved; --n)
    moved = move_up(backup_path(store, n), backup_path(store, n + 1));
  if (!moved || !context.files.rename(old_store, backup_path(store, 1)))
    (void)context.files.remove(old_store);
}

// The document goes to the file piece by piece as it is serialised, so the save never holds its whole
// text; the file is complete and synced before anything is renamed.
std::expected<void, system::FileError> write_temporary(const StoreContext& context, const fs::path& tmp,
                                                       const AppData& sealed) {
  auto file = context.files.open_for_writing(tmp, system::CreateMode::exclusive);
  if (!file)
    return std::unexpected(file.error());
  std::expected<void, system::FileError> written;
  write_store_json(sealed, [&](std::string& piece) {
    // After a failed piece the rest of the text is discarded.
    if (written)
      written = (*file)->write(piece);
  });
  if (!written)
    return written;
  return (*file)->sync_and_close();
}

// The files a save writes beside the store before it is replaced; whatever of them is left when the save fails is
// removed, so a failed save leaves the folder as it found it.
struct SaveFiles {
  fs::path tmp;                     // the new store
  std::optional<fs::path> old_copy; // the old store, for backup 1

  void remove(const StoreContext& context) const {
    (void)context.files.remove(tmp);
    if (old_copy)
      (void)context.files.remove(*old_copy);
  }
};

// The backups change only after the new store is in place: a save that fails (a full disk, a folder turned
// read-only) leaves the store and every backup as they were, however often it is tried.
std::expected<void, system::FileError> write_and_replace(const StoreContext& context, const fs::path& store,
                                                         SaveFiles& files, const AppData& sealed, bool back_up) {
  const fs::path dir = store.parent_path();
  if (auto written = write_temporary(context, files.tmp, sealed); !written)
    return written;
  // A store whose presence cannot be told is not replaced blind: it might be the only copy of the data.
  auto present = context.files.exists(store);
  if (!present)
    return std::unexpected(present.error());
  if (*present && back_up) {
    // A second name for the old store, which is only ever replaced whole: backup 1 is never a torn file, and the
    // save writes the document once instead of copying the old one too.
    files.old_copy = sibling_store_path(store, "tmp-" + crypto::uuid_v4());
    if (auto linked = context.files.link_file(store, *files.old_copy); !linked)
      return linked;
  }
  if (auto synced = context.files.sync_directory(dir); !synced)
    return synced;
  if (auto renamed = context.files.rename(files.tmp, store); !renamed)
    return renamed;
  // From here on the new store is what every load reads, so the save has succeeded. A rotation cut short leaves
  // whole backups. A folder that cannot be synced leaves only the rename's survival of a crash to the system; the
  // next save's sync (before it replaces anything) makes it durable.
  if (files.old_copy)
    rotate_backups(context, store, *files.old_copy);
  (void)context.files.sync_directory(dir);
  return {};
}

// A document as read and normalised, and whether normalising dropped history points that the file still holds.
struct ReadDocument {
  AppData data;
  bool history_pruned = false;
};

// Parse, decipher and normalise the bytes of one store file.
std::expected<ReadDocument, StoreReadError> read_store_bytes(const StoreContext& context, const fs::path& path,
                                                             std::string_view bytes) {
  auto doc = quorvella::deserialize_app_data(bytes);
  if (!doc)
    return std::unexpected(
        StoreReadError{StoreReadError::Kind::parse, text::fill("解析配置文件失败: {}", {doc.error()})});
  if (auto plain = decrypt_station_credentials(doc->stations, context, path.parent_path()); !plain)
    return std::unexpected(
        StoreReadError{StoreReadError::Kind::credentials, describe_credential_decrypt_error(plain.error())});
  const std::size_t points = doc->balanceHistory.size();
  ReadDocument read{normalize_app_data(std::move(*doc), context.clock)};
  // Pruning only ever drops points.
  read.history_pruned = read.data.balanceHistory.size() != points;
  return read;
}

// The store as it is, with every station disabled and its credentials and snapshots gone: usable, and
// nothing undecipherable is carried into the next save.
AppData without_credentials(const StoreContext& context, std::string_view bytes) {
  auto doc = quorvella::deserialize_app_data(bytes);
  if (!doc)
    return default_app_data();
  for (auto& station : doc->stations) {
    clear_credentials(station);
    station.enabled = false;
  }
  doc->snapshots.clear();
  return normalize_app_data(std::move(*doc), context.clock);
}

PersistenceNotice error_notice(std::string message) {
  return {"error", std::move(message)};
}

std::string unreadable_store_message() {
  return "读取本地数据失败，请重启应用后重试。";
}

// What stands at the store path when it is unusable: a damaged file, whose copy is kept, or no file at all (a
// folder), which has nothing to keep.
enum class Damage { file, no_file };

std::expected<LoadedAppData, std::string> recover_from_backups(const StoreContext& context, const fs::path& store,
                                                               const std::string& main_error, Damage damage) {
  // The damaged store stays in place until a save replaces it: a stop before then finds it again and
  // recovers the same way, where a store moved aside would leave no store and no notice.
  std::optional<fs::path> copied;
  if (damage == Damage::file) {
    auto copy = keep_store_copy(context, store);
    if (!copy)
      return std::unexpected(text::fill("保留损坏配置文件失败: {}；原始原因: {}", {copy.error().message, main_error}));
    copied = std::move(*copy);
  }
  const std::string kept = copied ? path_display_text(*copied) : unknown_path_text();

  LoadedAppData out;
  out.data = default_app_data();
  // Neither a damaged file nor a folder takes a backup's place, however often a save tries to replace it.
  out.session.replace_damaged_store = copied.has_value() || damage == Damage::no_file;
  std::optional<std::string> backup_error;
  // A damaged newer backup sends the restore to the next older one: older data, but less lost than with none.
  for (int n = 1; n <= kBackups; ++n) {
    const fs::path backup = backup_path(store, n);
    if (auto present = context.files.exists(backup); !present || !*present)
      continue;
    auto doc = read_store_file(context, backup);
    if (doc) {
      out.data = std::move(*doc);
      out.notice = PersistenceNotice{"warning", text::fill("主配置文件读取失败，已保留为 `{}`，并从备份 `{}` 恢复。",
                                                           {kept, path_display_text(backup)})};
      out.save_now = true;
      return out;
    }
    if (!backup_error)
      backup_error = doc.error().text;
  }
  out.notice = error_notice(
      backup_error
          ? text::fill("主配置文件和备份均读取失败。主文件已保留为 `{}`。主文件错误：{}；备份错误：{}",
                       {kept, main_error, *backup_error})
          : text::fill("主配置文件读取失败，且没有可用备份。原文件已保留为 `{}`。错误：{}", {kept, main_error}));
  return out;
}

} // namespace

std::expected<AppData, StoreReadError> read_store_file(const StoreContext& context, const fs::path& path) {
  auto bytes = context.files.read_file(path);
  if (!bytes)
    return std::unexpected(StoreReadError{StoreReadError::Kind::io, bytes.error().message});
  auto read = read_store_bytes(context, path, *bytes);
  if (!read)
    return std::unexpected(std::move(read.error()));
  return std::move(read->data);
}

std::expected<LoadedAppData, std::string> load_app_data(const StoreContext& context, const fs::path& store) {
  LoadedAppData out;
  out.data = default_app_data();
  // A store that cannot be seen or read is still the user's data: it is kept before any save replaces it.
  auto present = context.files.exists(store);
  if (!present) {
    out.notice = error_notice(unreadable_store_message());
    out.session.keep_store_before_save = true;
    return out;
  }
  if (!*present)
    return out;

  auto bytes = context.files.read_file(store);
  // A folder in the store's place is no passing fault that a restart could mend: the backups are tried as for a
  // damaged store.
  if (!bytes && bytes.error().code == EISDIR)
    return recover_from_backups(context, store, bytes.error().message, Damage::no_file);
  if (!bytes) {
    out.notice = error_notice(unreadable_store_message());
    out.session.keep_store_before_save = true;
    return out;
  }
  auto doc = read_store_bytes(context, store, *bytes);
  if (doc) {
    out.data = std::move(doc->data);
    out.history_pruned = doc->history_pruned;
    return out;
  }
  if (doc.error().kind == StoreReadError::Kind::parse)
    return recover_from_backups(context, store, doc.error().text, Damage::file);

  out.data = without_credentials(context, *bytes);
  out.notice = error_notice(text::fill(
      "{} 已自动停用所有中转站；可在设置中“配置文件转移”导入备份恢复，或删除站点后重新登录。原文件未被修改。",
      {doc.error().text}));
  out.session.keep_store_before_save = true;
  return out;
}

std::expected<void, std::string> save_app_data(const StoreContext& context, const fs::path& store, const AppData& data,
                                               StoreSession& session) {
  const fs::path dir = store.parent_path();
  if (auto made = context.files.create_private_directory(dir); !made)
    return io_failure(made.error());

  AppData sealed = data;
  if (auto enciphered = encrypt_station_credentials(sealed.stations, context, dir); !enciphered)
    return std::unexpected(text::fill("加密配置文件失败: {}", {enciphered.error()}));

  if (session.keep_store_before_save) {
    if (auto kept = keep_store_copy(context, store); !kept)
      return io_failure(kept.error());
    session.keep_store_before_save = false;
  }

  SaveFiles files{sibling_store_path(store, "tmp-" + crypto::uuid_v4()), std::nullopt};
  // A damaged store is not worth a backup place: it would push a good backup towards the end.
  if (auto replaced = write_and_replace(context, store, files, sealed, !session.replace_damaged_store); !replaced) {
    files.remove(context);
    return io_failure(replaced.error());
  }
  session.replace_damaged_store = false;
  return {};
}

} // namespace quorvella::store
