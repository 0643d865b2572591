/*
 * Chooses the stations a pass covers and repeats such passes on a background task. The loop and
 * the user's command meet in `refresh_enabled_stations`, where only the loop's passes leave out
 * held stations. The data lock is taken just for short copies, so neither requests nor the pause
 * between passes block other users of the data.
 */
#include "core/refresh/refresh_loop.h"

#include "core/refresh/refresh_stations.h"

#include <algorithm>
#include <limits>

namespace quorvella::refresh {

std::vector<Station> enabled_stations(const std::vector<Station>& stations) {
  std::vector<Station> out;
  std::ranges::copy_if(stations, std::back_inserter(out), &Station::enabled);
  return out;
}

std::chrono::milliseconds refresh_pause(std::uint64_t interval_secs) {
  // The largest number of whole seconds that still fits when converted to milliseconds on return.
  constexpr std::uint64_t kLongest = std::numeric_limits<std::chrono::milliseconds::rep>::max() / 1000;
  // An interval of 0 or 10 gives 15 seconds, 60 stays 60, and a huge value stops at `kLongest`
  // instead of overflowing.
  const auto secs = std::clamp<std::uint64_t>(interval_secs, 15, kLongest);
  return std::chrono::seconds(static_cast<std::chrono::seconds::rep>(secs));
}

std::expected<void, std::string> refresh_enabled_stations(const RefreshContext& env, app::AppState& state,
                                                          Asked asked) {
  std::vector<Station> stations;
  AppSettings settings;
  {
    auto data = state.app_data->lock();
    stations = enabled_stations(data->stations);
    settings = data->settings;
  }
  if (asked == Asked::automatically) {
    // Read once, so every station is judged against the same moment.
    const auto now = env.runtime.clock().now();
    std::erase_if(stations, [&](const Station& s) { return state.refresh_holds.held(s.id, now); });
  }
  return refresh_stations(env, state, stations, settings, false);
}

void refresh_pass(const RefreshContext& env, app::AppState& state) {
  (void)refresh_enabled_stations(env, state, Asked::automatically); // the next pass comes after the usual pause
}

void refresh_loop(const RefreshContext& env, app::AppState& state) {
  for (;;) {
    refresh_pass(env, state);
    std::uint64_t interval = 0;
    {
      // An interval changed during the pass applies to the pause that follows; one changed during
      // the pause is first read after the next pass.
      auto data = state.app_data->lock();
      interval = data->settings.globalRefreshIntervalSec;
    }
    env.runtime.sleep_for(refresh_pause(interval));
  }
}

// The task owns a share of `state`, which keeps it alive for as long as the loop runs.
void start_refresh_loop(const RefreshContext& env, std::shared_ptr<app::AppState> state) {
  (void)env.runtime.spawn("refresh loop", [env, state = std::move(state)] { refresh_loop(env, *state); });
}

} // namespace quorvella::refresh
