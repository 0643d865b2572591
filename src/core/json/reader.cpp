#include "core/json/reader.h"

#include "core/json/nearest_double.h"
#include "core/text/fill.h"
#include "core/text/hex.h"
#include "core/text/unicode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvella::json {
namespace {

constexpr std::string_view kEofList = "EOF while parsing a list";
constexpr std::string_view kEofObject = "EOF while parsing an object";
constexpr std::string_view kEofString = "EOF while parsing a string";
constexpr std::string_view kEofValue = "EOF while parsing a value";
constexpr std::string_view kExpectedColon = "expected `:`";
constexpr std::string_view kExpectedListEnd = "expected `,` or `]`";
constexpr std::string_view kExpectedObjectEnd = "expected `,` or `}`";
constexpr std::string_view kExpectedIdent = "expected ident";
constexpr std::string_view kExpectedValue = "expected value";
constexpr std::string_view kInvalidEscape = "invalid escape";
constexpr std::string_view kInvalidNumber = "invalid number";
constexpr std::string_view kOutOfRange = "number out of range";
constexpr std::string_view kInvalidCodePoint = "invalid unicode code point";
constexpr std::string_view kControl = "control character (\\u0000-\\u001F) found while parsing a string";
constexpr std::string_view kKeyMustBeString = "key must be a string";
constexpr std::string_view kLoneSurrogate = "lone leading surrogate in hex escape";
constexpr std::string_view kTrailingComma = "trailing comma";
constexpr std::string_view kTrailingCharacters = "trailing characters";
constexpr std::string_view kEndOfHexEscape = "unexpected end of hex escape";
constexpr std::string_view kRecursionLimit = "recursion limit exceeded";

// Bytes that end the plain run of a string: the quote, the backslash and the control bytes.
constexpr std::array<bool, 256> kStringStop = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 0x20; ++c)
    t[c] = true;
  t['"'] = true;
  t['\\'] = true;
  return t;
}();

// Where a list ends, for counting its elements: a string ends at a quote that no backslash escapes (control bytes
// do not matter here), and only the commas outside every bracket opened inside the list count.
struct ListScan {
  bool in_string = false;
  bool escaped = false;
  long long depth = 0;
  std::size_t commas = 0;

  // A bracket or comma outside strings; true at the list's own closing bracket.
  bool structural(unsigned char c) {
    switch (c) {
    case '[':
    case '{':
      ++depth;
      return false;
    case ']':
    case '}':
      return depth-- == 0;
    default:
      if (depth == 0)
        ++commas;
      return false;
    }
  }
  // Any byte; true at the list's own closing bracket.
  bool step(unsigned char c) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      return false;
    }
    if (c == '"') {
      in_string = true;
      return false;
    }
    return (c == ',' || c == '[' || c == ']' || c == '{' || c == '}') && structural(c);
  }
};

#if defined(__SSE2__)
// Bit i of each mask stands for byte i of the 64 at `q`.
struct BlockMasks {
  std::uint64_t quote = 0, backslash = 0, structural = 0;
};

BlockMasks block_masks(const unsigned char* q) {
  const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), comma = _mm_set1_epi8(',');
  // Clearing bit 0x20 folds '{' onto '[' and '}' onto ']'.
  const __m128i fold = _mm_set1_epi8(static_cast<char>(0xDF));
  const __m128i open = _mm_set1_epi8('['), close = _mm_set1_epi8(']');
  BlockMasks m;
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 16 * k));
    const __m128i folded = _mm_and_si128(v, fold);
    const __m128i structural = _mm_or_si128(_mm_cmpeq_epi8(v, comma),
                                            _mm_or_si128(_mm_cmpeq_epi8(folded, open), _mm_cmpeq_epi8(folded, close)));
    auto bits = [k](__m128i hit) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hit))) << (16 * k);
    };
    m.quote |= bits(_mm_cmpeq_epi8(v, quote));
    m.backslash |= bits(_mm_cmpeq_epi8(v, backslash));
    m.structural |= bits(structural);
  }
  return m;
}

// Set from each quote that opens a string up to the one that closes it (not included), for a block without
// escapes that starts outside strings: each bit is the parity of the quotes up to it.
std::uint64_t inside_strings(std::uint64_t quotes) {
  for (int shift = 1; shift < 64; shift *= 2)
    quotes ^= quotes << shift;
  return quotes;
}
#endif

// The first quote, backslash or control byte at or after `q`, or `end`; `high` collects the bytes
// passed over, so a caller can tell whether any of them was above 0x7F.
const unsigned char* next_string_stop(const unsigned char* q, const unsigned char* end, unsigned char& high) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
  const __m128i below_space = _mm_set1_epi8(0x1F);
  int seen_high = 0;
  for (; end - q >= 16; q += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    // Unsigned v <= 0x1F exactly when min(v, 0x1F) == v.
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, below_space), v);
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)), control);
    const int mask = _mm_movemask_epi8(hit);
    if (mask != 0) {
      const int at = __builtin_ctz(static_cast<unsigned>(mask));
      seen_high |= _mm_movemask_epi8(v) & ((1 << at) - 1);
      if (seen_high)
        high |= 0x80;
      return q + at;
    }
    seen_high |= _mm_movemask_epi8(v);
  }
  if (seen_high)
    high |= 0x80;
#endif
  while (q < end && !kStringStop[*q])
    high |= *q++;
  return q;
}

// The closing quote of a short text of plain ASCII bytes (no escape, control or byte above 0x7F) at `q`, found
// within 64 bytes that can be read whole; otherwise null, and the general string reader takes it.
const unsigned char* plain_ascii_end(const unsigned char* q, const unsigned char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
  const __m128i below_space = _mm_set1_epi8(0x1F);
  for (int k = 0; k < 4 && end - q >= 16; ++k, q += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, below_space), v);
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)), control);
    const unsigned stops = static_cast<unsigned>(_mm_movemask_epi8(hit) | _mm_movemask_epi8(v));
    if (stops != 0) {
      const unsigned char* at = q + std::countr_zero(stops);
      return *at == '"' ? at : nullptr;
    }
  }
#else
  static_cast<void>(q);
  static_cast<void>(end);
#endif
  return nullptr;
}

bool is_digit(unsigned char c) {
  return c >= '0' && c <= '9';
}

bool is_number_start(int c) {
  return c == '-' || (c >= '0' && c <= '9');
}
bool is_literal_start(int c) {
  return c == 'n' || c == 't' || c == 'f';
}

// Eight bytes at a time, where the machine's byte order lets a word's first byte be its lowest.
constexpr bool kWordWise = std::endian::native == std::endian::little;

std::uint64_t word_at(const unsigned char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Whether the n bytes at `a` are those at `b`: a few loads for the short keys of records, not a call.
bool same_bytes(const unsigned char* a, const char* b, std::size_t n) {
  auto load = [](const void* p, auto word) {
    std::memcpy(&word, p, sizeof word);
    return word;
  };
  if (n >= 8 && n <= 16)
    return load(a, std::uint64_t{}) == load(b, std::uint64_t{}) &&
           load(a + n - 8, std::uint64_t{}) == load(b + n - 8, std::uint64_t{});
  if (n >= 4 && n < 8)
    return load(a, std::uint32_t{}) == load(b, std::uint32_t{}) &&
           load(a + n - 4, std::uint32_t{}) == load(b + n - 4, std::uint32_t{});
  return std::memcmp(a, b, n) == 0;
}

// How many of the word's bytes, from the first, are blanks.
int leading_blanks(std::uint64_t w) {
  const std::uint64_t other = w ^ 0x2020202020202020u;
  return other == 0 ? 8 : std::countr_zero(other) / 8;
}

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

// Powers of ten that a double holds exactly. A mantissa of at most 53 bits is exact too, so one multiplication or
// division by one of them, rounded once, gives the correctly rounded double of the decimal (where the arithmetic is
// that of the double itself, with no wider intermediates).
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLargestExactPower = 22;
constexpr std::uint64_t kLargestExactMantissa = std::uint64_t{1} << 53;
constexpr bool kPlainDoubleArithmetic = FLT_EVAL_METHOD == 0;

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

std::string Reader::message() const {
  const std::size_t point = std::min(error_point_, static_cast<std::size_t>(end_ - begin_));
  std::size_t start = point;
  while (start > 0 && begin_[start - 1] != '\n')
    --start;
  const auto line = 1 + std::count(begin_, begin_ + start, '\n');
  return text::fill("{} at line {} column {}", {error_, std::to_string(line), std::to_string(point - start)});
}

bool Reader::fail_at(std::string text, std::size_t point) {
  error_ = std::move(text);
  error_point_ = point;
  return false;
}

int Reader::skip_ws() {
  for (;;) {
    // The indent of the store form: long runs of blanks after a line break.
    if constexpr (kWordWise) {
      while (end_ - p_ >= 8) {
        const int blanks = leading_blanks(word_at(p_));
        p_ += blanks;
        if (blanks < 8)
          break;
      }
    }
    if (p_ == end_)
      return -1;
    if (!is_ws(*p_))
      return *p_;
    ++p_;
  }
}

bool Reader::enter() {
  if (--depth_left_ == 0)
    return fail_peek(kRecursionLimit);
  ++p_;
  return true;
}

bool Reader::parse_ident(const char* rest) {
  for (; *rest; ++rest) {
    if (p_ == end_)
      return fail_here(kEofValue);
    if (*p_++ != static_cast<unsigned char>(*rest))
      return fail_here(kExpectedIdent);
  }
  return true;
}

bool Reader::parse_literal(int first) {
  ++p_;
  return parse_ident(first == 'n' ? "ull" : first == 't' ? "rue" : "alse");
}

bool Reader::read_null(bool& is_null) {
  is_null = peek_ws() == 'n';
  return !is_null || parse_literal('n');
}

bool Reader::read_bool(bool& out) {
  const int c = peek_ws();
  if (c == 't' || c == 'f') {
    out = c == 't';
    return parse_literal(c);
  }
  if (c < 0)
    return fail_peek(kEofValue);
  return invalid_type("a boolean");
}

bool Reader::read_string(std::string& out) {
  const int c = peek_ws();
  if (c != '"')
    return c < 0 ? fail_peek(kEofValue) : invalid_type("a string");
  ++p_;
  if (const unsigned char* close = plain_ascii_end(p_, end_)) {
    out = std::string(reinterpret_cast<const char*>(p_), static_cast<std::size_t>(close - p_));
    p_ = close + 1;
    return true;
  }
  std::string_view view;
  if (!parse_string(out, view))
    return false;
  if (view.data() != out.data())
    out = std::string(view); // a new string of the right size, cheaper than reshaping the old one
  return true;
}

bool Reader::read_decimal_text(std::string& out) {
  if (!is_number_start(peek_ws()))
    return read_string(out);
  const unsigned char* start = p_;
  Number n;
  if (!parse_number(n))
    return false;
  out.assign(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p_ - start));
  return true;
}

bool Reader::parse_string(std::string& scratch, std::string_view& out) {
  const unsigned char* start = p_;
  unsigned char high = 0;
  bool copied = false;
  for (;;) {
    p_ = next_string_stop(p_, end_, high);
    if (p_ == end_)
      return fail_here(kEofString);
    if (*p_ == '"') {
      if (copied) {
        scratch.append(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p_ - start));
        out = scratch;
      } else {
        out = std::string_view(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p_ - start));
      }
      ++p_;
      // Escapes always produce valid sequences; raw bytes above 0x7F need the check.
      if ((high & 0x80) && !text::is_valid_utf8(out))
        return fail_here(kInvalidCodePoint);
      return true;
    }
    if (*p_ == '\\') {
      if (!copied) {
        scratch.clear();
        copied = true;
      }
      scratch.append(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p_ - start));
      ++p_;
      if (!parse_escape(scratch))
        return false;
      start = p_;
      continue;
    }
    ++p_;
    return fail_here(kControl);
  }
}

bool Reader::parse_escape(std::string& out) {
  if (p_ == end_)
    return fail_here(kEofString);
  switch (*p_++) {
  case '"':
    out += '"';
    return true;
  case '\\':
    out += '\\';
    return true;
  case '/':
    out += '/';
    return true;
  case 'b':
    out += '\b';
    return true;
  case 'f':
    out += '\f';
    return true;
  case 'n':
    out += '\n';
    return true;
  case 'r':
    out += '\r';
    return true;
  case 't':
    out += '\t';
    return true;
  case 'u':
    return parse_unicode_escape(out);
  default:
    return fail_here(kInvalidEscape);
  }
}

bool Reader::decode_hex(std::uint32_t& n) {
  if (end_ - p_ < 4) {
    p_ = end_;
    return fail_here(kEofString);
  }
  n = 0;
  for (int k = 0; k < 4; ++k) {
    const int v = text::hex_digit_value(static_cast<char>(*p_++));
    if (v < 0)
      return fail_here(kInvalidEscape);
    n = n * 16 + static_cast<std::uint32_t>(v);
  }
  return true;
}

bool Reader::parse_unicode_escape(std::string& out) {
  std::uint32_t high = 0;
  if (!decode_hex(high))
    return false;
  if (high >= 0xDC00 && high <= 0xDFFF)
    return fail_here(kLoneSurrogate);
  if (high < 0xD800 || high > 0xDBFF) {
    text::append_utf8(out, high);
    return true;
  }
  for (const char expected : {'\\', 'u'}) {
    if (p_ == end_)
      return fail_here(kEofString);
    if (*p_++ != expected)
      return fail_here(kEndOfHexEscape);
  }
  std::uint32_t low = 0;
  if (!decode_hex(low))
    return false;
  if (low < 0xDC00 || low > 0xDFFF)
    return fail_here(kLoneSurrogate);
  text::append_utf8(out, 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
  return true;
}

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
  // The digits `magnitude` holds; a leading zero adds none.
  int count = 0;
  bool too_long = false;
  if (first == '0') {
    if (p_ < end_ && is_digit(*p_))
      return fail_peek(kInvalidNumber);
  } else if (is_digit(first)) {
    // Nineteen digits always fit in 64 bits; only a twentieth can overflow, and more always do.
    magnitude = first - '0';
    count = 1;
    if constexpr (kWordWise) {
      for (; count <= 11 && end_ - p_ >= 8 && eight_digits(word_at(p_)); count += 8, p_ += 8)
        magnitude = magnitude * 100'000'000 + eight_digits_value(word_at(p_));
    }
    for (; count < 19 && p_ < end_ && is_digit(*p_); ++count, ++p_)
      magnitude = magnitude * 10 + (*p_ - '0');
    if (p_ < end_ && is_digit(*p_)) {
      const unsigned d = *p_++ - '0';
      if (magnitude > (UINT64_MAX - d) / 10) {
        too_long = true;
      } else {
        magnitude = magnitude * 10 + d;
        ++count;
      }
      if (p_ < end_ && is_digit(*p_)) {
        too_long = true;
        skip_digits();
      }
    }
  } else {
    return fail_here(kInvalidNumber);
  }
  bool is_float = false;
  // The number's digits as one integer, while all of them fit: its value is mantissa x 10^(exponent - fraction).
  std::uint64_t mantissa = magnitude;
  bool whole_mantissa = !too_long;
  long long fraction = 0;
  if (p_ < end_ && *p_ == '.') {
    ++p_;
    const unsigned char* digits = p_;
    if (whole_mantissa) {
      int room = 19 - count;
      if constexpr (kWordWise) {
        for (; room >= 8 && end_ - p_ >= 8 && eight_digits(word_at(p_)); room -= 8, p_ += 8)
          mantissa = mantissa * 100'000'000 + eight_digits_value(word_at(p_));
      }
      for (; room > 0 && p_ < end_ && is_digit(*p_); --room, ++p_)
        mantissa = mantissa * 10 + (*p_ - '0');
      fraction = p_ - digits;
      if (p_ < end_ && is_digit(*p_))
        whole_mantissa = false;
    }
    skip_digits();
    if (p_ == digits)
      return fail_peek(p_ < end_ ? kInvalidNumber : kEofValue);
    is_float = true;
  }
  long long exponent = 0;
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
    exponent = negative_exp ? -static_cast<long long>(exp) : exp;
    is_float = true;
  }
  if (!is_float && !too_long && take_integer(magnitude, negative, n))
    return true;
  if (is_float && whole_mantissa)
    return take_float(mantissa, exponent - fraction, negative, start, n);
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

bool Reader::take_float(std::uint64_t mantissa, long long scale, bool negative, const unsigned char* start, Number& n) {
  double d = 0;
  if (kPlainDoubleArithmetic && mantissa <= kLargestExactMantissa && scale >= -kLargestExactPower &&
      scale <= kLargestExactPower) {
    const double m = static_cast<double>(mantissa);
    d = scale < 0 ? m / kExactPowersOfTen[-scale] : m * kExactPowersOfTen[scale];
  } else if (const auto nearest = nearest_double(mantissa, scale)) {
    d = *nearest;
  } else {
    return convert_float(start, n);
  }
  n.cls = Number::Class::f64;
  n.f = negative ? -d : d;
  return true;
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
  // The fraction must end inside the 32 bytes looked at, and all the digits fit one 64-bit mantissa.
  const int int_digits = q[0] == '0' ? 0 : int_len;
  if (frac_len == 0 || int_len + 1 + frac_len >= 32 || int_digits + frac_len > 19)
    return false;
  const unsigned char* end = after + 1 + frac_len;
  if (*end == 'e' || *end == 'E')
    return false;
  const std::uint64_t mantissa = digits_value(q, int_len) * kPowersOfTen[frac_len] + digits_value(after + 1, frac_len);
  p_ = end;
  return take_float(mantissa, -frac_len, negative, start, n);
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

bool Reader::invalid_type(std::string_view expecting) {
  const int c = p_ < end_ ? *p_ : 0;
  std::string found;
  if (is_literal_start(c)) {
    if (!parse_literal(c))
      return false;
    found = c == 'n' ? "null" : c == 't' ? "boolean `true`" : "boolean `false`";
  } else if (is_number_start(c)) {
    Number n;
    if (!parse_number(n))
      return false;
    found = found_number(n);
  } else if (c == '"') {
    ++p_;
    std::string_view s;
    if (!parse_string(key_scratch_, s))
      return false;
    found = found_string(s);
  } else if (c == '[' || c == '{') {
    found = c == '[' ? "sequence" : "map";
  } else {
    return fail_peek(kExpectedValue);
  }
  return fail_at(invalid_type_text(found, expecting), index());
}

bool Reader::begin_list() {
  const int c = peek_ws();
  if (c == '[')
    return enter();
  return c < 0 ? fail_peek(kEofValue) : invalid_type("a sequence");
}

bool Reader::begin_record(std::string_view expecting, bool& is_array) {
  const int c = peek_ws();
  if (c == '[' || c == '{') {
    is_array = c == '[';
    return enter();
  }
  return c < 0 ? fail_peek(kEofValue) : invalid_type(expecting);
}

int Reader::after_separator(int closer, bool& first, std::string_view eof_text, std::string_view expected_text) {
  int c = peek_ws();
  if (c == closer)
    return kAtCloser;
  if (c == ',' && !first) {
    ++p_;
    return peek_ws();
  }
  if (c < 0) {
    fail_peek(eof_text);
    return kFailed;
  }
  if (!first) {
    fail_peek(expected_text);
    return kFailed;
  }
  first = false;
  return c;
}

Reader::Next Reader::next_element(bool& first) {
  const int c = after_separator(']', first, kEofList, kExpectedListEnd);
  if (c == kAtCloser)
    return Next::end;
  if (c == kFailed)
    return Next::failed;
  if (c == ']' || c < 0) {
    fail_peek(c == ']' ? kTrailingComma : kEofValue);
    return Next::failed;
  }
  return Next::item;
}

Reader::Next Reader::next_key(bool& first, std::string_view& key, std::string_view expected) {
  const int c = after_separator('}', first, kEofObject, kExpectedObjectEnd);
  if (c == kAtCloser)
    return Next::end;
  if (c == kFailed)
    return Next::failed;
  if (c == '"') {
    ++p_;
    // Those bytes hold no escape, control byte or invalid sequence: the string reader would give them unchanged.
    const std::size_t size = expected.size();
    if (size != 0 && static_cast<std::size_t>(end_ - p_) > size && p_[size] == '"' &&
        same_bytes(p_, expected.data(), size)) {
      p_ += size + 1;
      key = expected;
      return Next::item;
    }
    return parse_string(key_scratch_, key) ? Next::item : Next::failed;
  }
  fail_peek(c == '}' ? kTrailingComma : c < 0 ? kEofValue : kKeyMustBeString);
  return Next::failed;
}

bool Reader::colon_after_ws() {
  const int c = peek_ws();
  if (c == ':') {
    ++p_;
    return true;
  }
  return fail_peek(c < 0 ? kEofObject : kExpectedColon);
}

bool Reader::end_list() {
  int c = peek_ws();
  if (c == ']') {
    ++p_;
    ++depth_left_;
    return true;
  }
  if (c == ',') {
    ++p_;
    c = peek_ws();
    return fail_peek(c == ']' ? kTrailingComma : kTrailingCharacters);
  }
  return fail_peek(c < 0 ? kEofList : kTrailingCharacters);
}

std::size_t Reader::list_size_hint(std::size_t element_size) const {
  // Never more storage than the input has bytes, whatever a hostile list of commas claims.
  const auto left = static_cast<std::size_t>(end_ - p_);
  const std::size_t most = left / element_size;
  // A list that ends within the first bytes looked at is counted; a longer one is taken to go on as densely as it
  // began, with an eighth more (its storage is only reserved, and the caller gives back what stays unused) rather
  // than a second pass over the whole list.
  constexpr std::size_t window = 64 * 1024;
  bool ended = false;
  const std::size_t count = count_elements(p_ + std::min(left, window), ended);
  if (ended)
    return std::min(count, most);
  const std::size_t begun = count - 1; // the last one counted goes on past the window
  const std::size_t estimate = (left / window + 1) * begun;
  return std::min(estimate + estimate / 8, most);
}

std::size_t Reader::count_elements(const unsigned char* stop, bool& ended) const {
  ended = true;
  const unsigned char* q = p_;
  while (q < stop && is_ws(*q))
    ++q;
  if (q == end_ || (q < stop && *q == ']'))
    return 0;
  ListScan scan;
#if defined(__SSE2__)
  for (; stop - q >= 64; q += 64) {
    const BlockMasks m = block_masks(q);
    if (m.backslash != 0 || scan.escaped) {
      for (int i = 0; i < 64; ++i)
        if (scan.step(q[i]))
          return scan.commas + 1;
      continue;
    }
    std::uint64_t inside = inside_strings(m.quote);
    if (scan.in_string)
      inside = ~inside;
    scan.in_string = (inside >> 63) != 0;
    for (std::uint64_t hits = m.structural & ~inside; hits != 0; hits &= hits - 1)
      if (scan.structural(q[std::countr_zero(hits)]))
        return scan.commas + 1;
  }
#endif
  for (; q < stop; ++q)
    if (scan.step(*q))
      return scan.commas + 1;
  ended = stop == end_;
  return scan.commas + 1;
}

bool Reader::end_object() {
  const int c = peek_ws();
  if (c == '}') {
    ++p_;
    ++depth_left_;
    return true;
  }
  return fail_peek(c == ',' ? kTrailingComma : c < 0 ? kEofObject : kTrailingCharacters);
}

void Reader::fix_after_map() {
  if (peek_ws() == '}')
    ++p_;
}

bool Reader::fail_missing(std::string_view key) {
  fix_after_map();
  return fail_at(text::fill("missing field `{}`", {key}), index());
}

bool Reader::fail_duplicate(std::string_view key) {
  std::string text = text::fill("duplicate field `{}`", {key});
  fix_after_map();
  return fail_at(std::move(text), index());
}

bool Reader::fail_length(std::size_t position, std::string_view expecting) {
  if (peek_ws() == ']')
    ++p_;
  return fail_at(text::fill("invalid length {}, expected {}", {std::to_string(position), expecting}), index());
}

bool Reader::finish() {
  return peek_ws() < 0 || fail_peek(kTrailingCharacters);
}

bool Reader::skip_string() {
  for (;;) {
    unsigned char ignored = 0;
    p_ = next_string_stop(p_, end_, ignored);
    if (p_ == end_)
      return fail_here(kEofString);
    if (*p_ == '"') {
      ++p_;
      return true;
    }
    if (*p_ != '\\')
      return fail_here(kControl);
    ++p_;
    if (p_ == end_)
      return fail_here(kEofString);
    switch (*p_++) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
      break;
    case 'u': {
      std::uint32_t ignored = 0;
      if (!decode_hex(ignored))
        return false;
      break;
    }
    default:
      return fail_here(kInvalidEscape);
    }
  }
}

bool Reader::skip_number() {
  if (p_ == end_)
    return fail_here(kInvalidNumber);
  const unsigned char first = *p_++;
  if (first == '0') {
    if (p_ < end_ && is_digit(*p_))
      return fail_peek(kInvalidNumber);
  } else if (is_digit(first)) {
    while (p_ < end_ && is_digit(*p_))
      ++p_;
  } else {
    return fail_here(kInvalidNumber);
  }
  if (p_ < end_ && *p_ == '.') {
    const unsigned char* digits = ++p_;
    while (p_ < end_ && is_digit(*p_))
      ++p_;
    if (p_ == digits)
      return fail_peek(kInvalidNumber);
  }
  if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
    ++p_;
    if (p_ < end_ && (*p_ == '+' || *p_ == '-'))
      ++p_;
    if (p_ == end_ || !is_digit(*p_)) {
      if (p_ < end_)
        ++p_;
      return fail_here(kInvalidNumber);
    }
    while (p_ < end_ && is_digit(*p_))
      ++p_;
  }
  return true;
}

bool Reader::skip_value() {
  // The open brackets of the skipped value; its depth is bounded only by memory.
  std::string& open = skip_stack_;
  open.clear();
  for (;;) {
    const int c = peek_ws();
    bool accept_comma = true;
    if (c < 0) {
      return fail_peek(kEofValue);
    } else if (is_literal_start(c)) {
      if (!parse_literal(c))
        return false;
    } else if (is_number_start(c)) {
      if (c == '-')
        ++p_;
      if (!skip_number())
        return false;
    } else if (c == '"') {
      ++p_;
      if (!skip_string())
        return false;
    } else if (c == '[' || c == '{') {
      open += static_cast<char>(c);
      ++p_;
      accept_comma = false;
    } else {
      return fail_peek(kExpectedValue);
    }
    if (open.empty())
      return true;
    for (;;) {
      const int d = peek_ws();
      const char frame = open.back();
      if (d == ',' && accept_comma) {
        ++p_;
        break;
      }
      if ((d == ']' && frame == '[') || (d == '}' && frame == '{')) {
        ++p_;
        open.pop_back();
        if (open.empty())
          return true;
        accept_comma = true;
        continue;
      }
      if (d < 0)
        return fail_peek(frame == '[' ? kEofList : kEofObject);
      if (accept_comma)
        return fail_peek(frame == '[' ? kExpectedListEnd : kExpectedObjectEnd);
      break;
    }
    if (open.back() == '{') {
      const int k = peek_ws();
      if (k != '"')
        return fail_peek(k < 0 ? kEofObject : kKeyMustBeString);
      ++p_;
      if (!skip_string() || !colon())
        return false;
    }
  }
}

bool Reader::read_value(Value& out) {
  const int c = peek_ws();
  if (c < 0)
    return fail_peek(kEofValue);
  if (is_literal_start(c)) {
    if (c == 'n') {
      out = Value();
    } else {
      out = Value(c == 't');
    }
    return parse_literal(c);
  }
  if (is_number_start(c)) {
    Number n;
    if (!parse_number(n))
      return false;
    if (n.cls == Number::Class::u64) {
      out = Value(n.u);
    } else if (n.cls == Number::Class::i64) {
      out = Value(n.i);
    } else {
      out = Value(n.f);
    }
    return true;
  }
  if (c == '"') {
    ++p_;
    std::string s;
    std::string_view view;
    if (!parse_string(s, view))
      return false;
    if (view.data() != s.data())
      s.assign(view);
    out = Value(std::move(s));
    return true;
  }
  if (c == '[') {
    if (!enter())
      return false;
    Value::Array items;
    bool first = true;
    for (;;) {
      const Next next = next_element(first);
      if (next == Next::failed)
        return false;
      if (next == Next::end)
        break;
      if (!read_value(items.emplace_back()))
        return false;
    }
    if (!end_list())
      return false;
    out = Value(std::move(items));
    return true;
  }
  if (c == '{') {
    if (!enter())
      return false;
    Value::Object members;
    bool first = true;
    for (;;) {
      std::string_view key_view;
      const Next next = next_key(first, key_view);
      if (next == Next::failed)
        return false;
      if (next == Next::end)
        break;
      std::string key(key_view);
      Value member;
      if (!colon() || !read_value(member))
        return false;
      members.insert_or_assign(std::move(key), std::move(member));
    }
    if (!end_object())
      return false;
    out = Value(std::move(members));
    return true;
  }
  return fail_peek(kExpectedValue);
}

} // namespace quorvella::json
