/*
 * Replaces by code point, not byte, so a two-byte C1 control becomes one space, while "\r\n"
 * becomes two.
 */
#include "core/text/one_line.h"

#include "core/text/unicode.h"

namespace quorvella::text {
namespace {

bool is_control(char32_t c) {
  return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

} // namespace

std::string one_line(std::string_view valid) {
  std::string line;
  line.reserve(valid.size());
  for (std::size_t pos = 0; pos < valid.size();) {
    // Moves pos past the sequence it reads; the loop has no other step.
    const char32_t c = next_code_point(valid, pos);
    append_utf8(line, is_control(c) ? U' ' : c);
  }
  return line;
}

} // namespace quorvella::text
