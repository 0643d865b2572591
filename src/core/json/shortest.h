#pragma once
// The shortest decimal that reads back as the same double (Schubfach, R. Giulietti, "The Schubfach way to
// render doubles", 2020), as std::to_chars(double) chooses it: the fewest digits, of those the nearest to the
// double, an exact tie to the even one.
#include <cstdint>

namespace quorvella::json {

struct Decimal {
  std::uint64_t digits = 0; // no trailing zero; 0 only for a zero
  int exponent = 0;         // the value is digits * 10^exponent
};

// Of |d|; d must be finite.
Decimal shortest_decimal(double d);

} // namespace quorvella::json
