#pragma once
// The refresh engine on a real store in a temporary folder, a journaling shell, a scripted provider, a recording
// sleeper and a fixed clock.
#include "core/app/app_state.h"
#include "core/refresh/refresh_context.h"
#include "core/services/services.h"
#include "core/store/store_file.h"
#include "support/fake_platform.h"
#include "support/fake_services.h"
#include "support/faulty_file_system.h"
#include "support/fixed_clock.h"
#include "support/locked_shell.h"
#include "support/recording_sleeper.h"
#include "support/scripted_provider.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace quorvella::refresh {

inline constexpr std::int64_t kNow = 1'800'000'000;

inline Station make_station(std::string id, double threshold = 0) {
  Station s;
  s.id = id;
  s.name = "name " + id;
  s.baseUrl = "https://" + id + ".example";
  s.stationType = StationType::newapi;
  s.authMode = AuthMode::manual;
  s.cookie = "c";
  s.newApiUser = "1";
  s.enabled = true;
  s.lowBalanceThreshold = threshold;
  s.updatedAt = 100;
  return s;
}

class EngineTest : public ::testing::Test {
protected:
  void use_stations(std::vector<Station> stations) {
    AppData data = default_app_data();
    data.stations = std::move(stations);
    data.settings.lowBalancePopupEnabled = true;
    state = app::make_app_state(dir.path() / "quorvella.json", std::move(data), std::nullopt, {});
  }

  // The events sent, without their payloads except the station of a snapshot.
  std::vector<std::string> events() const {
    std::vector<std::string> out;
    for (const auto& entry : shell.journal()) {
      if (!entry.starts_with("event "))
        continue;
      std::string name = entry.substr(6, entry.find(' ', 6) - 6);
      if (name == "snapshot-updated") {
        auto at = entry.find("\"stationId\":\"") + 13;
        name += " " + entry.substr(at, entry.find('"', at) - at);
      }
      out.push_back(name);
    }
    return out;
  }

  std::optional<AppData> stored() {
    auto read = store::read_store_file(store(), state->store_path);
    if (!read)
      return std::nullopt;
    return *read;
  }

  store::StoreContext store() { return services::store_context(services); }
  RefreshContext env() { return {services, provider}; }

  testing::TempDir dir;
  testing::ScriptedProvider provider;
  std::shared_ptr<app::AppState> state;
  // Last: its runtime ends first, waiting for its tasks while everything they use still exists.
  testing::FakeServicesOn<testing::LockedShell> fakes{kNow};
  testing::FakePlatform& platform = fakes.platform;
  testing::FaultyFileSystem& files = fakes.files;
  testing::FixedClock& clock = fakes.clock;
  testing::LockedShell& shell = fakes.shell;
  testing::RecordingSleeper& sleeper = fakes.sleeper;
  std::ostringstream& task_err = fakes.task_err;
  services::Services& services = fakes.services;
  runtime::Runtime& runtime = services.runtime;
};

} // namespace quorvella::refresh
