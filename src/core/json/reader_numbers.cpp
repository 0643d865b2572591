#include "core/json/reader.h"
#include "core/json/reader_bytes.h"
#include "core/json/reader_texts.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvella::json {
namespace {

bool eight_digits(std::uint64_t w) {
  return ((w & 0xF0F0F0F0F0F0F0F0u) | (((w + 0x0606060606060606u) & 0xF0F0F0F0F0F0F0F0u) >> 4)) == 0x3333333333333333u;
}

// The value of eight decimal digits: pairs, then fours, then the whole, by multiplication.
std::uint64_t eight_digits_value(std::uint64_t w) {
  w -= 0x3030303030303030u;
  w = w * 10 + (w >> 8);
  constexpr std::uint64_t mask = 0x000000FF000000FFu;
  constexpr std::uint64_t mul1 = 100 + (1000000ull << 32);
  constexpr std::uint64_t mul2 = 1 + (10000ull << 32);
  return (((w & mask) * mul1) + (((w >> 16) & mask) * mul2)) >> 32;
}

constexpr std::uint64_t kPowersOfTen[] = {1,
                                          10,
                                          100,
                                          1'000,
                                          10'000,
                                          100'000,
                                          1'000'000,
                                          10'000'000,
                                          100'000'000,
                                          1'000'000'000,
                                          10'000'000'000,
                                          100'000'000'000,
                                          1'000'000'000'000,
                                          10'000'000'000'000,
                                          100'000'000'000'000,
                                          1'000'000'000'000'000,
                                          10'000'000'000'000'000,
                                          100'000'000'000'000'000,
                                          1'000'000'000'000'000'000,
                                          10'000'000'000'000'000'000u};

// The value of n (1 to 8) digits at `q`, where 8 bytes can be read: the bytes past them are dropped and the
// place of each taken by a leading '0'.
std::uint64_t few_digits_value(const unsigned char* q, int n) {
  const int drop = 8 * (8 - n);
  if (drop == 0)
    return eight_digits_value(word_at(q));
  return eight_digits_value((word_at(q) << drop) | (0x3030303030303030u >> (64 - drop)));
}

// The value of n (0 to 19) digits at `q`, where 24 bytes can be read.
std::uint64_t digits_value(const unsigned char* q, int n) {
  std::uint64_t v = 0;
  for (; n >= 8; n -= 8, q += 8)
    v = v * 100'000'000 + eight_digits_value(word_at(q));
  return n == 0 ? v : v * kPowersOfTen[n] + few_digits_value(q, n);
}

// Bit i set when byte i of the 16 at `q` is a decimal digit.
std::uint32_t digit_bits(const unsigned char* q) {
#if defined(__SSE2__)
  const __m128i v = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), _mm_set1_epi8('0'));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(9)), v)));
#else
  std::uint32_t bits = 0;
  for (int i = 0; i < 16; ++i)
    bits |= static_cast<std::uint32_t>(is_digit(q[i])) << i;
  return bits;
#endif
}

// Whether the digits of a validated number's mantissa (before any exponent) are all zeros.
bool zero_mantissa(std::string_view t) {
  for (const char c : t) {
    if (c == 'e' || c == 'E')
      break;
    if (c >= '1' && c <= '9')
      return false;
  }
  return true;
}

// The mantissa digits of a validated number text without leading and trailing zeros, and the
// decimal order k of its value (10^(k-1) <= |value| < 10^k); false for a zero value.
bool decimal_shape(std::string_view t, std::string& digits, long long& order) {
  std::size_t i = t[0] == '-' ? 1 : 0;
  long long int_digits = 0;
  digits.clear();
  long long leading = -1, count = 0;
  auto take = [&](char c) {
    if (leading < 0 && c != '0')
      leading = count;
    if (leading >= 0)
      digits += c;
    ++count;
  };
  for (; i < t.size() && is_digit(t[i]); ++i)
    take(t[i]);
  int_digits = count;
  if (i < t.size() && t[i] == '.')
    for (++i; i < t.size() && is_digit(t[i]); ++i)
      take(t[i]);
  long long exp = 0;
  if (i < t.size()) {
    ++i;
    bool negative = false;
    if (t[i] == '+' || t[i] == '-')
      negative = t[i++] == '-';
    for (; i < t.size(); ++i)
      exp = std::min(exp * 10 + (t[i] - '0'), 1'000'000'000'000LL);
    if (negative)
      exp = -exp;
  }
  if (leading < 0)
    return false;
  while (!digits.empty() && digits.back() == '0')
    digits.pop_back();
  order = int_digits - leading + exp;
  return true;
}

// The exact decimal value of the largest finite double.
constexpr std::string_view kMaxDoubleDigits =
    "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458"
    "953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304"
    "583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368";

// A text that rounds to the largest double may still name a value beyond it; such a text is out of
// range like one that rounds to infinity.
bool exceeds_max_double(std::string_view t) {
  std::string digits;
  long long order = 0;
  if (!decimal_shape(t, digits, order))
    return false;
  if (order != static_cast<long long>(kMaxDoubleDigits.size()))
    return order > 309;
  return std::string_view(digits) > kMaxDoubleDigits;
}

} // namespace

bool Reader::read_number_for(std::string_view expecting, Number& n) {
  const int c = peek_ws();
  if (is_number_start(c))
    return parse_number(n);
  if (c < 0)
    return fail_peek(kEofValue);
  return invalid_type(expecting);
}

void Reader::skip_digits() {
  if constexpr (kWordWise)
    while (end_ - p_ >= 8 && eight_digits(word_at(p_)))
      p_ += 8;
  while (p_ < end_ && is_digit(*p_))
    ++p_;
}

bool Reader::parse_number(Number& n) {
  // Wide enough for every load of the short form; nearer the end, the general path.
  if (kWordWise && end_ - p_ >= 64 && parse_short_number(n))
    return true;
  const unsigned char* start = p_;
  const bool negative = *p_ == '-';
  if (negative) {
    ++p_;
    if (p_ == end_)
      return fail_here(kEofValue);
  }
  const unsigned char first = *p_++;
  std::uint64_t magnitude = 0;
  bool too_long = false;
  if (first == '0') {
    if (p_ < end_ && is_digit(*p_))
      return fail_peek(kInvalidNumber);
  } else if (is_digit(first)) {
    // Nineteen digits always fit in 64 bits; only a twentieth can overflow, and more always do.
    magnitude = first - '0';
    int count = 1;
    if constexpr (kWordWise) {
      for (; count <= 11 && end_ - p_ >= 8 && eight_digits(word_at(p_)); count += 8, p_ += 8)
        magnitude = magnitude * 100'000'000 + eight_digits_value(word_at(p_));
    }
    for (; count < 19 && p_ < end_ && is_digit(*p_); ++count, ++p_)
      magnitude = magnitude * 10 + (*p_ - '0');
    if (p_ < end_ && is_digit(*p_)) {
      const unsigned d = *p_++ - '0';
      if (magnitude > (UINT64_MAX - d) / 10)
        too_long = true;
      else
        magnitude = magnitude * 10 + d;
      if (p_ < end_ && is_digit(*p_)) {
        too_long = true;
        skip_digits();
      }
    }
  } else {
    return fail_here(kInvalidNumber);
  }
  bool is_float = false;
  if (p_ < end_ && *p_ == '.') {
    ++p_;
    const unsigned char* digits = p_;
    skip_digits();
    if (p_ == digits)
      return fail_peek(p_ < end_ ? kInvalidNumber : kEofValue);
    is_float = true;
  }
  if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
    ++p_;
    bool negative_exp = false;
    if (p_ < end_ && (*p_ == '+' || *p_ == '-'))
      negative_exp = *p_++ == '-';
    if (p_ == end_)
      return fail_here(kEofValue);
    if (!is_digit(*p_++))
      return fail_here(kInvalidNumber);
    std::int32_t exp = p_[-1] - '0';
    while (p_ < end_ && is_digit(*p_)) {
      const int d = *p_++ - '0';
      if (exp > (INT32_MAX - d) / 10) {
        // An exponent beyond a 32-bit counter: infinite unless the value is zero or shrinks.
        if (!negative_exp && !zero_mantissa(std::string_view(reinterpret_cast<const char*>(start),
                                                             static_cast<std::size_t>(p_ - start))))
          return fail_here(kOutOfRange);
        while (p_ < end_ && is_digit(*p_))
          ++p_;
        n.cls = Number::Class::f64;
        n.f = negative ? -0.0 : 0.0;
        return true;
      }
      exp = exp * 10 + d;
    }
    is_float = true;
  }
  if (!is_float && !too_long && take_integer(magnitude, negative, n))
    return true;
  return convert_float(start, n);
}

bool Reader::take_integer(std::uint64_t magnitude, bool negative, Number& n) {
  if (!negative) {
    n.cls = Number::Class::u64;
    n.u = magnitude;
    return true;
  }
  if (magnitude == 0) {
    n.cls = Number::Class::f64;
    n.f = -0.0;
    return true;
  }
  if (magnitude <= (std::uint64_t{1} << 63)) {
    n.cls = Number::Class::i64;
    n.i = static_cast<std::int64_t>(~magnitude + 1);
    return true;
  }
  return false;
}

bool Reader::parse_short_number(Number& n) {
  const unsigned char* start = p_;
  const bool negative = *start == '-';
  const unsigned char* q = start + (negative ? 1 : 0);
  const std::uint32_t digits = digit_bits(q) | (digit_bits(q + 16) << 16);
  const int int_len = std::countr_one(digits);
  // A leading zero before another digit is the general path's failure to give.
  if (int_len == 0 || int_len > 19 || (q[0] == '0' && int_len > 1))
    return false;
  const unsigned char* after = q + int_len;
  if (*after == 'e' || *after == 'E')
    return false;
  if (*after != '.') {
    p_ = after;
    return take_integer(digits_value(q, int_len), negative, n) || convert_float(start, n);
  }
  const int frac_len = std::countr_one(digits >> (int_len + 1));
  // The fraction must end inside the 32 bytes looked at.
  if (frac_len == 0 || int_len + 1 + frac_len >= 32)
    return false;
  const unsigned char* end = after + 1 + frac_len;
  if (*end == 'e' || *end == 'E')
    return false;
  p_ = end;
  return convert_float(start, n);
}

bool Reader::convert_float(const unsigned char* start, Number& n) {
  const std::string_view t(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p_ - start));
  double d = 0;
  const auto result = std::from_chars(t.data(), t.data() + t.size(), d);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large, or too small (which reads as zero); a zero mantissa has no order and is never too large.
    std::string digits;
    long long order = 0;
    if (decimal_shape(t, digits, order) && order > 0)
      return fail_here(kOutOfRange);
    d = t[0] == '-' ? -0.0 : 0.0;
  } else if (std::fabs(d) == DBL_MAX && exceeds_max_double(t)) {
    return fail_here(kOutOfRange);
  }
  n.cls = Number::Class::f64;
  n.f = d;
  return true;
}

} // namespace quorvella::json
