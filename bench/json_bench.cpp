// Reading and writing a store-sized document: our typed reader and pretty writer against a DOM
// library's parse and dump(2) of the same text.
#include "core/model/app_data.h"
#include "support/store_document.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using namespace quorvella;

// 50 stations, each with a snapshot of 12 model rows and 3,000 history points (shared with the store
// benchmark).
const AppData& data() {
  static const AppData d = testing::store_sized_document();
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

// The writer alone, as the store file gets it: pieces handed to a sink that only counts them. The gap to
// BM_write_store_ours is the cost of holding the whole text in one string.
void BM_write_store_ours_pieces(benchmark::State& state) {
  const std::string& text = store_text();
  for (auto _ : state) {
    std::size_t bytes = 0;
    write_store_json(data(), [&bytes](std::string& piece) { bytes += piece.size(); });
    benchmark::DoNotOptimize(bytes);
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

// Each runs for at least two seconds even by default: a run of one or two iterations mostly measures the
// first touch of fresh memory, not the reader or writer.
constexpr double kMinSeconds = 2.0;
BENCHMARK(BM_read_store_ours)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_read_store_nlohmann)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_write_store_ours)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_write_store_ours_pieces)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_write_store_nlohmann)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);

} // namespace

BENCHMARK_MAIN();
