#pragma once
// Decimal digits of unsigned integers, two a step from a table of pairs; the writer's integers and floats.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace quorvella::json {

// "00" to "99".
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> t{};
  for (int i = 0; i < 100; ++i) {
    t[2 * i] = static_cast<char>('0' + i / 10);
    t[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

// How many decimal digits n has (1 for 0).
inline int decimal_length(std::uint64_t n) {
  static constexpr std::uint64_t powers[] = {0u, // so that 0 has one digit too
                                             10u,
                                             100u,
                                             1000u,
                                             10000u,
                                             100000u,
                                             1000000u,
                                             10000000u,
                                             100000000u,
                                             1000000000u,
                                             10000000000u,
                                             100000000000u,
                                             1000000000000u,
                                             10000000000000u,
                                             100000000000000u,
                                             1000000000000000u,
                                             10000000000000000u,
                                             100000000000000000u,
                                             1000000000000000000u,
                                             10000000000000000000u};
  // A number of that many bits has floor(bits * log10(2)) digits or one more.
  const int guess = (std::bit_width(n | 1) * 1233) >> 12;
  return guess + (n >= powers[guess] ? 1 : 0);
}

// The digits of a number below 10^8 in the `count` bytes ending at `end`, leading zeros filled in.
inline void write_low_digits(char* end, std::uint32_t n, int count) {
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, kDigitPairs.data() + 2 * (n % 100), 2);
    n /= 100;
  }
  if (count == 1)
    end[-1] = static_cast<char>('0' + n);
}

// The `count` (= decimal_length(n)) digits of n at `out`.
inline void write_digits(char* out, std::uint64_t n, int count) {
  char* end = out + count;
  // Eight digits at a time in 32-bit arithmetic, from the last ones.
  while (count > 8) {
    const auto low = static_cast<std::uint32_t>(n % 100000000u);
    n /= 100000000u;
    write_low_digits(end, low, 8);
    end -= 8;
    count -= 8;
  }
  write_low_digits(end, static_cast<std::uint32_t>(n), count);
}

} // namespace quorvella::json
