// The store's save and load on a full-sized document, next to the bare cost of writing and syncing
// the same bytes: the save's own work (copy, encipher, serialise) should cost less than its disk work.
#include "core/store/credential_text.h"
#include "core/store/credentials.h"
#include "core/store/store_file.h"
#include "platform/platform_factory.h"
#include "support/fake_platform.h"
#include "support/fixed_clock.h"
#include "support/store_document.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

namespace {

using namespace quorvella;
namespace fs = std::filesystem;

constexpr std::int64_t kNow = 1'765'000'000;

struct Fixture {
  testing::TempDir tmp;
  fs::path store = tmp.path() / "quorvella.json";
  testing::FakePlatform platform;
  testing::FixedClock clock = testing::FixedClock::at_unix_secs(kNow);
  store::CredentialKeyCache credential_keys;
  store::StoreContext context{platform::real_file_system(), platform, clock, credential_keys};
  AppData doc = testing::store_sized_document(50, 3000, kNow);
  store::StoreSession session;
};

void BM_SaveAppData(benchmark::State& state) {
  Fixture f;
  if (!store::save_app_data(f.context, f.store, f.doc, f.session))
    state.SkipWithError("first save failed");
  for (auto _ : state) {
    if (!store::save_app_data(f.context, f.store, f.doc, f.session))
      state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(f.store)));
}

void BM_LoadAppData(benchmark::State& state) {
  Fixture f;
  if (!store::save_app_data(f.context, f.store, f.doc, f.session))
    state.SkipWithError("save failed");
  for (auto _ : state) {
    auto loaded = store::load_app_data(f.context, f.store);
    if (!loaded || loaded->notice)
      state.SkipWithError("load failed");
    benchmark::DoNotOptimize(loaded);
  }
}

// The disk work alone: the save writes and syncs the new file, syncs the folder, copies the old store
// to backup 1 and renames; here only the new file is written, synced and renamed into place.
void BM_WriteAndSyncSameBytes(benchmark::State& state) {
  Fixture f;
  auto& files = platform::real_file_system();
  const std::string bytes = write_store_json(f.doc);
  const fs::path tmp = f.tmp.path() / "plain.tmp";
  for (auto _ : state) {
    if (!files.write_file(tmp, bytes, system::CreateMode::exclusive) || !files.sync_directory(f.tmp.path()) ||
        !files.rename(tmp, f.store) || !files.sync_directory(f.tmp.path()))
      state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// The save's own work without any file: deep copy, encipher the 200 credentials (key derivation
// included), serialise in pieces as the save does, into a sink that drops them.
void BM_SaveOwnWork(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    AppData copy = f.doc;
    if (!store::encrypt_station_credentials(copy.stations, f.context, f.tmp.path()))
      state.SkipWithError("encipher");
    write_store_json(copy, [](std::string& piece) { benchmark::DoNotOptimize(piece.data()); });
  }
}

// The parts of that work, to see where it goes.
void BM_Copy(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    AppData copy = f.doc;
    benchmark::DoNotOptimize(copy);
  }
}

void BM_DeriveKey(benchmark::State& state) {
  store::Salt salt{};
  for (auto _ : state)
    benchmark::DoNotOptimize(store::derive_credential_key("4f9a1c2e-7b3d-4e8f", salt));
}

void BM_EncipherFieldsWithKey(benchmark::State& state) {
  Fixture f;
  const store::CredentialKey key = store::derive_credential_key("4f9a1c2e-7b3d-4e8f", store::Salt{});
  for (auto _ : state) {
    for (const auto& s : f.doc.stations) {
      for (const std::string* field : {&s.cookie, &s.newApiUser, &s.loginUsername, &s.loginPassword})
        benchmark::DoNotOptimize(store::encrypt_credential_text(*field, key));
    }
  }
}

void BM_Serialise(benchmark::State& state) {
  Fixture f;
  for (auto _ : state)
    benchmark::DoNotOptimize(write_store_json(f.doc));
}

BENCHMARK(BM_SaveAppData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAppData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAndSyncSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOwnWork)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeriveKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncipherFieldsWithKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Serialise)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
