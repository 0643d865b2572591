// One NewAPI and one Sub2API fetch against the loopback fakes, one thread: each fetch builds its
// client, sends its requests one after another and builds the snapshot. The counter reports
// requests per second (3 per NewAPI fetch, 4 per Sub2API fetch).
#include "core/net/http_client.h"
#include "core/providers/deepseek_origins.h"
#include "core/providers/newapi.h"
#include "core/providers/sub2api.h"
#include "core/time/clock.h"
#include "support/fake_newapi.h"
#include "support/fake_sub2api.h"

#include <benchmark/benchmark.h>

namespace quorvella {
namespace {

template <class Fetch> void run(benchmark::State& state, const Station& station, int requests, Fetch fetch) {
  const net::HttpClientOptions http;
  const providers::DeepSeekOrigins deepseek = providers::shipped_deepseek_origins();
  const providers::ProviderContext context{time::system_clock(), http, deepseek};
  const AppSettings settings;
  for (auto _ : state) {
    auto snapshot = fetch(context, station, settings);
    if (!snapshot) {
      state.SkipWithError(snapshot.error().detail.c_str());
      break;
    }
    benchmark::DoNotOptimize(snapshot->models.data());
  }
  state.counters["requests_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations() * requests), benchmark::Counter::kIsRate);
}

void BM_NewApiFetch(benchmark::State& state) {
  testing::FakeNewApiStation fake;
  Station station;
  station.baseUrl = fake.origin();
  station.cookie = fake.session_cookie();
  station.newApiUser = std::string("7"); // a literal here trips a false -Wrestrict of GCC 12
  run(state, station, 3, providers::fetch_newapi_info);
}
BENCHMARK(BM_NewApiFetch)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_Sub2ApiFetch(benchmark::State& state) {
  testing::FakeSub2ApiStation fake;
  Station station;
  station.baseUrl = fake.origin();
  station.cookie = fake.token();
  run(state, station, 4, providers::fetch_sub2api_info);
}
BENCHMARK(BM_Sub2ApiFetch)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorvella

BENCHMARK_MAIN();
