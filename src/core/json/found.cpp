/*
 * Builds the wording for values a reader refuses. found_string and found_number describe the
 * value, and text of that form fills the `found` slot of invalid_type_text or invalid_value_text,
 * which set it beside what was expected.
 */
#include "core/json/found.h"

#include "core/json/float_text.h"
#include "core/json/number.h"
#include "core/text/fill.h"
#include "core/text/unicode.h"

#include <unicode/uchar.h>

namespace quorvella::json {
namespace {

// Characters that messages show as \u{hex}: combining marks (Grapheme_Extend) and the characters
// that have no visible form of their own.
bool shown_as_code(char32_t c) {
  if (c >= 0x20 && c < 0x7F)
    return false;
  const auto cp = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(cp, UCHAR_GRAPHEME_EXTEND))
    return true;
  switch (u_charType(cp)) {
  case U_CONTROL_CHAR:
  case U_FORMAT_CHAR:
  case U_SURROGATE:
  case U_PRIVATE_USE_CHAR:
  case U_UNASSIGNED:
  case U_LINE_SEPARATOR:
  case U_PARAGRAPH_SEPARATOR:
  case U_SPACE_SEPARATOR:
    return true;
  default:
    return false;
  }
}

} // namespace

std::string found_string(std::string_view raw) {
  const std::string repaired = text::is_valid_utf8(raw) ? std::string() : text::to_valid_utf8(raw);
  const std::string_view s = repaired.empty() ? raw : std::string_view(repaired);
  std::string out = "string \"";
  for (std::size_t i = 0; i < s.size();) {
    const char32_t c = text::next_code_point(s, i);
    // Each escaped case uses `continue` to go straight to the next character; a `break` would
    // reach the code below and write the character a second time.
    switch (c) {
    case U'\0':
      out += "\\0";
      continue;
    case U'\t':
      out += "\\t";
      continue;
    case U'\r':
      out += "\\r";
      continue;
    case U'\n':
      out += "\\n";
      continue;
    case U'\\':
      out += "\\\\";
      continue;
    case U'"':
      out += "\\\"";
      continue;
    default:
      break;
    }
    if (shown_as_code(c)) {
      static constexpr char hex[] = "0123456789abcdef";
      char buf[8];
      int n = 0;
      for (char32_t v = c; v != 0 || n == 0; v >>= 4)
        buf[n++] = hex[v & 0xF];
      out += "\\u{";
      while (n > 0)
        out += buf[--n];
      out += '}';
    } else {
      text::append_utf8(out, c);
    }
  }
  out += '"';
  return out;
}

std::string plain_float_text(double d) {
  std::string out;
  append_plain_float(out, d);
  return out;
}

std::string found_number(const Number& n) {
  switch (n.cls) {
  case Number::Class::u64:
    return "integer `" + std::to_string(n.u) + "`";
  case Number::Class::i64:
    return "integer `" + std::to_string(n.i) + "`";
  case Number::Class::f64:
    break;
  }
  // A whole number held as f64 keeps its ".0", so 5.0 is told apart from the integer 5.
  return "floating point `" + plain_float_text(n.f) + "`";
}

std::string invalid_type_text(std::string_view found, std::string_view expecting) {
  return text::fill("invalid type: {}, expected {}", {found, expecting});
}

std::string invalid_value_text(std::string_view found, std::string_view expecting) {
  return text::fill("invalid value: {}, expected {}", {found, expecting});
}

} // namespace quorvella::json
