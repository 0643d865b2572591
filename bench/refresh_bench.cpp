// A refresh pass over N = 50 NewAPI stations with concurrency c = 10, each reply of the loopback fake coming after
// L = 50 ms. The pass cannot beat the network bound ceil(N / c) x 3 requests x L; on top of it come the saves of the
// merges (one after another under the data lock; results that come in together share one). The benchmark also times
// one save alone on the same document, five times before each pass, and reports:
//   pass_ms        median wall time of one pass
//   network_ms     ceil(N / c) x 3 x L
//   save_ms        median time of one save alone
//   vs_network     pass_ms / network_ms   (goal: at most 1.5)
//   idle_cpu_pct   process CPU time over 2 s of wall time after a pass, with the runtime and the fake idle
#include "core/app/app_state.h"
#include "core/refresh/refresh_stations.h"
#include "core/runtime/sleeper.h"
#include "core/services/services.h"
#include "platform/platform_factory.h"
#include "support/fake_newapi.h"
#include "support/fake_platform.h"
#include "support/fake_station.h"
#include "support/headless_shell.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <iostream>
#include <thread>

namespace quorvella {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kStations = 50;
constexpr int kConcurrency = 10;
constexpr int kRequestsPerFetch = 3;
constexpr auto kLatency = 50ms;

double median(std::vector<double> v) {
  std::ranges::sort(v);
  return v[v.size() / 2];
}

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double process_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

std::string envelope(const char* data) {
  return std::string(R"({"success":true,"message":"","data":)") + data + "}";
}

void BM_RefreshPass(benchmark::State& state) {
  testing::FakeStation fake;
  fake.route("GET", "/api/user/self",
             testing::FakeReply::json(envelope(testing::FakeNewApiStation::default_user_data)).delay_headers(kLatency));
  fake.route(
      "GET", "/api/status",
      testing::FakeReply::json(envelope(testing::FakeNewApiStation::default_status_data)).delay_headers(kLatency));
  fake.route(
      "GET", "/api/data/self",
      testing::FakeReply::json(envelope(testing::FakeNewApiStation::default_usage_data)).delay_headers(kLatency));

  testing::TempDir dir;
  testing::FakePlatform platform;
  testing::HeadlessShell shell;
  app::StateRegistry registry;
  services::Services services{{.clock = time::system_clock(),
                               .sleeper = runtime::real_sleeper(),
                               .task_err = std::cerr,
                               .files = platform::real_file_system(),
                               .platform = platform,
                               .shell = shell,
                               .registry = registry}};
  const store::StoreContext store = services::store_context(services);
  AppData data = default_app_data();
  data.settings.refreshConcurrency = kConcurrency;
  for (int i = 0; i < kStations; ++i) {
    Station s;
    s.id = "station-" + std::to_string(i);
    s.name = "Station " + std::to_string(i);
    s.baseUrl = fake.origin();
    s.stationType = StationType::newapi;
    s.authMode = AuthMode::manual;
    s.cookie = "session=bench";
    s.newApiUser = "7";
    s.enabled = true;
    data.stations.push_back(s);
  }
  auto app_state = app::make_app_state(dir.path() / "quorvella.json", std::move(data), std::nullopt, {});
  const refresh::NetworkProvider provider{services::provider_context(services)};
  const refresh::RefreshContext env{services, provider};

  auto pass = [&] {
    std::vector<Station> stations;
    AppSettings settings;
    {
      auto d = app_state->app_data->lock();
      stations = d->stations;
      settings = d->settings;
    }
    shell.journal.clear();
    return refresh::refresh_stations(env, *app_state, stations, settings, false);
  };
  if (auto warm = pass(); !warm) { // also writes the key file and fills the snapshots and history
    state.SkipWithError(warm.error().c_str());
    return;
  }

  // One save alone, taken five times before each pass, so that the reference shares the pass's moment on a
  // machine (and a disk) whose speed changes.
  std::vector<double> saves;
  auto time_saves = [&] {
    for (int i = 0; i < 5; ++i) {
      auto d = app_state->app_data->lock();
      const auto t0 = Clock::now();
      if (!d.save(store, app_state->store_path))
        return false;
      saves.push_back(ms_since(t0));
    }
    return true;
  };

  std::vector<double> passes;
  for (auto _ : state) {
    state.PauseTiming();
    const bool saved = time_saves();
    state.ResumeTiming();
    if (!saved) {
      state.SkipWithError("save failed");
      return;
    }
    const auto t0 = Clock::now();
    auto done = pass();
    passes.push_back(ms_since(t0));
    if (!done) {
      state.SkipWithError(done.error().c_str());
      return;
    }
  }

  const double cpu0 = process_cpu_ms();
  const auto idle0 = Clock::now();
  std::this_thread::sleep_for(2s);
  const double idle_cpu_pct = (process_cpu_ms() - cpu0) / ms_since(idle0) * 100.0;

  const double network_ms = static_cast<double>((kStations + kConcurrency - 1) / kConcurrency * kRequestsPerFetch) *
                            std::chrono::duration<double, std::milli>(kLatency).count();
  const double pass_ms = median(passes);
  state.counters["pass_ms"] = pass_ms;
  state.counters["network_ms"] = network_ms;
  state.counters["save_ms"] = median(saves);
  state.counters["vs_network"] = pass_ms / network_ms;
  state.counters["idle_cpu_pct"] = idle_cpu_pct;
}
BENCHMARK(BM_RefreshPass)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvella

BENCHMARK_MAIN();
