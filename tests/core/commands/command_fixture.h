#pragma once
// The commands against a headless shell, a store in a temporary folder that can be made to fail, a fixed clock
// and a registry the test fills. Calls go through the command table, so each is read as the pages' calls are.
#include "core/commands/command_dispatcher.h"
#include "core/json/value.h"
#include "core/model/app_data.h"
#include "core/refresh/station_provider.h"
#include "core/services/services.h"
#include "core/store/store_file.h"
#include "support/fake_platform.h"
#include "support/fake_services.h"
#include "support/faulty_file_system.h"
#include "support/fixed_clock.h"
#include "support/headless_shell.h"
#include "support/recording_sleeper.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sstream>

namespace quorvella::commands {

class CommandTest : public ::testing::Test {
protected:
  static constexpr std::int64_t now = 1'765'000'000;

  CommandTest() { platform.set_app_data_dir(dir.path()); }

  // Registers the state with `data` as loaded and saved; the journal starts empty.
  void register_state(AppData data = default_app_data()) {
    store::StoreSession session;
    EXPECT_TRUE(store::save_app_data(env.refresh.store, store_path(), data, session));
    state = app::make_app_state(store_path(), std::move(data), notice, session);
    registry.set(state);
    shell.journal.clear();
  }

  // The answer's text: the JSON on success, the refusal otherwise (prefixed, so the two can't be mistaken).
  std::string call(std::string_view name, std::string_view args = "{}") {
    const CommandRow* row = find_command(name);
    if (!row)
      return "not found";
    auto parsed = json::parse_value(args);
    EXPECT_TRUE(parsed) << args;
    auto answer = row->run(env, row->name, *parsed);
    return answer ? *answer : "refused: " + answer.error();
  }

  AppData live() const { return *state->app_data->lock(); }
  AppData stored() {
    auto read = store::read_store_file(env.refresh.store, store_path());
    EXPECT_TRUE(read);
    return read ? *read : AppData{};
  }
  std::filesystem::path store_path() const { return dir.path() / "quorvella.json"; }
  // Every later file operation fails, until `files.clear_faults()`.
  void fail_saves() { files.fail_from(files.calls() + 1); }
  std::vector<std::string> events() const {
    std::vector<std::string> out;
    for (const auto& entry : shell.journal)
      if (entry.starts_with("event "))
        out.push_back(entry.substr(6));
    return out;
  }

  testing::TempDir dir;
  std::optional<PersistenceNotice> notice;
  std::shared_ptr<app::AppState> state;
  std::vector<std::function<void()>> spawned; // tasks started, run by the test
  std::vector<std::string> reports;           // read reports sent
  int exits = 0;
  testing::FakeServices fakes{now};
  testing::FaultyFileSystem& files = fakes.files;
  testing::FakePlatform& platform = fakes.platform;
  testing::FixedClock& clock = fakes.clock;
  testing::HeadlessShell& shell = fakes.shell;
  app::StateRegistry& registry = fakes.registry;
  testing::RecordingSleeper& sleeper = fakes.sleeper;
  std::ostringstream& err = fakes.task_err;
  refresh::NetworkProvider stations{services::provider_context(fakes.services)};
  CommandContext env{fakes.services, stations, hooks()};

  // The hooks record what they were asked: the tasks started, the reports sent, the exits.
  CommandHooks hooks() {
    return {[this](std::string, std::function<void()> work) { spawned.push_back(std::move(work)); },
            [this](std::string stamp) { reports.push_back(std::move(stamp)); }, [this] { ++exits; }, err};
  }
};

// A station as the editor sends it, with every key present.
inline std::string station_json(std::string_view fields_override = {}) {
  std::string base = R"("id":"","name":"A","baseUrl":"https://a.example/console","cookie":"","newApiUser":"",)"
                     R"("authMode":"","loginUsername":"","loginPassword":"","stationType":"","enabled":true,)"
                     R"("refreshIntervalSec":300,"lowBalanceThreshold":1.5,"changeThreshold":0,"createdAt":5,)"
                     R"("updatedAt":6)";
  if (fields_override.empty())
    return "{" + base + "}";
  // Later keys win in a parsed object, so the overrides go last.
  return "{" + base + "," + std::string(fields_override) + "}";
}

} // namespace quorvella::commands
