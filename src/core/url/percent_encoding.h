#pragma once
// Percent-encoding and -decoding with the encode sets of the URL Standard.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvella::url {

// Each set also holds the C0 controls and every byte above 0x7E (so all of UTF-8 beyond ASCII).
enum class EncodeSet { c0_control, fragment, query, special_query, path, userinfo, form_urlencoded };

bool in_encode_set(unsigned char c, EncodeSet set);
// Appends `bytes` to `out`, each byte of the set as "%XX" (upper-case hex).
void percent_encode_append(std::string& out, std::string_view bytes, EncodeSet set);
// "%XX" with two hex digits becomes that byte; any other "%" stays as it is.
std::string percent_decode(std::string_view s);

// The application/x-www-form-urlencoded serialiser: "name=value" pairs joined by "&", a blank as "+" and every
// byte but an ASCII letter, digit, "*", "-", "." and "_" as "%XX".
std::string form_urlencode(const std::vector<std::pair<std::string_view, std::string_view>>& pairs);

} // namespace quorvella::url
