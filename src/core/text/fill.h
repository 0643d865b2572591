#pragma once
// The program's message templates use "{}" placeholders (GCC 12 has no std::format).
#include <initializer_list>
#include <string>
#include <string_view>

namespace quorvella::text {

// Replaces each "{}" of `pattern`, left to right, with the next argument; extra placeholders stay.
inline std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(pattern.size() + 32);
  auto arg = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (arg != args.end() && pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
      out += *arg++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

} // namespace quorvella::text
