/*
 * Checks that a gateway failure becomes a failed snapshot holding the station's identity, the
 * clock's time and a sentence for the user.
 */
#include "core/refresh/failure_snapshot.h"
#include "support/fixed_clock.h"

#include <gtest/gtest.h>

namespace quorvella::refresh {
namespace {

TEST(BuildFailureSnapshot, CarriesTheUserMessageAndNoFigures) {
  Station station;
  station.id = "s1";
  station.name = "站一";
  station.cookie = "secret";
  auto clock = testing::FixedClock::at_unix_secs(1'800'000'000);
  BalanceSnapshot expected;
  expected.stationId = "s1";
  expected.stationName = "站一";
  expected.quotaPerUnit = 500000.0;
  expected.currency = "USD";
  expected.fetchedAt = 1'800'000'000;
  expected.status = SnapshotStatus::failed;
  expected.errorMessage = "站点服务异常，请稍后重试";
  net::StationFailure bad_gateway = net::failure_of(net::FailureKind::service_error, "HTTP 502 Bad Gateway\nbody");
  bad_gateway.status = 502;
  // Comparing whole snapshots also pins the fields left at their defaults, and keeps the raw HTTP
  // 502 text out of errorMessage.
  EXPECT_EQ(build_failure_snapshot(station, bad_gateway, clock), expected);
}

} // namespace
} // namespace quorvella::refresh
