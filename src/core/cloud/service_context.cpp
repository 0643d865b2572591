#include "core/cloud/service_context.h"

#include "core/system/machine_id.h"

namespace quorvella::cloud {

std::string ServiceContext::machine_uuid() const {
  if (platform == nullptr)
    return {};
  auto id = system::read_machine_id(*platform);
  return id ? std::move(*id) : std::string();
}

std::expected<net::HttpClient, std::string> ServiceContext::client(std::chrono::milliseconds timeout) const {
  net::HttpClientOptions options;
  options.total_timeout = timeout;
  options.extra_ca_file = extra_ca_file;
  // The maker's service is no station: a move of its address is followed like any redirect.
  options.stops_where_moved = false;
  auto client = net::build_http_client(options);
  if (!client)
    return std::unexpected(std::move(client.error().detail));
  return std::move(*client);
}

} // namespace quorvella::cloud
