#pragma once
// The shortest decimal that reads back as the same double (Schubfach, R. Giulietti, "The Schubfach way to
// render doubles", 2020): the fewest digits, of those the nearest to the double. Two such decimals can lie exactly
// as near; `Tie` picks one.
#include <cstdint>

namespace quorvella::json {

struct Decimal {
  std::uint64_t digits = 0; // no trailing zero; 0 only for a zero
  int exponent = 0;         // the value is digits * 10^exponent
};

enum class Tie {
  even, // as std::to_chars(double) does: the writer's digits
  away, // the larger magnitude, as the reader's messages show a found float
};

// Of |d|; d must be finite.
Decimal shortest_decimal(double d, Tie tie = Tie::even);

} // namespace quorvella::json
