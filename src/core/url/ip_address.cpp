/*
 * Converts IPv4 and IPv6 addresses between text and numbers. For IPv4, ends_in_a_number decides
 * whether a host has to be an address and parse_ipv4 then reads it, both using parse_ipv4_number
 * for single parts. parse_ipv6 fills eight 16-bit pieces from left to right and moves those after
 * "::" to the end once the input is used up. The serializers write one fixed spelling, so
 * different spellings of an address come out equal.
 */
#include "core/url/ip_address.h"

#include "core/text/hex.h"
#include "core/url/split.h"

#include <vector>

namespace quorvella::url {
namespace {

int digit_value(char c, int radix) {
  const int v = text::hex_digit_value(c);
  // A negative value passes through as it is, so callers need to test only the sign.
  return v < radix ? v : -1;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_hex(char c) {
  return digit_value(c, 16) >= 0;
}

// Any value above 2^32 fails later, so the number saturates there instead of overflowing.
constexpr std::uint64_t too_big = std::uint64_t{1} << 33;

// "0" alone is decimal, "010" is octal 8, "08" fails on its 8, and a bare "0x" counts as 0.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view s) {
  if (s.empty())
    return std::nullopt;
  int radix = 10;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    radix = 16;
  } else if (s.size() >= 2 && s[0] == '0') {
    s.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (const char c : s) {
    const int d = digit_value(c, radix);
    if (d < 0)
      return std::nullopt;
    value = value >= too_big ? too_big : value * static_cast<unsigned>(radix) + static_cast<unsigned>(d);
  }
  return value;
}

} // namespace

bool ends_in_a_number(std::string_view host) {
  auto parts = split(host, '.');
  // split returns at least one item, even for an empty host, so back() is valid.
  if (parts.back().empty()) {
    if (parts.size() == 1)
      return false;
    parts.pop_back();
  }
  const auto last = parts.back();
  // Digits alone are enough here: "09" counts as a number although parse_ipv4 then refuses it as
  // octal.
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos)
    return true;
  return last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X') &&
         parse_ipv4_number(last).has_value();
}

std::optional<std::uint32_t> parse_ipv4(std::string_view host) {
  auto parts = split(host, '.');
  if (parts.back().empty() && parts.size() > 1)
    parts.pop_back();
  if (parts.size() > 4)
    return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (const auto part : parts) {
    const auto n = parse_ipv4_number(part);
    if (!n)
      return std::nullopt;
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255)
      return std::nullopt;
  }
  const std::uint64_t last = numbers.back();
  // The last of n numbers covers the remaining 5 - n bytes. For "127.1" it must be below 2^24, and
  // the result is 0x7F000001.
  if (last >= (std::uint64_t{1} << (8 * (5 - numbers.size()))))
    return std::nullopt;
  std::uint64_t address = last;
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    address += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(address);
}

std::string serialize_ipv4(std::uint32_t address) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift > 0)
      out += '.';
  }
  return out;
}

std::optional<Ipv6Address> parse_ipv6(std::string_view s) {
  Ipv6Address address{};
  std::size_t piece = 0;
  std::optional<std::size_t> compress;
  std::size_t p = 0;
  // Reading past the end gives NUL, which matches no character tested for, so looking ahead needs
  // no bounds check.
  const auto at = [&](std::size_t i) { return i < s.size() ? s[i] : '\0'; };
  const auto end = [&] { return p >= s.size(); };

  if (at(p) == ':') {
    if (at(p + 1) != ':')
      return std::nullopt;
    p += 2;
    // `compress` is the index of the first piece after the "::"; the piece stepped over stays
    // zero.
    compress = ++piece;
  }
  while (!end()) {
    if (piece == 8)
      return std::nullopt;
    if (at(p) == ':') {
      if (compress)
        return std::nullopt;
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && !end() && is_hex(at(p))) {
      value = value * 16 + static_cast<unsigned>(digit_value(at(p), 16));
      ++p;
      ++length;
    }
    if (at(p) == '.' && !end()) {
      if (length == 0)
        return std::nullopt;
      // The digits just read as hexadecimal are the first decimal number, so they are read again.
      // The dotted address fills two pieces, which makes index 6 the last place it can start.
      p -= length;
      if (piece > 6)
        return std::nullopt;
      int numbers_seen = 0;
      while (!end()) {
        std::optional<unsigned> v4;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4)
            ++p;
          else
            return std::nullopt;
        }
        if (end() || !is_digit(at(p)))
          return std::nullopt;
        while (!end() && is_digit(at(p))) {
          const unsigned n = static_cast<unsigned>(at(p) - '0');
          if (!v4)
            v4 = n;
          else if (*v4 == 0)
            return std::nullopt; // no leading zeros
          else
            v4 = *v4 * 10 + n;
          if (*v4 > 255)
            return std::nullopt;
          ++p;
        }
        // Two decimal numbers share a piece, high byte first: 1.2 becomes 0x0102.
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *v4);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4)
          ++piece;
      }
      if (numbers_seen != 4)
        return std::nullopt;
      break;
    }
    if (!end() && at(p) == ':') {
      ++p;
      if (end())
        return std::nullopt;
    } else if (!end()) {
      return std::nullopt;
    }
    address[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress) {
    // Moves the pieces after "::" to the end, last one first, swapping zeros into their places.
    // "::1" holds the 1 at index 1 with `compress` 1, so one swap with index 7 is made.
    std::size_t swaps = piece - *compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[*compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return std::nullopt;
  }
  return address;
}

std::string serialize_ipv6(const Ipv6Address& address) {
  // The first longest run of zero pieces, if it is at least two long, becomes "::".
  std::optional<std::size_t> compress;
  // Starting at 1 keeps a single zero piece uncompressed, and the strict comparison below keeps
  // the first of equal runs.
  std::size_t best = 1;
  for (std::size_t i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < 8 && address[j] == 0)
      ++j;
    if (j - i > best) {
      best = j - i;
      compress = i;
    }
    i = j;
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < 8; ++i) {
    if (compress && i == *compress) {
      // The piece before has already written one ":", so only a run at the start needs both.
      out += i == 0 ? "::" : ":";
      i += best - 1;
      continue;
    }
    const unsigned v = address[i];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned d = (v >> shift) & 0xF;
      // Skips leading zeros, but the last digit is written regardless, so a zero piece gives "0".
      if (d != 0 || started || shift == 0) {
        out += digits[d];
        started = true;
      }
    }
    if (i != 7)
      out += ':';
  }
  return out;
}

} // namespace quorvella::url
