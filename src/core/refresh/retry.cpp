#include "core/refresh/retry.h"

#include "core/net/reply_reading.h"
#include "core/providers/lasting_refusals.h"
#include "core/providers/session_rules.h"
#include "core/refresh/user_message.h"
#include "core/text/fill.h"

namespace quorvella::refresh {
namespace {

// One attempt from the input station: its result, or the attempt's error text.
std::expected<RefreshResult, std::string> attempt(const StationProvider& provider, const Station& input,
                                                  const AppSettings& settings) {
  Station working = input;
  if (providers::station_needs_login(input)) {
    auto signed_in = provider.login_station(input);
    if (!signed_in)
      return std::unexpected(signed_in.error());
    working = std::move(*signed_in);
  }
  auto fetched = provider.fetch_station_info(working, settings);
  if (fetched)
    return RefreshResult{std::move(working), std::move(*fetched)};
  if (!providers::lasting_refusal_in(fetched.error()).empty() || !providers::is_auth_failure(working, fetched.error()))
    return std::unexpected(fetched.error());
  auto again = provider.login_station(working);
  if (!again)
    return std::unexpected(again.error());
  auto refetched = provider.fetch_station_info(*again, settings);
  if (!refetched)
    return std::unexpected(refetched.error());
  return RefreshResult{std::move(*again), std::move(*refetched)};
}

} // namespace

RefreshResult refresh_station_with_retry(const StationProvider& provider, const runtime::Runtime& runtime,
                                         const Station& station, const AppSettings& settings) {
  std::string last_error = "未知错误";
  for (int n = 0; n < kRefreshAttempts; ++n) {
    auto result = attempt(provider, station, settings);
    if (result)
      return std::move(*result);
    last_error = std::move(result.error());
    // Neither another attempt nor another sign-in mends these, and each would ask the station again.
    if (const std::string_view refusal = providers::lasting_refusal_in(last_error); !refusal.empty())
      return {station, build_failure_snapshot(station, std::string(refusal), runtime.clock())};
    // A station that limits sign-ins counts every one against the address, this refresh's too.
    if (net::is_login_status_message(last_error, 429))
      return {station, build_failure_snapshot(station, status_sentence(429), runtime.clock())};
    if (n + 1 < kRefreshAttempts)
      runtime.sleep_for(kRetryPause);
  }
  const std::string message = text::fill("获取站点信息失败，已自动重试{}次：{}", {"2", last_error});
  return {station, build_failure_snapshot(station, message, runtime.clock())};
}

} // namespace quorvella::refresh
