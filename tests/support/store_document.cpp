/*
 * Builds store data for tests: one filled-in station, or a whole document of a chosen size. The
 * document takes each station from sample_station under a random id, then adds one snapshot and a
 * run of history points that share that id. The random values come from one generator, so adding
 * or reordering draws changes the values after them.
 */
#include "support/store_document.h"

#include <random>

namespace quorvella::testing {
namespace {

std::string uuid_like(std::mt19937_64& rng) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string s = "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx";
  // The dashes and the 4 stay in place; just the x and y positions draw from the generator.
  for (char& c : s)
    if (c == 'x' || c == 'y')
      c = hex[rng() % 16];
  return s;
}

} // namespace

Station sample_station(std::string id) {
  Station s;
  s.name = "站点 " + id;
  s.baseUrl = "https://relay.example.com";
  s.cookie = "session=MTc2NTAwMDAwMHxEdi1CQkFFQ180SUFBUkFCRUFBQV8tXzJ" + id;
  s.newApiUser = "1024";
  s.authMode = AuthMode::login;
  s.loginUsername = "user-" + id + "@example.com";
  s.loginPassword = "pässwörd-" + id;
  s.stationType = StationType::newapi;
  s.enabled = true;
  s.refreshIntervalSec = 300;
  s.lowBalanceThreshold = 5.5;
  s.changeThreshold = 0.25;
  s.createdAt = 1'700'000'000;
  s.updatedAt = 1'760'000'000;
  // Moved last, because the fields above still read `id`.
  s.id = std::move(id);
  return s;
}

AppData store_sized_document(std::size_t stations, std::size_t points_per_station, std::int64_t newest_fetched_at) {
  // Fixed seed: every run measures the same document, with amounts of full precision like real ones.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> money(0, 500);
  AppData doc = default_app_data();
  doc.stations.reserve(stations);
  doc.snapshots.reserve(stations);
  doc.balanceHistory.reserve(stations * points_per_station);
  for (std::size_t i = 0; i < stations; ++i) {
    Station station = sample_station(uuid_like(rng));
    station.name = "中转站 " + std::to_string(i);
    station.baseUrl = "https://relay" + std::to_string(i) + ".example.com";
    // Stations 0, 3, 6 and so on get sub2api, the rest newapi, so a document of two or more
    // stations holds both.
    station.stationType = json::Named<StationType>(i % 3 == 0 ? "sub2api" : "newapi");

    BalanceSnapshot snap;
    snap.stationId = station.id;
    snap.stationName = station.name;
    snap.username = "user" + std::to_string(i);
    snap.currentBalance = money(rng);
    snap.historicalConsumption = money(rng);
    snap.requestCount = 12345;
    snap.statsCount = 240;
    snap.totalQuota = money(rng);
    snap.totalTokens = 98765432;
    snap.averageRpm = 1.25;
    snap.averageTpm = 4321.5;
    snap.quotaPerUnit = 500000;
    snap.currency = "USD";
    for (int m = 0; m < 12; ++m)
      snap.models.push_back({"model-" + std::to_string(m), 123456.0 * m, 42.0 + m, 61728.0 * m, money(rng),
                             money(rng) / 1e6, newest_fetched_at - m});
    snap.fetchedAt = newest_fetched_at;
    snap.status = SnapshotStatus::success;
    snap.apiStationName = "Relay " + std::to_string(i);
    doc.snapshots.push_back(std::move(snap));

    // Oldest first, a minute apart: with 240 points the first lies 14400 seconds before
    // newest_fetched_at and the last 60 seconds before it, so the snapshot is newer than its whole
    // history.
    for (std::size_t p = 0; p < points_per_station; ++p)
      doc.balanceHistory.push_back({station.id, "USD", money(rng),
                                    newest_fetched_at - static_cast<std::int64_t>((points_per_station - p) * 60)});
    // Moved only now, since the history points copy station.id.
    doc.stations.push_back(std::move(station));
  }
  return doc;
}

} // namespace quorvella::testing
