#include "core/text/excerpt.h"

#include "core/text/unicode.h"

namespace quorvella::text {
namespace {

constexpr std::size_t excerpt_length = excerpt_head + excerpt_tail;

// Where the line break that starts at `pos` ends, or `pos` when none starts there.
std::size_t line_break_end(std::string_view s, std::size_t pos) {
  if (s[pos] == '\n')
    return pos + 1;
  if (s[pos] == '\r')
    return pos + 1 < s.size() && s[pos + 1] == '\n' ? pos + 2 : pos + 1;
  // U+2028 and U+2029 are E2 80 A8 and E2 80 A9.
  const std::string_view rest = s.substr(pos);
  if (rest.starts_with("\u2028") || rest.starts_with("\u2029"))
    return pos + 3;
  return pos;
}

} // namespace

std::string excerpt(std::string_view s) {
  if (code_point_count(s) <= excerpt_length)
    return std::string(s);
  std::string out(first_code_points(s, excerpt_head));
  out += "…";
  out += last_code_points(s, excerpt_tail);
  return out;
}

std::string end_excerpt(std::string_view s) {
  if (code_point_count(s) <= excerpt_length)
    return std::string(s);
  return "…" + std::string(last_code_points(s, excerpt_length));
}

std::string lines_excerpt(std::string_view s) {
  std::string out = excerpt(s);
  std::size_t lines = 1;
  for (std::size_t pos = 0; pos < out.size(); ++pos) {
    const std::size_t end = line_break_end(out, pos);
    if (end == pos)
      continue;
    if (++lines > excerpt_lines) {
      out.resize(pos);
      return out + "…";
    }
    pos = end - 1;
  }
  return out;
}

} // namespace quorvella::text
