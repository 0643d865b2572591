#pragma once
// Byte tests and word loads that the reader's value, number and skip code share.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvella::json {

// Bytes that end the plain run of a string: the quote, the backslash and the control bytes.
inline constexpr std::array<bool, 256> kStringStop = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 0x20; ++c)
    t[c] = true;
  t['"'] = true;
  t['\\'] = true;
  return t;
}();

// The first quote, backslash or control byte at or after `q`, or `end`; `high` collects the bytes
// passed over, so a caller can tell whether any of them was above 0x7F.
inline const unsigned char* next_string_stop(const unsigned char* q, const unsigned char* end, unsigned char& high) {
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

inline bool is_digit(unsigned char c) {
  return c >= '0' && c <= '9';
}

inline bool is_number_start(int c) {
  return c == '-' || (c >= '0' && c <= '9');
}
inline bool is_literal_start(int c) {
  return c == 'n' || c == 't' || c == 'f';
}

// Eight bytes at a time, where the machine's byte order lets a word's first byte be its lowest.
inline constexpr bool kWordWise = std::endian::native == std::endian::little;

inline std::uint64_t word_at(const unsigned char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

} // namespace quorvella::json
