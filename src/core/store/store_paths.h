#pragma once
// Names of the store's companion files: "<store name>.<suffix>" beside the store.
#include <filesystem>
#include <string>
#include <string_view>

namespace quorvella::store {

inline constexpr std::string_view kStoreFileName = "quorvella.json";

std::filesystem::path sibling_store_path(const std::filesystem::path& store, std::string_view suffix);
// Backup n (1, 2 or 3): "<store name>.bak<n>".
std::filesystem::path backup_path(const std::filesystem::path& store, int n);
// The path for a notice, anything that is not valid Unicode replaced by U+FFFD.
std::string path_display_text(const std::filesystem::path& path);
// Shown instead of a kept copy when none was kept.
std::string unknown_path_text();

} // namespace quorvella::store
