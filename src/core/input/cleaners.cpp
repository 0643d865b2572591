#include "core/input/cleaners.h"

#include "core/text/unicode.h"

namespace quorvella::input {
namespace {

using text::trim;

// Removes every repetition of `c` at the start, then at the end; any other character stops it.
std::string_view strip_both_ends(std::string_view s, char c) {
  while (!s.empty() && s.front() == c)
    s.remove_prefix(1);
  while (!s.empty() && s.back() == c)
    s.remove_suffix(1);
  return s;
}

// Keeps what lies before the first occurrence of `marker`, or everything when it does not occur.
std::string_view cut_before(std::string_view s, std::string_view marker) {
  const auto at = s.find(marker);
  return at == std::string_view::npos ? s : s.substr(0, at);
}

// Backslashes go before quotes, so a value quoted inside a line continuation comes out bare.
std::string_view strip_wrapping(std::string_view s) {
  s = strip_both_ends(trim(s), '\\');
  s = strip_both_ends(trim(s), '\'');
  s = strip_both_ends(s, '"');
  return trim(s);
}

} // namespace

std::string normalize_cookie_input(std::string_view input) {
  std::string_view s = trim(input);
  if (const auto at = s.find("session="); at != std::string_view::npos)
    s.remove_prefix(at);
  while (s.starts_with("-b"))
    s.remove_prefix(2);
  s = strip_wrapping(s);
  // What follows the quoted value on a command line ("' \" or "\" \") is further arguments.
  s = cut_before(s, "' \\");
  s = cut_before(s, "\" \\");
  s = cut_before(s, ";");
  return std::string(trim(s));
}

std::string normalize_token_input(std::string_view input) {
  std::string_view s = strip_wrapping(input);
  if (s.starts_with("Bearer ") || s.starts_with("bearer "))
    s.remove_prefix(7);
  return std::string(trim(s));
}

} // namespace quorvella::input
