#pragma once
// Host parsing of the URL Standard: bracketed IPv6, IDNA domains through libidn2, IPv4 in its
// many spellings, and the opaque hosts of non-special schemes.
#include <optional>
#include <string>
#include <string_view>

namespace quorvella::url {

// Returns the serialized host, or nullopt when `input` is no valid host. `opaque` is true for the
// host of a non-special scheme, which is only checked and percent-encoded.
std::optional<std::string> parse_host(std::string_view input, bool opaque);

// UTS #46 non-transitional ToASCII without the DNS length and hyphen checks; nullopt on failure.
std::optional<std::string> domain_to_ascii(std::string_view domain);

} // namespace quorvella::url
