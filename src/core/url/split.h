#pragma once
#include <string_view>
#include <vector>

namespace quorvella::url {

// Strict split: "a..b" gives "a", "", "b"; "" gives one empty item.
inline std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = s.find(sep);
    parts.push_back(s.substr(0, at));
    if (at == std::string_view::npos)
      return parts;
    s.remove_prefix(at + 1);
  }
}

} // namespace quorvella::url
