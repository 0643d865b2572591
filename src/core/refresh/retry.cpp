#include "core/refresh/retry.h"

#include "core/net/retry_after.h"
#include "core/providers/session_rules.h"
#include "core/refresh/failure_snapshot.h"

namespace quorvella::refresh {
namespace {

// The station a refresh works with: the input, or once signed in the station the sign-in returned, which the later
// attempts keep, since a station limits sign-ins per address and each counts.
struct Session {
  Station station;
  bool signed_in = false;
};

std::expected<void, net::StationFailure> sign_in(const StationProvider& provider, Session& session) {
  auto signed_in = provider.login_station(session.station);
  if (!signed_in)
    return std::unexpected(std::move(signed_in.error()));
  session.station = std::move(*signed_in);
  session.signed_in = true;
  return {};
}

// A session the station refuses right after this refresh's sign-in gave it: another sign-in would fare no better.
net::StationFailure after_sign_in(net::StationFailure failure) {
  if (net::asks_fresh_sign_in(failure.kind))
    failure.kind = net::FailureKind::session_refused_after_sign_in;
  return failure;
}

std::expected<BalanceSnapshot, net::StationFailure> attempt(const StationProvider& provider, Session& session,
                                                            const AppSettings& settings) {
  if (!session.signed_in && providers::station_needs_login(session.station)) {
    if (auto done = sign_in(provider, session); !done)
      return std::unexpected(std::move(done.error()));
  }
  auto fetched = provider.fetch_station_info(session.station, settings);
  if (fetched)
    return fetched;
  if (!providers::is_auth_failure(session.station, fetched.error()))
    return fetched;
  if (session.signed_in)
    return std::unexpected(after_sign_in(std::move(fetched.error())));
  if (auto done = sign_in(provider, session); !done)
    return std::unexpected(std::move(done.error()));
  auto refetched = provider.fetch_station_info(session.station, settings);
  if (!refetched)
    return std::unexpected(after_sign_in(std::move(refetched.error())));
  return refetched;
}

// The Retry-After the station sent with a failure whose kind it holds, read at `now`.
std::optional<std::chrono::system_clock::time_point> hold_of(const net::StationFailure& failure,
                                                             std::chrono::system_clock::time_point now) {
  if (!net::held_by_retry_after(failure.kind))
    return std::nullopt;
  return net::retry_after_until(failure.retry_after, now);
}

} // namespace

RefreshResult refresh_station_with_retry(const StationProvider& provider, const runtime::Runtime& runtime,
                                         const system::Platform& platform, const Station& station,
                                         const AppSettings& settings) {
  static_assert(kRefreshAttempts > 0);
  Session session{station};
  for (int n = 0;; ++n) {
    auto result = attempt(provider, session, settings);
    if (result)
      return {std::move(session.station), std::move(*result)};
    if (net::ends_attempts(result.error().kind) || n + 1 == kRefreshAttempts) {
      net::StationFailure last = std::move(result.error());
      last.held_until = hold_of(last, runtime.clock().now());
      if (last.held_until)
        last.held_until_utc_offset = platform.local_utc_offset(*last.held_until);
      return {station, build_failure_snapshot(station, last, runtime.clock()), last.held_until};
    }
    runtime.sleep_for(kRetryPause);
  }
}

} // namespace quorvella::refresh
