#include "core/store/credential_key.h"
#include "core/store/credentials.h"
#include "core/store/store_file.h"
#include "core/store/store_paths.h"
#include "support/fake_platform.h"
#include "support/faulty_file_system.h"
#include "support/file_size_limit.h"
#include "support/fixed_clock.h"
#include "support/store_document.h"
#include "support/temp_dir.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace quorvella::store {
namespace {

namespace fs = std::filesystem;
using testing::FileOp;

constexpr std::int64_t kNow = 1'765'000'000;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::string answer(const AppData& doc) {
  return app_data_to_json(doc);
}

// A document told apart from others by its refresh interval.
AppData version(std::uint64_t n) {
  AppData doc = default_app_data();
  doc.settings.globalRefreshIntervalSec = n;
  doc.stations.push_back(testing::sample_station("s" + std::to_string(n)));
  doc.balanceHistory.push_back({"s" + std::to_string(n), "USD", 1.5, kNow - 10});
  return doc;
}

class StoreFileTest : public ::testing::Test {
public:
  std::expected<void, std::string> save(const AppData& doc) {
    StoreSession session;
    return save_app_data(context, store, doc, session);
  }
  // The interval of the document at `path`, or 0 when the file is missing or not a whole document.
  static std::uint64_t version_at(const fs::path& path) {
    auto doc = deserialize_app_data(read(path));
    return doc ? doc->settings.globalRefreshIntervalSec : 0;
  }
  std::vector<std::string> kept_copies() const {
    std::vector<std::string> kept;
    for (const auto& name : folder())
      if (name.starts_with("quorvella.json.corrupt-"))
        kept.push_back(name);
    return kept;
  }
  std::vector<std::string> folder() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The folder as it is now, to come back to before each try of a test.
  void remember_folder() const { fs::copy(dir, tmp.path() / "start"); }
  void restore_folder() const {
    fs::remove_all(dir);
    fs::copy(tmp.path() / "start", dir);
  }

  testing::TempDir tmp;
  fs::path dir = tmp.path() / "share" / "com.quorvella.desktop";
  fs::path store = dir / "quorvella.json";
  testing::FaultyFileSystem files;
  testing::FakePlatform platform;
  testing::FixedClock clock = testing::FixedClock::at_unix_secs(kNow);
  CredentialKeyCache credential_keys;
  StoreContext context{files, platform, clock, credential_keys};
};

TEST_F(StoreFileTest, CompanionNames) {
  EXPECT_EQ(backup_path(store, 2), dir / "quorvella.json.bak2");
  EXPECT_EQ(sibling_store_path(store, "tmp-x"), dir / "quorvella.json.tmp-x");
  EXPECT_EQ(sibling_store_path(dir / "", "bak1"), dir / "quorvella.json.bak1");
  EXPECT_EQ(path_display_text("/a/\xff.json"), "/a/\xEF\xBF\xBD.json");
}

TEST_F(StoreFileTest, FirstSaveCreatesAPrivateFolderAndEnciphersCredentials) {
  const AppData doc = version(180);
  const std::string before = answer(doc);
  ASSERT_TRUE(save(doc));
  EXPECT_EQ(answer(doc), before); // the caller's document is untouched

  EXPECT_EQ(folder(), (std::vector<std::string>{".quorvella.salt", "quorvella.json"}));
  struct stat st {};
  ::stat(dir.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ::stat(store.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ::stat((dir / ".quorvella.salt").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const std::string bytes = read(store);
  EXPECT_TRUE(bytes.starts_with("{\n  \"stations\": [")) << bytes.substr(0, 40);
  EXPECT_FALSE(bytes.ends_with("\n"));
  EXPECT_EQ(bytes.find(doc.stations[0].loginPassword), std::string::npos);
  EXPECT_EQ(bytes.find(doc.stations[0].cookie), std::string::npos);
  EXPECT_NE(bytes.find("\"cookie\": \"ENC:v2:"), std::string::npos);

  auto loaded = load_app_data(context, store);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(answer(loaded->data), before);
  EXPECT_FALSE(loaded->notice);
  EXPECT_FALSE(loaded->save_now);
}

TEST_F(StoreFileTest, NonFiniteNumbersAreSavedAsZeroSoTheStoreLoadsAgain) {
  AppData doc = version(180);
  doc.stations[0].lowBalanceThreshold = std::numeric_limits<double>::quiet_NaN();
  doc.balanceHistory[0].balance = std::numeric_limits<double>::infinity();
  ASSERT_TRUE(save(doc));
  auto loaded = load_app_data(context, store);
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(loaded->notice) << loaded->notice->message;
  EXPECT_EQ(loaded->data.stations[0].lowBalanceThreshold, 0.0);
  EXPECT_EQ(loaded->data.balanceHistory[0].balance, 0.0);
}

TEST_F(StoreFileTest, BackupsRotateOverSeveralSaves) {
  for (std::uint64_t n = 1; n <= 6; ++n) {
    ASSERT_TRUE(save(version(n)));
    EXPECT_EQ(version_at(store), n);
    for (int b = 1; b <= 3; ++b) {
      const std::uint64_t want = n > static_cast<std::uint64_t>(b) ? n - b : 0;
      EXPECT_EQ(fs::exists(backup_path(store, b)), want != 0) << "save " << n << " backup " << b;
      EXPECT_EQ(version_at(backup_path(store, b)), want) << "save " << n << " backup " << b;
    }
  }
  EXPECT_EQ(folder().size(), 5u); // salt, store, three backups; no temporary file left
}

TEST_F(StoreFileTest, MissingBackupOneShiftsTheRest) {
  ASSERT_TRUE(save(version(1)));
  ASSERT_TRUE(save(version(2)));
  ASSERT_TRUE(save(version(3))); // bak1 = 2, bak2 = 1
  fs::remove(backup_path(store, 1));
  ASSERT_TRUE(save(version(4)));
  EXPECT_EQ(version_at(backup_path(store, 1)), 3u);
  EXPECT_FALSE(fs::exists(backup_path(store, 2)));
  EXPECT_EQ(version_at(backup_path(store, 3)), 1u);
}

// Every operation of a save, failing alone or stopping the program there (nothing after it runs,
// not even the clean-up): the store on disk is always the old or the new document, whole.
TEST_F(StoreFileTest, AFailureOrStopAtAnyStepLeavesAWholeStore) {
  for (std::uint64_t n = 1; n <= 4; ++n)
    ASSERT_TRUE(save(version(n)));
  remember_folder();
  const int before = files.calls();
  ASSERT_TRUE(save(version(5)));
  const int steps = files.calls() - before;
  ASSERT_GE(steps, 10);

  for (bool stop : {false, true}) {
    for (int step = 1; step <= steps; ++step) {
      restore_folder();
      const int nth = files.calls() + step;
      stop ? files.fail_from(nth) : files.fail_only(nth);
      auto saved = save(version(5));
      files.clear_faults();
      const std::string where = (stop ? "stop at step " : "failure at step ") + std::to_string(step);
      const std::uint64_t on_disk = version_at(store);
      EXPECT_TRUE(on_disk == 4 || on_disk == 5) << where << ": " << on_disk;
      // The result says which one every later load reads.
      EXPECT_EQ(saved.has_value(), on_disk == 5) << where;
      for (int b = 1; b <= 3; ++b) {
        if (fs::exists(backup_path(store, b))) {
          EXPECT_NE(version_at(backup_path(store, b)), 0u) << where;
        }
      }
      if (!stop) {
        for (const auto& name : folder())
          EXPECT_FALSE(name.starts_with("quorvella.json.tmp-")) << where;
      }
      auto loaded = load_app_data(context, store);
      ASSERT_TRUE(loaded) << where;
      EXPECT_FALSE(loaded->notice) << where << ": " << loaded->notice->message;
    }
  }
}

// A save that fails at any one of its steps, three times in a row (a disk that stays full), or at every step from
// one on (a folder turned read-only, or the program stopped there), leaves the store and all three backups byte for
// byte as they were. Only a save whose new store is in place moves the backups, so once the fault is gone the next
// save still finds every older version.
TEST_F(StoreFileTest, FailedSavesLeaveTheStoreAndEveryBackupAsTheyWere) {
  for (std::uint64_t n = 1; n <= 4; ++n)
    ASSERT_TRUE(save(version(n)));
  remember_folder();
  // The bytes of every file, or of the store and its backups only.
  auto contents = [&](bool everything) {
    std::map<std::string, std::string> out;
    for (const auto& name : folder())
      if (everything || name == "quorvella.json" || name.starts_with("quorvella.json.bak"))
        out[name] = read(dir / name);
    return out;
  };
  const auto before = contents(true);
  const auto store_and_backups = contents(false);
  ASSERT_EQ(store_and_backups.size(), 4u);
  const int first = files.calls();
  ASSERT_TRUE(save(version(5)));
  const int steps = files.calls() - first;

  for (bool read_only : {false, true}) {
    for (int step = 1; step <= steps; ++step) {
      restore_folder();
      const std::string where = (read_only ? "read-only from step " : "failure at step ") + std::to_string(step);
      std::optional<std::uint64_t> saved;
      for (std::uint64_t attempt = 1; attempt <= 3; ++attempt) {
        if (!read_only)
          files.fail_only(files.calls() + step, ENOSPC);
        else if (attempt == 1)
          files.fail_from(files.calls() + step, EROFS);
        if (save(version(10 + attempt))) {
          saved = 10 + attempt;
          break;
        }
        EXPECT_EQ(contents(false), store_and_backups) << where << ", attempt " << attempt;
        // A fault that only fails, without a stop, also leaves no file of the save behind.
        if (!read_only) {
          EXPECT_EQ(contents(true), before) << where << ", attempt " << attempt;
        }
      }
      files.clear_faults();
      if (saved) {
        // Failing only once the new store was in place, the save succeeded at its first try.
        EXPECT_EQ(*saved, 11u) << where;
        EXPECT_EQ(version_at(store), 11u) << where;
        for (int b = 1; b <= 3; ++b) {
          if (fs::exists(backup_path(store, b))) {
            EXPECT_NE(version_at(backup_path(store, b)), 0u) << where << " backup " << b;
          }
        }
        continue;
      }
      ASSERT_TRUE(save(version(20))) << where;
      EXPECT_EQ(version_at(store), 20u) << where;
      EXPECT_EQ(version_at(backup_path(store, 1)), 4u) << where;
      EXPECT_EQ(version_at(backup_path(store, 2)), 3u) << where;
      EXPECT_EQ(version_at(backup_path(store, 3)), 2u) << where;
    }
  }
}

// A folder sync that fails before the rename fails the save; once the new store is in place it is the
// document every load reads, and the save says so.
TEST_F(StoreFileTest, AFailedFolderSyncFailsTheSaveOnlyBeforeTheNewStoreIsInPlace) {
  const struct {
    int nth;
    std::uint64_t on_disk;
    bool saved;
  } cases[] = {{1, 1, false}, {2, 2, true}};
  for (const auto& c : cases) {
    fs::remove_all(dir);
    ASSERT_TRUE(save(version(1)));
    files.fail_call(FileOp::sync_directory, c.nth, EIO);
    auto saved = save(version(2));
    files.clear_faults();
    EXPECT_EQ(saved.has_value(), c.saved) << c.nth;
    EXPECT_EQ(version_at(store), c.on_disk) << c.nth;
    auto loaded = load_app_data(context, store);
    ASSERT_TRUE(loaded) << c.nth;
    EXPECT_FALSE(loaded->notice) << c.nth;
    EXPECT_EQ(loaded->data.settings.globalRefreshIntervalSec, c.on_disk) << c.nth;
  }
  EXPECT_EQ(version_at(backup_path(store, 1)), 1u);
}

// The new document is large enough to be written in several pieces, so a failure can come mid-stream.
TEST_F(StoreFileTest, FailedTemporaryWriteLeavesTheStoreAndNoTemporaryFile) {
  AppData large = testing::store_sized_document(4, 4000, kNow);
  ASSERT_GT(write_store_json(large).size(), 2 * json::Writer::kPieceBytes);
  const struct {
    const char* name;
    FileOp op;
    int nth;
  } cases[] = {
      {"open", FileOp::open_for_writing, 1},
      {"first piece", FileOp::write_piece, 1},
      {"piece in mid-stream", FileOp::write_piece, 2},
      {"sync", FileOp::sync_and_close, 1},
  };
  ASSERT_TRUE(save(version(1)));
  const std::string old = read(store);
  for (const auto& c : cases) {
    files.fail_call(c.op, c.nth, ENOSPC);
    auto saved = save(large);
    files.clear_faults();
    ASSERT_FALSE(saved) << c.name;
    EXPECT_EQ(saved.error(), "No space left on device (os error 28)") << c.name;
    EXPECT_EQ(read(store), old) << c.name;
    EXPECT_EQ(folder(), (std::vector<std::string>{".quorvella.salt", "quorvella.json"})) << c.name;
    auto loaded = load_app_data(context, store);
    ASSERT_TRUE(loaded) << c.name;
    EXPECT_FALSE(loaded->notice) << c.name;
    EXPECT_EQ(loaded->data.settings.globalRefreshIntervalSec, 1u) << c.name;
  }
  // Without a fault the pieces join to the whole document.
  ASSERT_TRUE(save(large));
  auto written = deserialize_app_data(read(store));
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(written->balanceHistory, large.balanceHistory);
  EXPECT_EQ(written->snapshots, large.snapshots);
  EXPECT_EQ(written->stations.size(), large.stations.size());
}

TEST_F(StoreFileTest, EncipheringFailureWritesNothing) {
  ASSERT_TRUE(save(version(1)));
  const std::string old = read(store);
  platform.set_machine_id(std::unexpected("gone"));
  auto saved = save(version(2));
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "加密配置文件失败: 读取机器码失败: gone");
  EXPECT_EQ(read(store), old);
  EXPECT_EQ(folder().size(), 2u);
}

class StoreLoadTest : public StoreFileTest {
public:
  // Kept copies are named in the user's local time, here UTC+8.
  StoreLoadTest() { platform.set_local_utc_offset(std::chrono::hours(8)); }
  fs::path kept_copy() const { return dir / "quorvella.json.corrupt-20251206-134640"; }
  void save_versions(std::initializer_list<std::uint64_t> ns) {
    for (auto n : ns)
      ASSERT_TRUE(save(version(n)));
  }
  void damage(const fs::path& path) { write(path, "{"); }
  static AppData with_week_old_point(AppData doc) {
    doc.balanceHistory.insert(doc.balanceHistory.begin(), {"s1", "USD", 9.0, kNow - 604'801});
    return doc;
  }
};

struct LoadCase {
  const char* name;
  std::function<void(class StoreLoadTest&)> setup;
  std::uint64_t version;     // of the document loaded; 180 for the default one
  std::string level;         // empty: no notice
  std::string message_start; // the notice begins with it (after filling in paths)
  bool save_now;
  bool history_pruned = false;
};

TEST_F(StoreLoadTest, Outcomes) {
  const std::string kept = kept_copy().string();
  const std::string b1 = backup_path(store, 1).string();
  const std::string b2 = backup_path(store, 2).string();
  const std::string parse_error = "解析配置文件失败: EOF while parsing an object at line 1 column 1";
  const std::string credential_tail =
      " 已自动停用所有中转站；可在设置中“配置文件转移”导入备份恢复，或删除站点后重新登录。原文件未被修改。";
  const LoadCase cases[] = {
      {"no store", [](StoreLoadTest&) {}, 180, "", "", false},
      {"backups but no store",
       [](StoreLoadTest& t) {
         t.save_versions({1, 2});
         fs::remove(t.store);
       },
       180, "", "", false},
      {"store read",
       [](StoreLoadTest& t) {
         t.save_versions({1, 2});
       },
       2, "", "", false},
      {"store read, history beyond its limits",
       [](StoreLoadTest& t) {
         t.save_versions({1});
         ASSERT_TRUE(t.save(t.with_week_old_point(version(2))));
       },
       2, "", "", false, true},
      {"store unreadable",
       [](StoreLoadTest& t) {
         t.save_versions({1});
         t.files.fail_path(FileOp::read_file, t.store);
       },
       180, "error", "读取本地数据失败，请重启应用后重试。", false},
      {"store presence unknown",
       [](StoreLoadTest& t) {
         t.save_versions({1});
         t.files.fail_path(FileOp::exists, t.store);
       },
       180, "error", "读取本地数据失败，请重启应用后重试。", false},
      {"damaged, backup 1 reads",
       [](StoreLoadTest& t) {
         auto& l = t;
         l.save_versions({1, 2, 3});
         l.damage(t.store);
       },
       2, "warning", "主配置文件读取失败，已保留为 `" + kept + "`，并从备份 `" + b1 + "` 恢复。", true},
      {"damaged, backup 1 damaged, backup 2 reads",
       [](StoreLoadTest& t) {
         auto& l = t;
         l.save_versions({1, 2, 3});
         l.damage(t.store);
         l.damage(backup_path(t.store, 1));
       },
       1, "warning", "主配置文件读取失败，已保留为 `" + kept + "`，并从备份 `" + b2 + "` 恢复。", true},
      {"damaged, only backup 2, it reads",
       [](StoreLoadTest& t) {
         auto& l = t;
         l.save_versions({1, 2, 3});
         fs::remove(backup_path(t.store, 1));
         l.damage(t.store);
       },
       1, "warning", "主配置文件读取失败，已保留为 `" + kept + "`，并从备份 `" + b2 + "` 恢复。", true},
      {"damaged, every backup damaged",
       [](StoreLoadTest& t) {
         auto& l = t;
         l.save_versions({1, 2, 3, 4});
         for (int b = 1; b <= 3; ++b)
           l.damage(backup_path(t.store, b));
         l.damage(t.store);
       },
       180, "error",
       "主配置文件和备份均读取失败。主文件已保留为 `" + kept + "`。主文件错误：" + parse_error + "；备份错误：" +
           parse_error,
       false},
      {"damaged, backup 1 from another machine",
       [](StoreLoadTest& t) {
         auto& l = t;
         l.save_versions({1, 2});
         l.damage(t.store);
         fs::resize_file(t.dir / ".quorvella.salt", 15);
       },
       180, "error",
       "主配置文件和备份均读取失败。主文件已保留为 `" + kept + "`。主文件错误：" + parse_error +
           "；备份错误：本地凭据无法解密：读取机器码失败（盐文件 `",
       false},
      {"damaged, no backup",
       [](StoreLoadTest& t) {
         t.save_versions({1});
         t.damage(t.store);
       },
       180, "error", "主配置文件读取失败，且没有可用备份。原文件已保留为 `" + kept + "`。错误：" + parse_error, false},
      {"credentials of another machine",
       [](StoreLoadTest& t) {
         t.save_versions({1, 2});
         t.platform.set_machine_id(std::string("another-machine"));
       },
       2, "error", "本地凭据无法解密：当前机器的指纹与加密时不一致，可能是更换了机器或重装了系统。" + credential_tail,
       false},
      // The notice says the file was not changed, so nothing asks for a save.
      {"credentials of another machine, history beyond its limits",
       [](StoreLoadTest& t) {
         ASSERT_TRUE(t.save(t.with_week_old_point(version(2))));
         t.platform.set_machine_id(std::string("another-machine"));
       },
       2, "error", "本地凭据无法解密：当前机器的指纹与加密时不一致，可能是更换了机器或重装了系统。" + credential_tail,
       false},
      {"credentials without salt",
       [](StoreLoadTest& t) {
         t.save_versions({1});
         fs::remove(t.dir / ".quorvella.salt");
       },
       1, "error", "本地凭据无法解密：缺少与本机匹配的密钥派生材料，可能是数据来自其它设备。" + credential_tail, false},
      {"credentials with unreadable machine id",
       [](StoreLoadTest& t) {
         t.save_versions({1});
         t.platform.set_machine_id(std::unexpected("gone"));
       },
       1, "error", "本地凭据无法解密：读取机器码失败（读取机器码失败: gone）。" + credential_tail, false},
      {"credentials damaged",
       [](StoreLoadTest& t) {
         t.save_versions({1});
         std::string bytes = read(t.store);
         const auto at = bytes.find("\"cookie\": \"ENC:v2:") + 18;
         bytes.insert(at, " ");
         write(t.store, bytes);
       },
       1, "error", "本地凭据无法解密：密文已损坏（Base64 解码失败: Invalid symbol 32, offset 0.）。" + credential_tail,
       false},
  };
  for (const auto& c : cases) {
    fs::remove_all(tmp.path() / "share");
    files.clear_faults();
    platform = testing::FakePlatform();
    platform.set_local_utc_offset(std::chrono::hours(8));
    c.setup(*this);
    const auto on_disk_before = fs::exists(store) ? read(store) : std::string("absent");

    auto loaded = load_app_data(context, store);
    files.clear_faults();
    ASSERT_TRUE(loaded) << c.name << ": " << loaded.error();
    EXPECT_EQ(loaded->data.settings.globalRefreshIntervalSec, c.version) << c.name;
    EXPECT_EQ(loaded->save_now, c.save_now) << c.name;
    EXPECT_EQ(loaded->history_pruned, c.history_pruned) << c.name;
    if (c.level.empty()) {
      EXPECT_FALSE(loaded->notice) << c.name << ": " << loaded->notice->message;
    } else {
      ASSERT_TRUE(loaded->notice) << c.name;
      EXPECT_EQ(loaded->notice->level, c.level) << c.name;
      EXPECT_TRUE(loaded->notice->message.starts_with(c.message_start))
          << c.name << "\n  got: " << loaded->notice->message << "\n want: " << c.message_start;
    }
    const bool damaged = c.message_start.find(parse_error) != std::string::npos || c.save_now;
    EXPECT_EQ(loaded->session.replace_damaged_store, damaged) << c.name;
    if (damaged) {
      EXPECT_EQ(read(store), "{") << c.name; // stays until a save replaces it
      EXPECT_EQ(read(kept_copy()), "{") << c.name;
    } else {
      EXPECT_EQ(fs::exists(store) ? read(store) : std::string("absent"), on_disk_before) << c.name;
    }
    if (c.message_start.ends_with(credential_tail)) {
      for (const auto& s : loaded->data.stations) {
        EXPECT_FALSE(s.enabled) << c.name;
        EXPECT_EQ(s.cookie + s.newApiUser + s.loginUsername + s.loginPassword, "") << c.name;
        EXPECT_FALSE(s.name.empty()) << c.name;
      }
      EXPECT_EQ(loaded->data.stations.size(), 1u) << c.name;
      EXPECT_EQ(loaded->data.balanceHistory.size(), 1u) << c.name;
      EXPECT_TRUE(loaded->data.snapshots.empty()) << c.name;
    }
  }
}

TEST_F(StoreLoadTest, RestoredDocumentIsSavedWithoutTouchingTheBackups) {
  save_versions({1, 2, 3});
  damage(store);
  auto loaded = load_app_data(context, store);
  ASSERT_TRUE(loaded && loaded->save_now);
  const std::string b1 = read(backup_path(store, 1)), b2 = read(backup_path(store, 2));
  ASSERT_TRUE(save_app_data(context, store, loaded->data, loaded->session));
  EXPECT_EQ(version_at(store), 2u);
  EXPECT_EQ(read(backup_path(store, 1)), b1);
  EXPECT_EQ(read(backup_path(store, 2)), b2);
  EXPECT_FALSE(fs::exists(backup_path(store, 3)));
}

// A store written when a station's refusal was kept whole: it opens as it is, with the message cut, and the next
// save leaves the megabytes behind.
TEST_F(StoreLoadTest, ASixteenMegabyteMessageOpensCutAndTheNextSaveWritesTheCutOne) {
  AppData doc = version(1);
  BalanceSnapshot failed;
  failed.stationId = "s1";
  failed.status = SnapshotStatus::failed;
  failed.errorMessage = "登录被站点拒绝：" + std::string(16u << 20, 'x');
  doc.snapshots.push_back(failed);
  ASSERT_TRUE(save(doc));
  ASSERT_GT(fs::file_size(store), 16u << 20);

  auto loaded = load_app_data(context, store);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_FALSE(loaded->notice);
  EXPECT_EQ(loaded->data.settings.globalRefreshIntervalSec, 1u);
  ASSERT_EQ(loaded->data.snapshots.size(), 1u);
  const std::string cut = "登录被站点拒绝：" + std::string(201, 'x') + "…" + std::string(50, 'x');
  EXPECT_EQ(loaded->data.snapshots[0].errorMessage, cut);

  ASSERT_TRUE(save_app_data(context, store, loaded->data, loaded->session));
  EXPECT_LT(fs::file_size(store), 64u << 10);
  auto again = load_app_data(context, store);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again->data.snapshots, loaded->data.snapshots);
}

TEST_F(StoreLoadTest, DamagedStoreThatCannotBeKeptStopsTheLoad) {
  save_versions({1});
  damage(store);
  files.fail_path(FileOp::copy_file, store, EACCES);
  auto loaded = load_app_data(context, store);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error(), "保留损坏配置文件失败: Permission denied (os error 13)；原始原因: "
                            "解析配置文件失败: EOF while parsing an object at line 1 column 1");
  EXPECT_EQ(read(store), "{");
}

// The program stopped after restoring from a backup, before any save: the next start restores again,
// with the same notice, and the backup is still there for it.
TEST_F(StoreLoadTest, ARestoreSurvivesAStopBeforeTheFirstSave) {
  save_versions({1, 2, 3});
  damage(store);
  const std::string b1 = read(backup_path(store, 1)), b2 = read(backup_path(store, 2));
  auto first = load_app_data(context, store);
  ASSERT_TRUE(first && first->notice);

  clock.advance(std::chrono::seconds(1)); // the next start, a second later
  auto again = load_app_data(context, store);
  ASSERT_TRUE(again && again->notice);
  EXPECT_EQ(again->data.settings.globalRefreshIntervalSec, 2u);
  EXPECT_TRUE(again->save_now);
  EXPECT_EQ(again->notice->level, "warning");
  EXPECT_EQ(again->notice->message, "主配置文件读取失败，已保留为 `" +
                                        (dir / "quorvella.json.corrupt-20251206-134641").string() + "`，并从备份 `" +
                                        backup_path(store, 1).string() + "` 恢复。");
  EXPECT_EQ(kept_copies().size(), 2u);

  ASSERT_TRUE(save_app_data(context, store, again->data, again->session));
  EXPECT_FALSE(again->session.replace_damaged_store);
  EXPECT_EQ(version_at(store), 2u);
  EXPECT_EQ(read(backup_path(store, 1)), b1);
  EXPECT_EQ(read(backup_path(store, 2)), b2);
  auto after = load_app_data(context, store);
  ASSERT_TRUE(after);
  EXPECT_FALSE(after->notice);
  EXPECT_EQ(after->data.settings.globalRefreshIntervalSec, 2u);
}

// The first save after a restore fails (or the program stops) at any one of its steps: the store on disk
// is the damaged file or the restored document, never missing, and the backups are untouched, so the
// next start has the data either way; a later save of the same run still leaves the backups alone.
TEST_F(StoreLoadTest, AFailedFirstSaveAfterARestoreLosesNothing) {
  save_versions({1, 2, 3});
  damage(store);
  remember_folder();
  const std::string b1 = read(backup_path(store, 1)), b2 = read(backup_path(store, 2));
  auto loaded = load_app_data(context, store);
  ASSERT_TRUE(loaded);
  int steps = files.calls();
  ASSERT_TRUE(save_app_data(context, store, loaded->data, loaded->session));
  steps = files.calls() - steps;
  ASSERT_GE(steps, 5);

  for (bool stop : {false, true}) {
    for (int step = 1; step <= steps; ++step) {
      restore_folder();
      const std::string where = (stop ? "stop at step " : "failure at step ") + std::to_string(step);
      auto restored = load_app_data(context, store);
      ASSERT_TRUE(restored && restored->session.replace_damaged_store) << where;
      const int nth = files.calls() + step;
      stop ? files.fail_from(nth) : files.fail_only(nth);
      auto saved = save_app_data(context, store, restored->data, restored->session);
      files.clear_faults();
      const std::string on_disk = read(store);
      EXPECT_TRUE(on_disk == "{" || version_at(store) == 2u) << where << ": " << on_disk.substr(0, 20);
      EXPECT_EQ(saved.has_value(), on_disk != "{") << where;
      EXPECT_EQ(restored->session.replace_damaged_store, !saved) << where;
      EXPECT_EQ(read(backup_path(store, 1)), b1) << where;
      EXPECT_EQ(read(backup_path(store, 2)), b2) << where;
      EXPECT_FALSE(fs::exists(backup_path(store, 3))) << where;

      auto next_start = load_app_data(context, store);
      ASSERT_TRUE(next_start) << where;
      EXPECT_EQ(next_start->data.settings.globalRefreshIntervalSec, 2u) << where;
      EXPECT_EQ(next_start->notice.has_value(), !saved) << where;
      if (!stop) {
        ASSERT_TRUE(save_app_data(context, store, restored->data, restored->session)) << where;
        EXPECT_EQ(version_at(store), 2u) << where;
        // Only a store this run wrote is backed up.
        EXPECT_EQ(read(backup_path(store, saved ? 2 : 1)), b1) << where;
      }
    }
  }
}

// Whatever becomes of the rest of a save that found no backup to restore, the damaged store is never
// pushed into the backups.
TEST_F(StoreLoadTest, ADamagedStoreWithoutABackupIsReplacedWithoutBackingItUp) {
  save_versions({1});
  damage(store);
  auto loaded = load_app_data(context, store);
  ASSERT_TRUE(loaded && loaded->notice && !loaded->save_now);
  ASSERT_TRUE(save_app_data(context, store, version(5), loaded->session));
  EXPECT_EQ(version_at(store), 5u);
  EXPECT_FALSE(fs::exists(backup_path(store, 1)));
  ASSERT_TRUE(save_app_data(context, store, version(6), loaded->session));
  EXPECT_EQ(version_at(backup_path(store, 1)), 5u);
}

TEST_F(StoreLoadTest, KeptCopiesWithinOneSecondGetACounter) {
  for (int i = 0; i < 3; ++i) {
    damage(store);
    ASSERT_TRUE(load_app_data(context, store));
  }
  EXPECT_EQ(kept_copies().size(), 3u);
}

// Walks the credential table, so a field added there is held to the same rules as the others.
TEST_F(StoreLoadTest, EveryCredentialFieldIsSealedOnDiskAndDroppedWhenUndecipherable) {
  AppData doc = version(1);
  Station& station = doc.stations[0];
  for (std::size_t i = 0; i < station_credentials.size(); ++i)
    station.*station_credentials[i].member = "plain-credential-" + std::to_string(i);
  ASSERT_TRUE(save(doc));
  const std::string bytes = read(store);
  for (const auto& field : station_credentials)
    EXPECT_EQ(bytes.find(station.*field.member), std::string::npos) << station.*field.member;

  auto loaded = load_app_data(context, store);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->data.stations.size(), 1u);
  EXPECT_EQ(loaded->data.stations[0], station);

  platform.set_machine_id(std::string("another-machine"));
  auto dropped = load_app_data(context, store);
  ASSERT_TRUE(dropped);
  ASSERT_EQ(dropped->data.stations.size(), 1u);
  Station expected = station;
  expected.enabled = false;
  for (const auto& field : station_credentials)
    (expected.*field.member).clear();
  EXPECT_EQ(dropped->data.stations[0], expected);
}

// A store this run could not use is kept beside it before the first save replaces it.
TEST_F(StoreLoadTest, UnusableStoreIsKeptBeforeTheFirstSave) {
  save_versions({1});
  platform.set_machine_id(std::string("another-machine"));
  const std::string original = read(store);
  auto loaded = load_app_data(context, store);
  ASSERT_TRUE(loaded && loaded->session.keep_store_before_save);

  ASSERT_TRUE(save_app_data(context, store, loaded->data, loaded->session));
  EXPECT_FALSE(loaded->session.keep_store_before_save);
  const auto kept = kept_copies();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(read(dir / kept[0]), original);

  ASSERT_TRUE(save_app_data(context, store, loaded->data, loaded->session));
  EXPECT_EQ(kept_copies(), kept);
}

TEST_F(StoreLoadTest, SaveFailsWhenTheUnreadStoreCannotBeKept) {
  save_versions({1});
  const std::string original = read(store);
  // Locked for reading: neither the load nor the keeping copy gets at its bytes.
  files.fail_path(FileOp::read_file, store);
  files.fail_path(FileOp::copy_file, store);
  auto loaded = load_app_data(context, store);
  ASSERT_TRUE(loaded && loaded->session.keep_store_before_save);
  auto saved = save_app_data(context, store, loaded->data, loaded->session);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "Permission denied (os error 13)");
  EXPECT_TRUE(loaded->session.keep_store_before_save);
  files.clear_faults();
  EXPECT_EQ(read(store), original);
}

// A folder where the store should be is no passing fault: it is recovered from as a damaged store is, from the
// newest backup that reads, with nothing to keep; saves then fail on the folder without leaving a file or
// touching the backups, and work again once it is gone.
TEST_F(StoreLoadTest, AFolderInTheStoresPlaceIsRecoveredFromTheNewestGoodBackup) {
  const std::string folder_error = "Is a directory (os error 21)";
  const struct {
    const char* name;
    std::function<void(StoreLoadTest&)> backups;
    std::uint64_t version;
    std::string level;
    std::string message;
  } cases[] = {
      {"backups read", [](StoreLoadTest&) {}, 3, "warning",
       "主配置文件读取失败，已保留为 `未知路径`，并从备份 `" + backup_path(store, 1).string() + "` 恢复。"},
      {"backup 1 damaged", [](StoreLoadTest& t) { t.damage(backup_path(t.store, 1)); }, 2, "warning",
       "主配置文件读取失败，已保留为 `未知路径`，并从备份 `" + backup_path(store, 2).string() + "` 恢复。"},
      {"no backups",
       [](StoreLoadTest& t) {
         for (int n = 1; n <= 3; ++n)
           fs::remove(backup_path(t.store, n));
       },
       180, "error", "主配置文件读取失败，且没有可用备份。原文件已保留为 `未知路径`。错误：" + folder_error},
  };
  for (const auto& c : cases) {
    fs::remove_all(tmp.path() / "share");
    save_versions({1, 2, 3, 4});
    fs::remove(store);
    fs::create_directory(store);
    write(store / "inside", "x");
    c.backups(*this);
    const auto before = folder();
    const std::string b1 = read(backup_path(store, 1)), b2 = read(backup_path(store, 2));

    auto loaded = load_app_data(context, store);
    ASSERT_TRUE(loaded) << c.name << ": " << loaded.error();
    EXPECT_EQ(loaded->data.settings.globalRefreshIntervalSec, c.version) << c.name;
    ASSERT_TRUE(loaded->notice) << c.name;
    EXPECT_EQ(loaded->notice->level, c.level) << c.name;
    EXPECT_EQ(loaded->notice->message, c.message) << c.name;
    EXPECT_EQ(loaded->save_now, c.level == "warning") << c.name;
    EXPECT_EQ(folder(), before) << c.name;

    for (int i = 0; i < 3; ++i) {
      auto saved = save_app_data(context, store, loaded->data, loaded->session);
      ASSERT_FALSE(saved) << c.name;
      EXPECT_EQ(saved.error(), folder_error) << c.name;
    }
    EXPECT_EQ(folder(), before) << c.name;
    EXPECT_EQ(read(backup_path(store, 1)), b1) << c.name;
    EXPECT_EQ(read(backup_path(store, 2)), b2) << c.name;

    fs::remove_all(store);
    ASSERT_TRUE(save_app_data(context, store, loaded->data, loaded->session)) << c.name;
    EXPECT_EQ(version_at(store), c.version) << c.name;
    EXPECT_EQ(read(backup_path(store, 1)), b1) << c.name;
  }
}

// The copy of a store this run cannot use runs out of disk: the save fails and leaves no part of a copy, however
// often it is tried; once there is room the whole store is kept.
TEST_F(StoreLoadTest, AKeepingCopyCutShortLeavesNoFile) {
  save_versions({1});
  platform.set_machine_id(std::string("another-machine"));
  const std::string original = read(store);
  auto loaded = load_app_data(context, store);
  ASSERT_TRUE(loaded && loaded->session.keep_store_before_save);
  const auto before = folder();
  {
    testing::FileSizeLimit full(original.size() / 2);
    for (int i = 0; i < 3; ++i) {
      auto saved = save_app_data(context, store, loaded->data, loaded->session);
      ASSERT_FALSE(saved);
      EXPECT_EQ(saved.error(), "File too large (os error 27)");
    }
  }
  EXPECT_EQ(folder(), before);
  EXPECT_EQ(read(store), original);

  ASSERT_TRUE(save_app_data(context, store, loaded->data, loaded->session));
  const auto kept = kept_copies();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(read(dir / kept[0]), original);
}

} // namespace
} // namespace quorvella::store
