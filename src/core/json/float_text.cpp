#include "core/json/float_text.h"

#include <charconv>
#include <cstring>

namespace quorvella::json {
namespace {

struct Shortest {
  bool negative = false;
  char digits[24] = {};
  int count = 0;
  int exponent = 0; // of the first digit
};

// The digits and exponent of the shortest round-trip form, taken from its scientific text ("-d.ddde+XX").
Shortest shortest(double d) {
  char buf[40];
  const char* const end = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific).ptr;
  Shortest s;
  const char* p = buf;
  if (*p == '-') {
    s.negative = true;
    ++p;
  }
  s.digits[s.count++] = *p++;
  if (*p == '.') {
    const char* e = static_cast<const char*>(std::memchr(p, 'e', static_cast<std::size_t>(end - p)));
    std::memcpy(s.digits + 1, p + 1, static_cast<std::size_t>(e - p - 1));
    s.count += static_cast<int>(e - p - 1);
    p = e;
  }
  ++p; // 'e'
  const bool negative_exp = *p++ == '-';
  int e = 0;
  for (; p < end; ++p)
    e = e * 10 + (*p - '0');
  s.exponent = negative_exp ? -e : e;
  return s;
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
      out = zeros(copy(out, s.digits, s.count), whole - s.count);
      *out++ = '.';
      *out++ = '0';
    } else {
      out = copy(out, s.digits, whole);
      *out++ = '.';
      out = copy(out, s.digits + whole, s.count - whole);
    }
  } else {
    *out++ = '0';
    *out++ = '.';
    out = copy(zeros(out, -s.exponent - 1), s.digits, s.count);
  }
  return out;
}

} // namespace

char* write_float(char* out, double d) {
  const Shortest s = shortest(d);
  if (s.exponent >= -5 && s.exponent <= 15)
    return write_plain(out, s);
  if (s.negative)
    *out++ = '-';
  *out++ = s.digits[0];
  if (s.count > 1) {
    *out++ = '.';
    out = copy(out, s.digits + 1, s.count - 1);
  }
  *out++ = 'e';
  return std::to_chars(out, out + 8, s.exponent).ptr;
}

void append_plain_float(std::string& out, double d) {
  // The longest plain form: a sign, "0.", 323 zeros and 17 digits.
  char buf[352];
  out.append(buf, write_plain(buf, shortest(d)));
}

} // namespace quorvella::json
