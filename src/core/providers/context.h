#pragma once
// What every provider operation is handed besides the station: where "now" comes from, how its HTTP client is
// built and where the DeepSeek sites are. A view of the program's services (services/services.h), whose clock it
// shares with the store and the tasks; tests point it at their own clock, CA file and loopback fakes.
#include "core/net/http_client.h"
#include "core/providers/deepseek_origins.h"
#include "core/time/clock.h"

namespace quorvella::providers {

struct ProviderContext {
  const time::Clock& clock;
  const net::HttpClientOptions& http;
  const DeepSeekOrigins& deepseek;
};

} // namespace quorvella::providers
