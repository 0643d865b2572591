/*
 * Copies a text from left to right in one pass and swaps the string after each token-like key for
 * a fixed mask. It pairs quotes and looks for a colon instead of parsing JSON, so a cut-off reply
 * is handled by the same path as a whole one.
 */
#include "core/net/preview_mask.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace quorvella::net {
namespace {

// Matches a word anywhere in the key, whatever its ASCII case: "access_token" and "SessionId" both
// count.
bool is_token_like_key(std::string_view key) {
  std::string lower(key);
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  constexpr std::array words = {std::string_view("token"), std::string_view("session"), std::string_view("secret"),
                                std::string_view("cookie"), std::string_view("password")};
  return std::ranges::any_of(words, [&](std::string_view w) { return lower.find(w) != std::string::npos; });
}

// Index just past the string literal whose opening quote is at `open` (the text's end when unclosed).
std::size_t string_end(std::string_view s, std::size_t open) {
  std::size_t i = open + 1;
  while (i < s.size()) {
    // An escaped quote must not end the literal, so a backslash skips the character after it. A
    // backslash at the very end carries `i` past the text, which is why the fallback returns the
    // size and not `i`.
    if (s[i] == '\\') {
      i += 2;
    } else if (s[i] == '"') {
      return i + 1;
    } else {
      ++i;
    }
  }
  return s.size();
}

std::size_t skip_space(std::string_view s, std::size_t i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n'))
    ++i;
  return i;
}

} // namespace

std::string mask_token_values(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '"') {
      out += s[i++];
      continue;
    }
    const std::size_t key_end = std::min(string_end(s, i), s.size());
    const std::string_view literal = s.substr(i, key_end - i);
    out += literal;
    i = key_end;
    const std::size_t colon = skip_space(s, i);
    if (colon >= s.size() || s[colon] != ':' || literal.size() < 2 ||
        !is_token_like_key(literal.substr(1, literal.size() - 2))) {
      continue;
    }
    const std::size_t value = skip_space(s, colon + 1);
    // A number, object or array is not masked. `i` still stands just past the key, so strings
    // inside a nested value are then tested as keys themselves.
    if (value >= s.size() || s[value] != '"')
      continue;
    out += s.substr(i, value - i);
    out += "\"***\"";
    // An unclosed value is swallowed to the end of the text: `"token": "ab` becomes `"token":
    // "***"`.
    i = string_end(s, value);
  }
  return out;
}

} // namespace quorvella::net
