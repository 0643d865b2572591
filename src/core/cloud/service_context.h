#pragma once
// What every request to the maker's service is handed: where the service is, where the machine identifier
// comes from, and the bound of each exchange. The program uses the defaults; tests point the origin at a
// loopback fake and shorten the bounds, so that no test waits for real seconds.
#include "core/context/app_config.h"
#include "core/net/http_client.h"
#include "core/system/platform.h"
#include "origins/outside_origins.h"

#include <chrono>
#include <expected>
#include <string>
#include <string_view>

namespace quorvella::cloud {

// The client identity every request carries: the program's own version and the platform name the service
// knows the desktop program by.
inline constexpr std::string_view client_version = context::app_version;
inline constexpr std::string_view client_source = "windows";

// Each bounds one exchange as a whole: connecting, sending and reading the entire reply body.
struct ServiceTimeouts {
  std::chrono::milliseconds version_check{3'000};
  std::chrono::milliseconds reminder{8'000}; // the fetch and the read report
  std::chrono::milliseconds detection{10'000};
  std::chrono::milliseconds probe{8'000}; // each request of the station probes
};

struct ServiceContext {
  const system::Platform* platform = nullptr; // reads the machine identifier; none sends ""
  std::string origin = std::string(origins::outside_origins().service);
  ServiceTimeouts timeouts;
  std::string extra_ca_file; // further trusted roots, set by tests only

  // The machine identifier as sent: the platform's text unchanged, or "" when it can't be read.
  std::string machine_uuid() const;
  // A new client for one exchange of at most `timeout`.
  std::expected<net::HttpClient, std::string> client(std::chrono::milliseconds timeout) const;
};

} // namespace quorvella::cloud
