#pragma once
// The URL Standard's IPv4 and IPv6 host forms: parsing (with all the old IPv4 spellings that
// browsers accept) and serialization.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvella::url {

using Ipv6Address = std::array<std::uint16_t, 8>;

// True when the last dot-separated label (a single trailing dot ignored) is all digits or a
// "0x" hexadecimal number: such a host must then parse as IPv4 or the URL fails.
bool ends_in_a_number(std::string_view host);
// One to four parts, each decimal, octal ("0" prefix) or hexadecimal ("0x" prefix); the last part
// fills the remaining bytes. nullopt on any bad part or an address beyond 32 bits.
std::optional<std::uint32_t> parse_ipv4(std::string_view host);
std::string serialize_ipv4(std::uint32_t address);

// The text between the brackets: eight pieces, "::" compression, a trailing dotted IPv4.
std::optional<Ipv6Address> parse_ipv6(std::string_view text);
// Lower-case hex, the first longest run of two or more zero pieces as "::"; no brackets.
std::string serialize_ipv6(const Ipv6Address& address);

} // namespace quorvella::url
