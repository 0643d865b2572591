#include "support/store_document.h"

namespace quorvella::testing {

Station sample_station(std::string id) {
  Station s;
  s.name = "站点 " + id;
  s.baseUrl = "https://relay.example.com";
  s.cookie = "session=MTc2NTAwMDAwMHxEdi1CQkFFQ180SUFBUkFCRUFBQV8tXzJ" + id;
  s.newApiUser = "1024";
  s.authMode = "login";
  s.loginUsername = "user-" + id + "@example.com";
  s.loginPassword = "pässwörd-" + id;
  s.stationType = "newapi";
  s.enabled = true;
  s.refreshIntervalSec = 300;
  s.lowBalanceThreshold = 5.5;
  s.changeThreshold = 0.25;
  s.createdAt = 1'700'000'000;
  s.updatedAt = 1'760'000'000;
  s.id = std::move(id);
  return s;
}

AppData store_sized_document(std::size_t stations, std::size_t points_per_station, std::int64_t newest_fetched_at) {
  AppData doc = default_app_data();
  doc.stations.reserve(stations);
  doc.balanceHistory.reserve(stations * points_per_station);
  for (std::size_t i = 0; i < stations; ++i) {
    Station station = sample_station("3f2b6c1e-8d4a-4b7e-9c5f-" + std::to_string(100000000000 + i));
    BalanceSnapshot snap;
    snap.stationId = station.id;
    snap.stationName = station.name;
    snap.username = "user" + std::to_string(i);
    snap.currentBalance = 321.25 + static_cast<double>(i);
    snap.historicalConsumption = 1500.125;
    snap.requestCount = 12345;
    snap.statsCount = 240;
    snap.totalQuota = 4096.5;
    snap.totalTokens = 98765432;
    snap.averageRpm = 1.25;
    snap.averageTpm = 4321.5;
    snap.quotaPerUnit = 500000;
    snap.currency = "USD";
    for (int m = 0; m < 12; ++m)
      snap.models.push_back({"model-" + std::to_string(m), 123456.0 * m, 42.0 + m, 61728.0 * m, 12.5 * m, 0.000125 * m,
                             newest_fetched_at - m});
    snap.fetchedAt = newest_fetched_at;
    snap.status = "success";
    snap.apiStationName = "Relay " + std::to_string(i);
    doc.snapshots.push_back(std::move(snap));

    for (std::size_t p = 0; p < points_per_station; ++p) {
      BalanceHistoryPoint point;
      point.stationId = station.id;
      point.currency = "USD";
      point.balance = 1234.5678 - static_cast<double>(p) * 0.0137;
      point.fetchedAt = newest_fetched_at - static_cast<std::int64_t>((points_per_station - p) * 60);
      doc.balanceHistory.push_back(std::move(point));
    }
    doc.stations.push_back(std::move(station));
  }
  return doc;
}

} // namespace quorvella::testing
