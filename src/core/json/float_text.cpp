#include "core/json/float_text.h"

#include "core/json/decimal_digits.h"
#include "core/json/shortest.h"

#include <cmath>
#include <cstring>

namespace quorvella::json {
namespace {

struct Shortest {
  bool negative = false;
  char digits[24] = {};
  int count = 0;
  int exponent = 0; // of the first digit
};

// The digits and exponent of the shortest round-trip form.
Shortest shortest(double d, Tie tie) {
  Shortest s;
  s.negative = std::signbit(d);
  const Decimal dec = shortest_decimal(d, tie);
  s.count = decimal_length(dec.digits);
  write_digits(s.digits, dec.digits, s.count);
  s.exponent = dec.digits == 0 ? 0 : dec.exponent + s.count - 1;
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
  if (std::signbit(d))
    *out++ = '-';
  const Decimal dec = shortest_decimal(d);
  if (dec.digits == 0) {
    std::memcpy(out, "0.0", 3);
    return out + 3;
  }
  const int count = decimal_length(dec.digits);
  const int exponent = dec.exponent + count - 1; // of the first digit
  if (exponent >= 0 && exponent <= 15) {
    const int whole = exponent + 1;
    write_digits(out, dec.digits, count);
    if (count <= whole) {
      // "500000.0": the zeros up to the point, then ".0" (whole is at most 16).
      std::memset(out + count, '0', 16);
      std::memcpy(out + whole, ".0", 2);
      return out + whole + 2;
    }
    // "123.456": the fraction's digits (at most 16) move one place on for the point.
    char fraction[16];
    std::memcpy(fraction, out + whole, sizeof fraction);
    std::memcpy(out + whole + 1, fraction, sizeof fraction);
    out[whole] = '.';
    return out + count + 1;
  }
  if (exponent < 0 && exponent >= -5) {
    // "0.000015": "0." and the zeros before the first digit.
    std::memcpy(out, "0.00000", 7);
    write_digits(out + 1 - exponent, dec.digits, count);
    return out + 1 - exponent + count;
  }
  // "1e16", "1.234e-6", "5e-324".
  write_digits(out + 1, dec.digits, count);
  out[0] = out[1];
  if (count > 1) {
    out[1] = '.';
    out += count + 1;
  } else {
    out += 1;
  }
  *out++ = 'e';
  int e = exponent;
  if (e < 0) {
    *out++ = '-';
    e = -e;
  }
  if (e >= 100) {
    *out++ = static_cast<char>('0' + e / 100);
    e %= 100;
    std::memcpy(out, kDigitPairs.data() + 2 * e, 2);
    return out + 2;
  }
  if (e >= 10) {
    std::memcpy(out, kDigitPairs.data() + 2 * e, 2);
    return out + 2;
  }
  *out++ = static_cast<char>('0' + e);
  return out;
}

void append_plain_float(std::string& out, double d) {
  // The longest plain form: a sign, "0.", 323 zeros and 17 digits.
  char buf[352];
  out.append(buf, write_plain(buf, shortest(d, Tie::away)));
}

} // namespace quorvella::json
