#include "core/url/percent_encoding.h"

#include "core/text/hex.h"

namespace quorvella::url {
namespace {

bool in_set(unsigned char c, EncodeSet set) {
  switch (set) {
  case EncodeSet::c0_control:
    return false;
  case EncodeSet::fragment:
    return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
  case EncodeSet::query:
    return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
  case EncodeSet::special_query:
    return in_set(c, EncodeSet::query) || c == '\'';
  case EncodeSet::path:
    return in_set(c, EncodeSet::query) || c == '?' || c == '^' || c == '`' || c == '{' || c == '}';
  case EncodeSet::userinfo:
    return in_set(c, EncodeSet::path) || c == '/' || c == ':' || c == ';' || c == '=' || c == '@' ||
           (c >= '[' && c <= ']') || c == '|';
  }
  return false;
}

} // namespace

bool in_encode_set(unsigned char c, EncodeSet set) {
  return c < 0x20 || c > 0x7E || in_set(c, set);
}

void percent_encode_append(std::string& out, std::string_view bytes, EncodeSet set) {
  static constexpr char digits[] = "0123456789ABCDEF";
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (in_encode_set(c, set)) {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 0xF];
    } else {
      out += ch;
    }
  }
}

std::string percent_decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && text::hex_digit_value(s[i + 1]) >= 0 &&
        text::hex_digit_value(s[i + 2]) >= 0) {
      out += static_cast<char>(text::hex_digit_value(s[i + 1]) * 16 + text::hex_digit_value(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

} // namespace quorvella::url
