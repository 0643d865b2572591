#pragma once
// What a proxy in front of a station sends when it compresses a reply: HTTP's "deflate" (a zlib stream) or "gzip".
#include <string>
#include <string_view>

namespace quorvella::testing {

// `text` compressed at the best level, as a zlib stream or with a gzip wrapper.
std::string zlib_compressed(std::string_view text, bool gzip);

} // namespace quorvella::testing
