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
  return net::build_http_client(options);
}

} // namespace quorvella::cloud
