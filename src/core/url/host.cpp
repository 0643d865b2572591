/*
 * Turns the raw host text of a URL into its serialized form or refuses it. parse_host picks one of
 * three paths: brackets mean IPv6, an opaque host is only checked and encoded, and the rest is
 * percent-decoded, repaired to valid UTF-8 and mapped to an ASCII domain. That domain is then
 * tested for an IPv4 address, so the number check sees the text after decoding and mapping.
 */
#include "core/url/host.h"

#include "core/text/unicode.h"
#include "core/url/ip_address.h"
#include "core/url/percent_encoding.h"
#include "core/url/split.h"

#include <cstdlib>
#include <idn2.h>
#include <memory>

namespace quorvella::url {
namespace {

bool is_forbidden_host_code_point(unsigned char c) {
  switch (c) {
  case 0x00:
  case '\t':
  case '\n':
  case '\r':
  case ' ':
  case '#':
  case '/':
  case ':':
  case '<':
  case '>':
  case '?':
  case '@':
  case '[':
  case '\\':
  case ']':
  case '^':
  case '|':
    return true;
  default:
    return false;
  }
}

bool is_forbidden_domain_code_point(unsigned char c) {
  return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

bool is_ascii(std::string_view s) {
  for (const char c : s) {
    if (static_cast<unsigned char>(c) > 0x7F)
      return false;
  }
  return true;
}

bool starts_with_xn(std::string_view label) {
  // Setting bit 0x20 folds "X" and "N" to lower case.
  return label.size() >= 4 && (label[0] | 0x20) == 'x' && (label[1] | 0x20) == 'n' && label[2] == '-' &&
         label[3] == '-';
}

bool has_punycode_label(std::string_view s) {
  for (const auto label : split(s, '.')) {
    if (starts_with_xn(label))
      return true;
  }
  return false;
}

std::string ascii_lowercase(std::string_view s) {
  std::string out(s);
  for (auto& c : out) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c + ('a' - 'A'));
  }
  return out;
}

// "%" is neither forbidden here nor in the encode set, so escapes already present stay as they
// are. Empty input gives an empty host.
std::optional<std::string> parse_opaque_host(std::string_view input) {
  for (const char c : input) {
    if (is_forbidden_host_code_point(static_cast<unsigned char>(c)))
      return std::nullopt;
  }
  std::string out;
  percent_encode_append(out, input, EncodeSet::c0_control);
  return out;
}

} // namespace

std::optional<std::string> domain_to_ascii(std::string_view domain) {
  // A NUL would cut the text handed to libidn2; it is a forbidden code point anyway.
  if (domain.find('\0') != std::string_view::npos)
    return std::nullopt;
  std::string ascii;
  if (is_ascii(domain) && !has_punycode_label(domain)) {
    // Plain ASCII without A-labels maps to its lower case; no need for the IDNA tables.
    ascii = ascii_lowercase(domain);
  } else {
    // The library needs a NUL-terminated string, which a view does not promise.
    const std::string input(domain);
    char* output = nullptr;
    if (idn2_to_ascii_8z(input.c_str(), &output, IDN2_NONTRANSITIONAL) != IDN2_OK)
      return std::nullopt;
    // Takes ownership before the copy, so the buffer is freed even if the copy throws.
    const std::unique_ptr<char, decltype(&std::free)> owned(output, &std::free);
    ascii = output;
  }
  if (ascii.empty())
    return std::nullopt;
  // Checked on the result, since decoding and mapping can bring in forbidden characters: "a%2Fb"
  // arrives here as "a/b" and is refused.
  for (const char c : ascii) {
    if (is_forbidden_domain_code_point(static_cast<unsigned char>(c)))
      return std::nullopt;
  }
  return ascii;
}

std::optional<std::string> parse_host(std::string_view input, bool opaque) {
  if (input.starts_with('[')) {
    if (input.size() < 2 || !input.ends_with(']'))
      return std::nullopt;
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address)
      return std::nullopt;
    return "[" + serialize_ipv6(*address) + "]";
  }
  if (opaque)
    return parse_opaque_host(input);
  // Bytes that do not decode as UTF-8 become U+FFFD, which IDNA then refuses.
  const auto ascii = domain_to_ascii(text::to_valid_utf8(percent_decode(input)));
  if (!ascii)
    return std::nullopt;
  if (ends_in_a_number(*ascii)) {
    const auto v4 = parse_ipv4(*ascii);
    if (!v4)
      return std::nullopt;
    return serialize_ipv4(*v4);
  }
  return ascii;
}

} // namespace quorvella::url
