#include "core/json/float_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace quorvella::json {
namespace {

// The digits of to_chars's scientific text "d.ddde…" that starts at `text` and has its 'e' at `e`, run together by
// moving the first digit onto the point: where they start.
const char* join_digits(char* text, const char* e) {
  if (e - text == 1)
    return text;
  text[1] = text[0];
  return text + 1;
}

// The shortest round-trip form, in to_chars's scientific text ("-1.234e-06").
struct Shortest {
  char text[32];
  bool negative = false;
  int first = 0; // where the digits start in `text`; no trailing zero, "0" for a zero
  int count = 0;
  int exponent = 0; // of the first digit

  char* digits() { return text + first; }
  const char* digits() const { return text + first; }
};

Shortest shortest(double d) {
  Shortest s;
  const char* const end = std::to_chars(s.text, s.text + sizeof s.text, d, std::chars_format::scientific).ptr;
  s.negative = s.text[0] == '-';
  char* const first = s.text + (s.negative ? 1 : 0);
  const char* const e = static_cast<const char*>(std::memchr(first, 'e', static_cast<std::size_t>(end - first)));
  const char* const digits = join_digits(first, e);
  s.first = static_cast<int>(digits - s.text);
  s.count = static_cast<int>(e - digits);
  // The exponent after its sign, two or three digits.
  int exponent = 0;
  for (const char* p = e + 2; p < end; ++p)
    exponent = exponent * 10 + (*p - '0');
  s.exponent = e[1] == '-' ? -exponent : exponent;
  return s;
}

// Reader messages break an exact tie between two equally near shortest digit strings away from zero, where
// to_chars takes the even one. A tie is a double whose exact value is the lower candidate's digits followed by a 5
// and nothing else. The upper candidate then reads back as the double as well (it is as near as the lower one, and
// a double's upper half-gap is never the narrower), and it never ends in a 0, or its shorter form would have been
// to_chars's.
void round_tie_away(double d, Shortest& s) {
  char& last = s.digits()[s.count - 1];
  if (d == 0 || (last - '0') % 2 != 0)
    return;
  // Every significant digit of the double: none has more than 767.
  char text[800];
  const char* const end = std::to_chars(text, text + sizeof text, std::fabs(d), std::chars_format::scientific, 766).ptr;
  const char* const e = static_cast<const char*>(std::memchr(text, 'e', static_cast<std::size_t>(end - text)));
  const char* const digits = join_digits(text, e);
  const std::string_view exact(digits, static_cast<std::size_t>(e - digits));
  const auto count = static_cast<std::size_t>(s.count);
  if (exact.starts_with(std::string_view(s.digits(), count)) && exact[count] == '5' &&
      exact.find_first_not_of('0', count + 1) == std::string_view::npos)
    ++last;
}

char* copy(char* out, const char* from, int count) {
  std::memcpy(out, from, static_cast<std::size_t>(count));
  return out + count;
}

char* zeros(char* out, int count) {
  std::memset(out, '0', static_cast<std::size_t>(count));
  return out + count;
}

char* write_plain(char* out, const Shortest& s) {
  if (s.negative)
    *out++ = '-';
  if (s.exponent >= 0) {
    const int whole = s.exponent + 1;
    if (s.count <= whole) {
      out = zeros(copy(out, s.digits(), s.count), whole - s.count);
      *out++ = '.';
      *out++ = '0';
    } else {
      out = copy(out, s.digits(), whole);
      *out++ = '.';
      out = copy(out, s.digits() + whole, s.count - whole);
    }
  } else {
    *out++ = '0';
    *out++ = '.';
    out = copy(zeros(out, -s.exponent - 1), s.digits(), s.count);
  }
  return out;
}

} // namespace

char* write_float(char* out, double d) {
  const Shortest s = shortest(d);
  if (s.exponent >= -5 && s.exponent <= 15)
    return write_plain(out, s);
  // "1e16", "1.234e-6", "5e-324".
  if (s.negative)
    *out++ = '-';
  *out++ = s.digits()[0];
  if (s.count > 1) {
    *out++ = '.';
    out = copy(out, s.digits() + 1, s.count - 1);
  }
  *out++ = 'e';
  return std::to_chars(out, out + 4, s.exponent).ptr; // at most "-324"
}

void append_plain_float(std::string& out, double d) {
  Shortest s = shortest(d);
  round_tie_away(d, s);
  // The longest plain form: a sign, "0.", 323 zeros and 17 digits.
  char buf[352];
  out.append(buf, write_plain(buf, s));
}

} // namespace quorvella::json
