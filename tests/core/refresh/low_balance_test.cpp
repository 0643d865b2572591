/*
 * Pins how one snapshot is judged against its station's threshold, how the resulting alerts are
 * named and sorted, and the JSON they are sent as. The tests call the functions directly on values
 * built in place, so no store, lock or event is involved.
 */
#include "core/refresh/low_balance.h"
#include "support/scripted_provider.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace quorvella::refresh {
namespace {

using testing::ScriptedProvider;

TEST(CheckLowBalance, AlertsAtOrBelowTheThresholdForFiniteSuccesses) {
  struct Case {
    const char* name;
    double balance;
    double threshold;
    const char* status;
    bool alerts;
  };
  // Minus infinity is below any finite threshold, yet must not alert: the balance has to be finite
  // before it is compared.
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"equal to the threshold", 5, 5, "success", true},
      {"a hundredth above", 5.01, 5, "success", false},
      {"zero threshold, zero balance", 0, 0, "success", true},
      {"negative below a zero threshold", -1, 0, "success", true},
      {"failed never alerts", 0, 10, "failed", false},
      {"not a number", std::nan(""), 10, "success", false},
      {"minus infinity", -inf, 10, "success", false},
  };
  for (const auto& c : cases) {
    Station s;
    s.id = "s1";
    s.name = "stored";
    s.lowBalanceThreshold = c.threshold;
    auto snap = ScriptedProvider::success_snapshot("s1", c.balance);
    snap.status = json::Named<SnapshotStatus>(c.status);
    EXPECT_EQ(check_low_balance(s, snap).has_value(), c.alerts) << c.name;
  }
}

TEST(CheckLowBalance, NamesTheRowAfterTheReportedNameUnlessItIsBlank) {
  Station s;
  s.id = "s1";
  s.name = "stored";
  s.lowBalanceThreshold = 5;
  auto snap = ScriptedProvider::success_snapshot("s1", 1);
  snap.currency = "CNY";
  snap.apiStationName = "reported";
  EXPECT_EQ(check_low_balance(s, snap), (LowBalanceAlert{"s1", "reported", 1, 5, "CNY"}));
  snap.apiStationName = " \t";
  // A space and a tab count as blank, so the stored name is used.
  EXPECT_EQ(check_low_balance(s, snap)->stationName, "stored");
}

// Plain < treats 0.0 and -0.0 as equal, and a stable sort would then leave d before e. The
// expected order needs a comparison that tells them apart, while b and c, both 1, keep their input
// order.
TEST(SortLowBalanceAlerts, AscendingStableWithNegativeZeroFirst) {
  std::vector<LowBalanceAlert> alerts{
      {"a", "", 5, 0, ""}, {"b", "", 1, 0, ""}, {"c", "", 1, 0, ""}, {"d", "", 0.0, 0, ""}, {"e", "", -0.0, 0, ""}};
  sort_low_balance_alerts(alerts);
  std::vector<std::string> order;
  for (auto& a : alerts)
    order.push_back(a.stationId);
  EXPECT_EQ(order, (std::vector<std::string>{"e", "d", "b", "c", "a"}));
}

// The whole-number threshold 2 is written as 2.0, and the station name stays unescaped.
TEST(LowBalanceAlertPayload, IsWrittenCompactInKeyOrder) {
  LowBalanceAlertPayload payload{{{"s1", "站", 1.5, 2, "USD"}}, 1};
  EXPECT_EQ(
      json::write(payload, json::Form::answer),
      R"({"items":[{"stationId":"s1","stationName":"站","currentBalance":1.5,"threshold":2.0,"currency":"USD"}],"totalCount":1})");
}

} // namespace
} // namespace quorvella::refresh
