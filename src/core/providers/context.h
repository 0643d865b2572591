#pragma once
// What every provider operation is handed besides the station: where "now" comes from and how its
// HTTP client is built. Tests swap the clock and add their CA file; the program uses the defaults.
#include "core/net/http_client.h"
#include "core/time/clock.h"

namespace quorvella::providers {

struct ProviderContext {
  const time::Clock* clock = &time::system_clock();
  net::HttpClientOptions http;
};

} // namespace quorvella::providers
