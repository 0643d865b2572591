#pragma once
// The page files carried inside the program, each compressed with Brotli, found by exact path.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvella::context {

struct AssetRecord {
  std::string_view path;   // begins with "/"
  std::string_view brotli; // the compressed bytes
};

class AssetTable {
public:
  // `records` must be sorted by path in byte order, each path once (the build writes them so).
  explicit AssetTable(std::span<const AssetRecord> records) : records_(records) {}

  // The decompressed file; nothing for an unknown path or content that fails to decompress.
  std::optional<std::string> get(std::string_view path) const;
  std::span<const AssetRecord> list() const { return records_; }

private:
  std::span<const AssetRecord> records_;
};

// The content type served for a path, by its extension; empty for other files.
std::string_view content_type_of(std::string_view path);

} // namespace quorvella::context
