// Reading and writing a store-sized document: our typed reader and pretty writer against a DOM
// library's parse and dump(2) of the same text.
#include "core/model/app_data.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

namespace {

using namespace quorvella;

std::string uuid_like(std::mt19937_64& rng) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string s = "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx";
  for (char& c : s)
    if (c == 'x' || c == 'y')
      c = hex[rng() % 16];
  return s;
}

// 50 stations, each with a snapshot of 12 model rows and 3,000 history points.
AppData store_sized_data() {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> money(0, 500);
  AppData data = default_app_data();
  for (int i = 0; i < 50; ++i) {
    Station s;
    s.id = uuid_like(rng);
    s.name = "中转站 " + std::to_string(i);
    s.baseUrl = "https://relay" + std::to_string(i) + ".example.com";
    s.cookie = "ENC:v2:" + std::string(60, 'A');
    s.newApiUser = "ENC:v2:" + std::string(40, 'B');
    s.authMode = "login";
    s.loginUsername = "ENC:v2:" + std::string(40, 'C');
    s.loginPassword = "ENC:v2:" + std::string(40, 'D');
    s.stationType = i % 3 == 0 ? "sub2api" : "newapi";
    s.enabled = true;
    s.refreshIntervalSec = 300;
    s.lowBalanceThreshold = 5;
    s.changeThreshold = 0.5;
    s.createdAt = 1700000000 + i;
    s.updatedAt = 1700000500 + i;
    data.stations.push_back(s);

    BalanceSnapshot snap;
    snap.stationId = s.id;
    snap.stationName = s.name;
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
                             money(rng) / 1e6, 1700000000 + m});
    snap.fetchedAt = 1700001000;
    snap.status = "success";
    snap.apiStationName = "Relay " + std::to_string(i);
    data.snapshots.push_back(snap);

    for (int k = 0; k < 3000; ++k)
      data.balanceHistory.push_back({s.id, "USD", money(rng), 1700000000 + 300 * k});
  }
  return data;
}

const AppData& data() {
  static const AppData d = store_sized_data();
  return d;
}

const std::string& store_text() {
  static const std::string text = write_store_json(data());
  return text;
}

void BM_read_store_ours(benchmark::State& state) {
  const std::string& text = store_text();
  for (auto _ : state) {
    auto r = deserialize_app_data(text);
    if (!r)
      state.SkipWithError(r.error().c_str());
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_read_store_nlohmann(benchmark::State& state) {
  const std::string& text = store_text();
  for (auto _ : state) {
    auto j = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(j);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_write_store_ours(benchmark::State& state) {
  const std::string& text = store_text();
  for (auto _ : state) {
    auto out = write_store_json(data());
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_write_store_nlohmann(benchmark::State& state) {
  const std::string& text = store_text();
  const auto j = nlohmann::json::parse(text);
  for (auto _ : state) {
    auto out = j.dump(2);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_read_store_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_read_store_nlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_write_store_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_write_store_nlohmann)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
