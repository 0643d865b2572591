#pragma once
// The symbol shown for a currency code. The pages show a snapshot's currency by the same table (it is written
// into their types), so a code a station sends and a symbol the program chose look alike.
#include <array>
#include <string>
#include <string_view>

namespace quorvella {

struct CurrencySymbol {
  std::string_view code;
  std::string_view symbol;
};

inline constexpr std::array<CurrencySymbol, 4> currency_symbols{{
    {"CNY", "¥"},
    {"RMB", "¥"},
    {"USD", "$"},
    {"EUR", "€"},
}};

// The symbol of a known code (already trimmed); any other text stands for itself.
inline std::string currency_symbol(std::string_view code) {
  for (const auto& known : currency_symbols)
    if (known.code == code)
      return std::string(known.symbol);
  return std::string(code);
}

} // namespace quorvella
