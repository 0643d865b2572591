#pragma once
#include <string>
#include <string_view>

namespace quorvella::net {

// The body as UTF-8 text: a byte-order mark decides the encoding and is dropped; otherwise the
// charset of the Content-Type is used, UTF-8 when there is none or it is unknown. Malformed input
// becomes U+FFFD, so the result is always valid UTF-8.
std::string decode_body_text(std::string_view body, std::string_view content_type);

// The media type of a Content-Type value ("text/html" of "Text/HTML; charset=utf-8"), lower case, without its
// parameters; empty when there is none.
std::string media_type(std::string_view content_type);

} // namespace quorvella::net
