// The views the program hands its parts, made from one bundle of services as the program makes them: a test clock
// set on the bundle reaches the store, the providers and the tasks alike.
#include "core/commands/command_context.h"
#include "core/refresh/retry.h"
#include "core/refresh/station_provider.h"
#include "core/services/services.h"
#include "core/store/store_file.h"
#include "support/fake_newapi.h"
#include "support/fake_services.h"
#include "support/scripted_provider.h"
#include "support/store_document.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace quorvella::services {
namespace {

constexpr std::int64_t kNow = 1'800'000'000; // 2027-01-15 08:00:00 UTC

// FakeServices has already built the bundle when the clock is set, so a part that took its own
// copy of the time at construction would stamp another value. The provider and the command context
// come from that same bundle, and the cases reach them through env.
TEST(Services, TheStoreTheProvidersAndTheTasksReadTheBundlesOneClock) {
  testing::FakeServices fakes;
  fakes.clock.set_unix_secs(kNow); // swapped after the bundle was built
  const refresh::NetworkProvider network(provider_context(fakes.services));
  const commands::CommandContext env(fakes.services, network, {});
  testing::TempDir dir;
  testing::FakeNewApiStation newapi;

  Station station = testing::sample_station("s1");
  station.stationType = StationType::newapi;
  station.authMode = AuthMode::manual;
  station.baseUrl = newapi.origin();
  station.cookie = newapi.session_cookie();
  station.newApiUser = "7";

  struct Case {
    const char* part;
    // A stamp is text so that one loop can compare both seconds and a file name. The lambdas
    // capture by reference and run in the loop below, while station, env and dir are still alive.
    std::function<std::string()> stamp; // what the part wrote down as "now"
    std::string expected;
  };
  const Case cases[] = {
      {"a station's fetch",
       [&] {
         // On failure the error's detail is returned in place of the stamp, so the failed
         // expectation prints why the fetch failed.
         auto snapshot = env.refresh.provider.fetch_station_info(station, {});
         return snapshot ? std::to_string(snapshot->fetchedAt) : snapshot.error().detail;
       },
       std::to_string(kNow)},
      {"a refresh task that failed every attempt",
       [&] {
         // Even when the attempts are used up the task hands back a snapshot, and its fetchedAt
         // has to come from the bundle's clock.
         testing::ScriptedProvider failing;
         failing.on_fetch = [](const Station&, const AppSettings&) {
           return std::expected<BalanceSnapshot, net::StationFailure>(
               std::unexpected(net::failure_of(net::FailureKind::network)));
         };
         return std::to_string(
             refresh::refresh_station_with_retry(failing, env.refresh.runtime, env.refresh.store.platform, station, {})
                 .snapshot.fetchedAt);
       },
       std::to_string(kNow)},
      {"the store keeping a damaged file aside",
       [&] {
         const auto path = dir.path() / "quorvella.json";
         // A lone brace is not a whole JSON document. The temporary stream closes at the end of
         // the statement, so the byte is on disk before the load opens the file. The load itself
         // must still succeed, and the copy's name holds kNow in UTC.
         std::ofstream(path) << "{";
         auto loaded = store::load_app_data(env.refresh.store, path);
         if (!loaded)
           return loaded.error();
         for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
           if (entry.path().filename().string().find("corrupt") != std::string::npos)
             return entry.path().filename().string();
         return std::string("no copy kept");
       },
       "quorvella.json.corrupt-20270115-080000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.stamp(), c.expected) << c.part;
}

} // namespace
} // namespace quorvella::services
