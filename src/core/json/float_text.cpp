#include "core/json/float_text.h"

#include <charconv>
#include <cstdlib>

namespace quorvella::json {
namespace {

struct Shortest {
  bool negative = false;
  char digits[24] = {};
  int count = 0;
  int exponent = 0; // of the first digit
};

Shortest shortest(double d) {
  char buf[40];
  const auto end = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific).ptr;
  Shortest s;
  const char* p = buf;
  if (*p == '-') {
    s.negative = true;
    ++p;
  }
  for (; p < end && *p != 'e'; ++p)
    if (*p != '.')
      s.digits[s.count++] = *p;
  ++p; // 'e'
  const bool negative_exp = *p == '-';
  int e = 0;
  for (++p; p < end; ++p)
    e = e * 10 + (*p - '0');
  s.exponent = negative_exp ? -e : e;
  return s;
}

void append_plain(std::string& out, const Shortest& s) {
  if (s.negative)
    out += '-';
  if (s.exponent >= 0) {
    const int whole = s.exponent + 1;
    if (s.count <= whole) {
      out.append(s.digits, static_cast<std::size_t>(s.count));
      out.append(static_cast<std::size_t>(whole - s.count), '0');
      out += ".0";
    } else {
      out.append(s.digits, static_cast<std::size_t>(whole));
      out += '.';
      out.append(s.digits + whole, static_cast<std::size_t>(s.count - whole));
    }
  } else {
    out += "0.";
    out.append(static_cast<std::size_t>(-s.exponent - 1), '0');
    out.append(s.digits, static_cast<std::size_t>(s.count));
  }
}

} // namespace

void append_float(std::string& out, double d) {
  const Shortest s = shortest(d);
  if (s.exponent >= -5 && s.exponent <= 15) {
    append_plain(out, s);
    return;
  }
  if (s.negative)
    out += '-';
  out += s.digits[0];
  if (s.count > 1) {
    out += '.';
    out.append(s.digits + 1, static_cast<std::size_t>(s.count - 1));
  }
  out += 'e';
  char buf[8];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, s.exponent).ptr);
}

void append_plain_float(std::string& out, double d) {
  append_plain(out, shortest(d));
}

} // namespace quorvella::json
