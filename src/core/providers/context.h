#pragma once
// What every provider operation is handed besides the station: where "now" comes from and how its
// HTTP client is built, and where the DeepSeek sites are. Tests swap the clock, add their CA file and point
// the DeepSeek origins at loopback fakes; the program uses the defaults.
#include "core/net/http_client.h"
#include "core/providers/deepseek_origins.h"
#include "core/time/clock.h"

namespace quorvella::providers {

struct ProviderContext {
  const time::Clock* clock = &time::system_clock();
  net::HttpClientOptions http;
  // Fixed when the program is built; nothing read at run time replaces them.
  DeepSeekOrigins deepseek = shipped_deepseek_origins();
};

} // namespace quorvella::providers
