#pragma once
// What the fuzz targets share: the input as text, cut at its line breaks, and the check whose failure libFuzzer
// keeps as a finding.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace quorvella::fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data), size);
}

// The first N - 1 lines (without their "\n") and the rest; parts past the end of the text are empty.
template <std::size_t N> std::array<std::string_view, N> cut_lines(std::string_view text) {
  std::array<std::string_view, N> parts{};
  for (std::size_t i = 0; i + 1 < N; ++i) {
    const auto lf = text.find('\n');
    parts[i] = text.substr(0, lf);
    text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
  }
  parts[N - 1] = text;
  return parts;
}

// A promise of the code under test that the input broke: named on standard error, then the run aborts.
inline void expect(bool holds, const char* promise) {
  if (!holds) {
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
  }
}

} // namespace quorvella::fuzz
