#pragma once
// The store file "quorvella.json": loaded once at start (with recovery from damage), saved whole after
// every change through a synced temporary file renamed over it, with three rotated backups.
#include "core/model/app_data.h"
#include "core/model/persistence_notice.h"
#include "core/store/store_context.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace quorvella::store {

struct StoreReadError {
  enum class Kind { io, parse, credentials };
  Kind kind;
  std::string text;
};

// What one run of the program must remember between its load and its saves. The loader hands it out;
// keep it beside the live document, under the same lock, for every save.
struct StoreSession {
  // A store it could not read (or whose credentials it could not decipher) is kept aside before the
  // first save replaces it.
  bool keep_store_before_save = false;
  // The store on disk is a damaged file, already kept beside it, or a folder, that stays until a save replaces
  // it (so a stop before then recovers again at the next start); that save leaves the backups as they are.
  bool replace_damaged_store = false;
};

struct LoadedAppData {
  AppData data;
  std::optional<PersistenceNotice> notice;
  bool save_now = false; // restored from a backup: write it back at once
  // The store was read whole, but its history lost points to the seven-day and per-station limits that the file
  // still holds: the start-up saves it, so they leave the disk too.
  bool history_pruned = false;
  StoreSession session;
};

// Reads, deciphers and normalises one store file or backup.
std::expected<AppData, StoreReadError> read_store_file(const StoreContext& context, const std::filesystem::path& path);

// Fails only when no copy of a damaged store can be kept; everything else becomes a document and a notice.
std::expected<LoadedAppData, std::string> load_app_data(const StoreContext& context,
                                                        const std::filesystem::path& store);

// Writes the whole document; at every step the old or the new store is on disk whole. Succeeds once the
// new store is in place, the one every later load reads, and only then rotates the backups: a failed save leaves
// the store and its backups as they were. The caller's document is never changed. Saves of one store must not
// overlap (callers hold the data lock).
std::expected<void, std::string> save_app_data(const StoreContext& context, const std::filesystem::path& store,
                                               const AppData& data, StoreSession& session);

} // namespace quorvella::store
