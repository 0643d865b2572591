#pragma once
// URL parsing by the WHATWG URL Standard: the special schemes (http, https, ws, wss, ftp, file) in
// full, other schemes as opaque hosts and paths. Used for station addresses and for resolving
// redirect targets against the address that answered.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvella::url {

struct Url {
  std::string scheme;   // lower case, without ":"
  std::string username; // percent-encoded, "" when none
  std::string password; // percent-encoded, "" when none
  // Serialized host: a lower-case ASCII domain, dotted-decimal IPv4, "[...]" IPv6, or an opaque host
  // of another scheme. nullopt when the URL has no host at all ("mailto:x"); "" for an empty host.
  std::optional<std::string> host;
  std::optional<std::uint16_t> port; // nullopt when absent or equal to the scheme's default
  // The serialized path: "/a/b" (or "" when a non-special URL has none), or the opaque path of a URL
  // such as "mailto:x" (see opaque_path).
  std::string path;
  bool opaque_path = false;
  std::optional<std::string> query;    // without "?"
  std::optional<std::string> fragment; // without "#"

  bool special() const;
  // The whole URL, serialized.
  std::string href() const;
  // "scheme://host[:port]" for http, https, ws, wss and ftp; "null" for any other (opaque) origin.
  std::string origin() const;

  bool operator==(const Url&) const = default;
};

// Parses `input` as an absolute URL, or as a reference relative to `base` when one is given.
// nullopt when the text is no URL (the standard's "failure").
std::optional<Url> parse(std::string_view input, const Url* base = nullptr);

// True when both URLs have the same tuple origin (scheme, host, port); opaque origins match nothing.
bool same_origin(const Url& a, const Url& b);

// The scheme's default port (80 for http, 443 for https, ...), nullopt for one without.
std::optional<std::uint16_t> default_port(std::string_view scheme);

} // namespace quorvella::url
