// Many refreshes at once on a machine budget of two processors: 20 refresh_station calls, a refresh_all and the
// loop, all as tasks, must finish before the watchdog fires.
#include "core/refresh/refresh_commands.h"
#include "core/refresh/refresh_loop.h"
#include "engine_fixture.h"

#include <condition_variable>
#include <cstdio>
#include <future>
#include <pthread.h>
#include <sched.h>

namespace quorvella::refresh {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedProvider;

// Keeps the calling thread (and every thread it starts, which inherit the set) on two processors.
class TwoProcessors {
public:
  TwoProcessors() {
    pthread_getaffinity_np(pthread_self(), sizeof(saved_), &saved_);
    cpu_set_t two;
    CPU_ZERO(&two);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
      if (CPU_ISSET(cpu, &saved_)) {
        CPU_SET(cpu, &two);
        ++taken;
      }
    pthread_setaffinity_np(pthread_self(), sizeof(two), &two);
  }
  ~TwoProcessors() { pthread_setaffinity_np(pthread_self(), sizeof(saved_), &saved_); }

private:
  cpu_set_t saved_;
};

TEST_F(EngineTest, ConcurrentRefreshesOnTwoProcessorsFinishWithoutStarving) {
  constexpr int kStations = 10;
  constexpr int kCalls = 20;
  constexpr int kOverlap = 12; // fetches that must be under way at the same time
  std::vector<Station> stations;
  for (int i = 0; i < kStations; ++i)
    stations.push_back(make_station("s" + std::to_string(i), 50));
  use_stations(stations);
  state->app_data->lock()->settings.refreshConcurrency = 3;

  std::mutex m;
  std::condition_variable cv;
  int in_flight = 0, most = 0;
  bool overlapped = false;
  provider.on_fetch = [&](const Station& s, const AppSettings&) -> std::expected<BalanceSnapshot, net::StationFailure> {
    std::unique_lock lock(m);
    most = std::max(most, ++in_flight);
    if (in_flight >= kOverlap)
      overlapped = true;
    cv.notify_all();
    // Blocking here holds a thread: a pool with a fixed small number of threads would stall.
    cv.wait_for(lock, 20s, [&] { return overlapped; });
    --in_flight;
    return ScriptedProvider::success_snapshot(s.id, std::stoi(s.id.substr(1)) * 10.0, kNow);
  };
  testing::RecordingSleeper loop_sleeper(1);
  const auto loop = fakes.services_with({.sleeper = &loop_sleeper});
  runtime::Runtime& loop_runtime = loop->runtime;

  auto run = std::async(std::launch::async, [&] {
    TwoProcessors budget;
    const RefreshContext e = env();
    const RefreshContext loop_env{*loop, provider};
    auto loop = loop_runtime.spawn("refresh loop", [&] { refresh_loop(loop_env, *state); });
    std::vector<runtime::TaskHandle<bridge::Answer>> calls;
    for (int i = 0; i < kCalls; ++i)
      calls.push_back(runtime.spawn(
          "refresh_station", [&, i] { return refresh_station(e, *state, "s" + std::to_string(i % kStations)); }));
    auto all = runtime.spawn("refresh_all", [&] { return refresh_all(e, *state); });
    int answered = 0;
    for (auto& c : calls)
      answered += c.join().value_or(std::unexpected("task failed")).has_value();
    answered += all.join().value_or(std::unexpected("task failed")).has_value();
    (void)loop.join();
    return answered;
  });
  if (run.wait_for(60s) != std::future_status::ready) {
    std::fprintf(stderr, "watchdog: the refreshes did not finish within 60 s (starved)\n");
    std::abort();
  }
  EXPECT_EQ(run.get(), kCalls + 1);
  EXPECT_TRUE(overlapped) << "at most " << most << " fetches ran at once";

  auto data = state->app_data->lock();
  EXPECT_EQ(data->snapshots.size(), static_cast<std::size_t>(kStations)) << "one snapshot per station";
  EXPECT_EQ(data->balanceHistory.size(), static_cast<std::size_t>(kCalls + 2 * kStations));
  EXPECT_EQ(data.alerted_ids().size(), 6u) << "s0..s5 are at or below 50, each alerted once";
  auto on_disk = stored();
  ASSERT_TRUE(on_disk);
  EXPECT_EQ(on_disk->snapshots.size(), static_cast<std::size_t>(kStations));
}

} // namespace
} // namespace quorvella::refresh
