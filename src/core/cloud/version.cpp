/*
 * Turns version texts into lists of numbers and orders them. compare_versions parses both sides
 * through parse_version_parts, which normalises first, so callers may pass raw or normalised
 * texts.
 */
#include "core/cloud/version.h"

#include "core/text/unicode.h"

#include <algorithm>
#include <charconv>

namespace quorvella::cloud {
namespace {

std::uint64_t read_part(std::string_view part) {
  if (part.starts_with('+'))
    part.remove_prefix(1);
  // The whole part must be digits: "2-beta" counts 0, not 2.
  if (part.empty() || !std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  return ec == std::errc() && end == part.data() + part.size() ? value : 0;
}

} // namespace

std::string normalize_version(std::string_view text) {
  text = text::trim(text);
  while (text.starts_with('v') || text.starts_with('V'))
    text.remove_prefix(1);
  return std::string(text);
}

std::vector<std::uint64_t> parse_version_parts(std::string_view text) {
  const std::string normal = normalize_version(text);
  std::vector<std::uint64_t> parts;
  std::string_view rest = normal;
  while (true) {
    const auto dot = rest.find('.');
    // Pushed before the end test, so the text after the last dot is kept too: "1." gives 1 and 0.
    parts.push_back(read_part(rest.substr(0, dot)));
    if (dot == std::string_view::npos)
      return parts;
    rest.remove_prefix(dot + 1);
  }
}

// Numbers are compared, not characters: "1.10" is above "1.9", and "1.2" equals "1.2.0".
std::strong_ordering compare_versions(std::string_view a, std::string_view b) {
  const auto pa = parse_version_parts(a);
  const auto pb = parse_version_parts(b);
  for (std::size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    const std::uint64_t x = i < pa.size() ? pa[i] : 0;
    const std::uint64_t y = i < pb.size() ? pb[i] : 0;
    if (x != y)
      return x <=> y;
  }
  return std::strong_ordering::equal;
}

} // namespace quorvella::cloud
