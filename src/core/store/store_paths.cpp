/*
 * Companion names append to the store's whole file name: "quorvella.json" with "bak1" gives
 * "quorvella.json.bak1" in the same folder.
 */
#include "core/store/store_paths.h"

#include "core/text/unicode.h"

namespace quorvella::store {

std::filesystem::path sibling_store_path(const std::filesystem::path& store, std::string_view suffix) {
  // A path ending in a separator has no file name, so "data/" with "bak1" gives
  // "data/quorvella.json.bak1".
  const std::filesystem::path name = store.has_filename() ? store.filename() : std::filesystem::path(kStoreFileName);
  std::string file = name.string();
  file += '.';
  file += suffix;
  return store.parent_path() / file;
}

std::filesystem::path backup_path(const std::filesystem::path& store, int n) {
  return sibling_store_path(store, "bak" + std::to_string(n));
}

std::string path_display_text(const std::filesystem::path& path) {
  return text::to_valid_utf8(path.string());
}

std::string unknown_path_text() {
  return "未知路径";
}

} // namespace quorvella::store
