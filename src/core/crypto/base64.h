#pragma once
// Base64 as the store and the stations use it. The decoders accept only canonical text and describe
// the first fault they meet, since that description reaches the user inside credential errors.
#include <expected>
#include <string>
#include <string_view>

namespace quorvella::crypto {

// Standard alphabet with "=" padding, one line.
std::string base64_encode(std::string_view bytes);

// Standard alphabet; padding required, no white space, unused trailing bits zero. Errors are
// "Invalid symbol {}, offset {}.", "Invalid input length: {}", "Invalid last symbol {}, offset {}."
// or "Invalid padding".
std::expected<std::string, std::string> base64_decode_strict(std::string_view text);

// URL-safe alphabet ("-" and "_") without padding, as in JSON Web Tokens; same errors.
std::expected<std::string, std::string> base64url_decode_nopad(std::string_view text);

} // namespace quorvella::crypto
