#include "core/json/shortest.h"

#include "core/json/power_of_five.h"

#include <bit>

namespace quorvella::json {
namespace {

__extension__ using Bits128 = unsigned __int128;

// g * cp / 2^128 rounded to odd: its integer part, with the lowest bit set when a fraction was cut off.
// g exceeds the true power of ten by less than one unit, so a cut-off part below 2 units of 2^-64 is
// that excess and not a fraction (Giulietti, section 9).
std::uint64_t round_to_odd(const std::uint64_t* g, std::uint64_t cp) {
  const Bits128 x = static_cast<Bits128>(g[1]) * cp;
  const Bits128 y = static_cast<Bits128>(g[0]) * cp + (x >> 64);
  const auto high = static_cast<std::uint64_t>(y >> 64);
  const auto low = static_cast<std::uint64_t>(y);
  return high | (low > 1 ? 1 : 0);
}

// floor(e * log10(2)), floor(e * log10(2) + log10(3/4)) and floor(e * log2(10)) over the exponents used.
int floor_log10_pow2(int e) {
  return (e * 1262611) >> 22;
}
int floor_log10_three_quarters_pow2(int e) {
  return (e * 1262611 - 524031) >> 22;
}
int floor_log2_pow10(int e) {
  return (e * 1741647) >> 19;
}

Decimal without_trailing_zeros(Decimal d) {
  while (d.digits % 10 == 0) {
    d.digits /= 10;
    ++d.exponent;
  }
  return d;
}

} // namespace

Decimal shortest_decimal(double d, Tie tie) {
  const auto bits = std::bit_cast<std::uint64_t>(d);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t c;
  int q;
  if (biased != 0) {
    c = fraction | (std::uint64_t{1} << 52);
    q = biased - 1075;
    // An integer below 2^53 is its own shortest form.
    if (q <= 0 && q > -53 && (c & ((std::uint64_t{1} << -q) - 1)) == 0)
      return without_trailing_zeros({c >> -q, 0});
  } else {
    if (fraction == 0)
      return {};
    c = fraction;
    q = -1074;
  }

  // The doubles halfway to the neighbours, in units of 2^(q-2); they belong to d when c is even.
  const bool even = (c & 1) == 0;
  const bool lower_closer = fraction == 0 && biased > 1;
  const std::uint64_t cbl = 4 * c - 2 + (lower_closer ? 1 : 0);
  const std::uint64_t cb = 4 * c;
  const std::uint64_t cbr = 4 * c + 2;

  const int k = lower_closer ? floor_log10_three_quarters_pow2(q) : floor_log10_pow2(q);
  const int h = q + floor_log2_pow10(-k) + 1; // 1..4
  // 10^-k's leading bits plus one: above the true power by less than one unit.
  const auto& p = kPowersOfFive[-k - kSmallestPowerOfFive];
  const std::uint64_t g[2] = {p[0] + (p[1] == ~std::uint64_t{0} ? 1 : 0), p[1] + 1};
  // The three, times 10^-k, in units of 1/4.
  const std::uint64_t vbl = round_to_odd(g, cbl << h);
  const std::uint64_t vb = round_to_odd(g, cb << h);
  const std::uint64_t vbr = round_to_odd(g, cbr << h);
  const std::uint64_t lower = vbl + (even ? 0 : 1);
  const std::uint64_t upper = vbr - (even ? 0 : 1);

  const std::uint64_t s = vb / 4;
  if (s >= 10) {
    // One digit fewer: at most one of the two candidates lies within.
    const std::uint64_t sp = s / 10;
    const bool up_inside = lower <= 40 * sp;
    const bool wp_inside = 40 * sp + 40 <= upper;
    if (up_inside != wp_inside)
      return without_trailing_zeros({sp + (wp_inside ? 1 : 0), k + 1});
  }
  const bool u_inside = lower <= 4 * s;
  const bool w_inside = 4 * s + 4 <= upper;
  if (u_inside != w_inside)
    return without_trailing_zeros({s + (w_inside ? 1 : 0), k});
  // Both within: the nearer. vb is rounded to odd, so it equals the even mid only when the double lies exactly
  // halfway.
  const std::uint64_t mid = 4 * s + 2;
  const bool round_up = vb > mid || (vb == mid && (tie == Tie::away || (s & 1) != 0));
  return without_trailing_zeros({s + (round_up ? 1 : 0), k});
}

} // namespace quorvella::json
