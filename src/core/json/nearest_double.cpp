#include "core/json/nearest_double.h"

#include "core/json/power_of_five.h"

#include <bit>

namespace quorvella::json {
namespace {

__extension__ using Wide = unsigned __int128;

struct Product {
  std::uint64_t high, low;
};

Product multiply(std::uint64_t a, std::uint64_t b) {
  const Wide p = static_cast<Wide>(a) * b;
  return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
}

constexpr int kMantissaBits = 52;
constexpr int kExponentBias = 1023;
constexpr std::uint64_t kBelowKept = 0x1FF; // the product's bits under the 55 the result is rounded from
// Above 10^308 every mantissa overflows: the general conversion says so. The table goes further for the writer.
constexpr long long kLargestDecimalExponent = 308;

} // namespace

std::optional<double> nearest_double(std::uint64_t w, long long q) {
  if (w == 0 || q < kSmallestPowerOfFive || q > kLargestDecimalExponent)
    return std::nullopt;
  const int lz = std::countl_zero(w);
  w <<= lz;
  const auto& power = kPowersOfFive[q - kSmallestPowerOfFive];
  // 217706 / 2^16 is log2(10), close enough that the shift gives floor(q * log2(10)) for every q here.
  std::int64_t exponent = ((217706 * q) >> 16) + 64 + kExponentBias - lz;

  // The table is truncated, so the true product lies in [x, x + w) of the low word: the high word is exact
  // unless that carry could reach the kept bits.
  Product x = multiply(w, power[0]);
  if ((x.high & kBelowKept) == kBelowKept && x.low + w < w) {
    const Product y = multiply(w, power[1]);
    const std::uint64_t low = x.low + y.high;
    const std::uint64_t high = x.high + (low < x.low ? 1 : 0);
    if ((high & kBelowKept) == kBelowKept && low == ~std::uint64_t{0} && y.low + w < w)
      return std::nullopt;
    x = {high, low};
  }

  const std::uint64_t top = x.high >> 63;
  std::uint64_t mantissa = x.high >> (top + 9);
  exponent -= static_cast<std::int64_t>(1 ^ top);
  // Exactly halfway between two doubles, as far as these products show: ties need the slow way.
  if (x.low == 0 && (x.high & kBelowKept) == 0 && (mantissa & 3) == 1)
    return std::nullopt;
  mantissa += mantissa & 1;
  mantissa >>= 1;
  if (mantissa >> (kMantissaBits + 1) != 0) {
    mantissa >>= 1;
    ++exponent;
  }
  // Subnormal, infinite, or the largest double, which the caller checks against the decimal itself.
  const std::uint64_t bits_mask = (std::uint64_t{1} << kMantissaBits) - 1;
  if (exponent <= 0 || exponent >= 0x7FF || (exponent == 0x7FE && (mantissa & bits_mask) == bits_mask))
    return std::nullopt;
  return std::bit_cast<double>(static_cast<std::uint64_t>(exponent) << kMantissaBits | (mantissa & bits_mask));
}

} // namespace quorvella::json
