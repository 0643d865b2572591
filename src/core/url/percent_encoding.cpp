/*
 * Escapes and unescapes bytes as "%XX" for the different parts of a URL. in_encode_set is the one
 * test behind the encoding: it adds control bytes, DEL and non-ASCII bytes to the printable
 * characters that in_set names for each set. Form encoding goes through the same function byte by
 * byte but turns blanks into "+" first.
 */
#include "core/url/percent_encoding.h"

#include "core/text/hex.h"

namespace quorvella::url {
namespace {

// The sets build on one another: userinfo includes path, and path and special_query include query.
// "%" belongs only to form_urlencoded, so elsewhere escapes already in the input are not escaped
// twice.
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
  case EncodeSet::form_urlencoded:
    return !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '*' || c == '-' ||
             c == '.' || c == '_');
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
    // A "%" too near the end for two digits stays as it is. Decoded output is not scanned again,
    // so "%2541" gives "%41".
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

std::string form_urlencode(const std::vector<std::pair<std::string_view, std::string_view>>& pairs) {
  std::string out;
  const auto append = [&out](std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == ' ') {
        out += '+';
      } else {
        percent_encode_append(out, bytes.substr(i, 1), EncodeSet::form_urlencoded);
      }
    }
  };
  for (const auto& [name, value] : pairs) {
    // Each pair writes at least its "=", so an empty `out` means the first pair; ("a b", "1&2")
    // and ("", "x") give "a+b=1%262&=x".
    if (!out.empty())
      out += '&';
    append(name);
    out += '=';
    append(value);
  }
  return out;
}

} // namespace quorvella::url
