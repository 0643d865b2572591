/*
 * Finds a page file by binary search and decompresses it afresh on each call, so nothing is cached
 * and callers own the result.
 */
#include "core/context/asset_table.h"

#include <algorithm>
#include <brotli/decode.h>
#include <memory>

namespace quorvella::context {

std::optional<std::string> AssetTable::get(std::string_view path) const {
  // lower_bound gives the first path not below the one sought, which may be a different file,
  // hence the equality check.
  auto it = std::ranges::lower_bound(records_, path, {}, &AssetRecord::path);
  if (it == records_.end() || it->path != path)
    return std::nullopt;

  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), BrotliDecoderDestroyInstance);
  if (!state)
    return std::nullopt;
  std::string out;
  out.reserve(it->brotli.size());
  auto next_in = reinterpret_cast<const std::uint8_t*>(it->brotli.data());
  std::size_t avail_in = it->brotli.size();
  char chunk[16384];
  for (;;) {
    auto next_out = reinterpret_cast<std::uint8_t*>(chunk);
    std::size_t avail_out = sizeof chunk;
    auto result = BrotliDecoderDecompressStream(state.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
    // Output is kept before the result is examined, since the successful last call can deliver
    // bytes too.
    out.append(chunk, sizeof chunk - avail_out);
    if (result == BROTLI_DECODER_RESULT_SUCCESS)
      return out;
    // The whole input was supplied at once, so a request for more input means the data ends too
    // soon.
    if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT)
      return std::nullopt; // corrupt or truncated
  }
}

std::string_view content_type_of(std::string_view path) {
  struct Type {
    std::string_view extension, mime;
  };
  static constexpr Type types[] = {
      {".html", "text/html"}, {".js", "text/javascript"}, {".css", "text/css"},          {".svg", "image/svg+xml"},
      {".png", "image/png"},  {".ico", "image/x-icon"},   {".json", "application/json"}, {".woff2", "font/woff2"},
  };
  // Matching is by exact, case-sensitive ending: "/a.json" does not end in ".js", so the order of
  // the table does not matter.
  for (const auto& t : types)
    if (path.ends_with(t.extension))
      return t.mime;
  return {};
}

} // namespace quorvella::context
