#pragma once
// A station provider whose answers the test writes as functions; every call is logged ("login s1", "fetch s1"),
// in the order the calls began. Safe to call from many tasks at once.
#include "core/refresh/station_provider.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace quorvella::testing {

class ScriptedProvider final : public refresh::StationProvider {
public:
  using Login = std::function<std::expected<Station, net::StationFailure>(const Station&)>;
  using Fetch = std::function<std::expected<BalanceSnapshot, net::StationFailure>(const Station&, const AppSettings&)>;

  // By default a sign-in returns the station with cookie "fresh" and user "1", and a fetch succeeds with a
  // balance of 100.
  Login on_login = [](const Station& s) {
    Station out = s;
    out.cookie = "fresh";
    out.newApiUser = "1";
    return std::expected<Station, net::StationFailure>(out);
  };
  Fetch on_fetch = [](const Station& s, const AppSettings&) {
    return std::expected<BalanceSnapshot, net::StationFailure>(success_snapshot(s.id, 100));
  };

  static BalanceSnapshot success_snapshot(std::string station_id, double balance, std::int64_t fetched_at = 0) {
    BalanceSnapshot s;
    s.stationId = std::move(station_id);
    s.currentBalance = balance;
    s.currency = "USD";
    s.quotaPerUnit = 500000.0;
    s.fetchedAt = fetched_at;
    s.status = SnapshotStatus::success;
    return s;
  }

  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  // The log also takes the test's own marks, to show what happened between the calls.
  void mark(std::string entry) const {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(entry));
  }

  std::expected<Station, net::StationFailure> login_station(const Station& station) const override {
    mark("login " + station.id);
    return on_login(station);
  }
  std::expected<BalanceSnapshot, net::StationFailure> fetch_station_info(const Station& station,
                                                                         const AppSettings& settings) const override {
    mark("fetch " + station.id);
    return on_fetch(station, settings);
  }

private:
  mutable std::mutex mutex_;
  mutable std::vector<std::string> calls_;
};

} // namespace quorvella::testing
