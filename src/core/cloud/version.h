#pragma once
// The program's reading and ordering of version texts ("v1.10.2"): dot-separated unsigned parts, missing
// parts counting 0.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvella::cloud {

// Trimmed, then every leading "v" and "V" removed; the rest is not trimmed again.
std::string normalize_version(std::string_view text);

// The normalised text split at each "."; a part that is not an optional "+" and ASCII digits, or that does not
// fit in 64 bits, counts 0. An empty text gives one part.
std::vector<std::uint64_t> parse_version_parts(std::string_view text);

// Part by part, the shorter list padded with zeros.
std::strong_ordering compare_versions(std::string_view a, std::string_view b);

} // namespace quorvella::cloud
