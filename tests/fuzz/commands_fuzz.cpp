// The pages' calls of the program's commands, with any arguments. An input is a run of calls, one a line: the
// command's name, a space and its arguments as JSON text, or "bytes" for a call that carries raw bytes (text that
// is no JSON: the shell refuses it before any command). Every input starts from the same state: the default document
// with one station "s1", no store file. Promises: every answer is JSON and every refusal says why; a call refused for
// its arguments changes nothing; and the store file the calls leave behind reads back as the document the program
// holds.
//
// Some commands reach the network (sign-in, station detection, console links): run this only inside a private
// network namespace (scripts/fuzz does), where nothing answers.
#include "core/commands/command_dispatcher.h"
#include "core/json/value.h"
#include "core/model/app_data.h"
#include "core/services/services.h"
#include "core/store/store_file.h"
#include "fuzz_input.h"
#include "platform/platform_factory.h"
#include "support/fake_platform.h"
#include "support/fixed_clock.h"
#include "support/headless_shell.h"
#include "support/recording_sleeper.h"
#include "support/scripted_provider.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace quorvella;
using fuzz::expect;

// The default document with one station signed in by hand.
AppData start_document() {
  AppData data = default_app_data();
  Station relay;
  relay.id = "s1";
  relay.name = "Relay";
  relay.baseUrl = "https://relay.example";
  relay.cookie = "c";
  relay.newApiUser = "1";
  relay.authMode = AuthMode::manual;
  relay.stationType = StationType::newapi;
  relay.enabled = true;
  relay.refreshIntervalSec = 300;
  relay.lowBalanceThreshold = 5;
  relay.createdAt = 1;
  relay.updatedAt = 2;
  data.stations.push_back(relay);
  return data;
}

cloud::ServiceContext closed_service(const system::Platform& platform) {
  cloud::ServiceContext service;
  service.platform = &platform;
  service.origin = "http://127.0.0.1:9";
  service.timeouts = {std::chrono::milliseconds(200), std::chrono::milliseconds(200), std::chrono::milliseconds(200),
                      std::chrono::milliseconds(200)};
  return service;
}

// One input's program: every part fresh, so an input always runs the same way.
struct Program {
  testing::TempDir dir;
  testing::FakePlatform platform;
  testing::FixedClock clock = testing::FixedClock::at_unix_secs(1'765'000'000);
  testing::HeadlessShell shell = testing::HeadlessShell::with_app_windows();
  testing::RecordingSleeper sleeper;
  testing::ScriptedProvider stations;
  std::ostringstream err;
  app::StateRegistry registry;
  std::vector<std::function<void()>> spawned;
  services::Services services{{.clock = clock,
                               .sleeper = sleeper,
                               .task_err = err,
                               .files = platform::real_file_system(),
                               .platform = platform,
                               .shell = shell,
                               .registry = registry}};
  commands::CommandContext env{
      services,
      stations,
      {[this](std::string, std::function<void()> work) { spawned.push_back(std::move(work)); }, [](std::string) {},
       [] {}, err},
  };
  std::shared_ptr<app::AppState> state;

  Program() {
    platform.set_app_data_dir(dir.path());
    services.service = closed_service(platform);
    state = app::make_app_state(store_path(), start_document(), std::nullopt, {});
    registry.set(state);
  }
  ~Program() {
    // Questions left open are answered, as a user closing them would.
    while (!shell.open_dialogs.empty())
      shell.answer_dialog(false);
    settle();
  }

  std::filesystem::path store_path() const { return dir.path() / "quorvella.json"; }
  AppData live() const { return *state->app_data->lock(); }

  // Runs what the call left for later: its tasks and the work it posted to the main thread.
  void settle() {
    while (!spawned.empty() || !shell.posted.empty()) {
      auto work = std::move(spawned);
      spawned.clear();
      for (auto& w : work)
        w();
      shell.run_posted();
    }
  }

  void call(const commands::CommandRow& row, const bridge::Payload& args) {
    const AppData before = live();
    // A question's answer comes later (at the latest when the input ends): it is checked when it comes.
    auto answer = std::make_shared<std::optional<bridge::Answer>>();
    if (row.run) {
      *answer = row.run(env, row.name, args);
    } else {
      bridge::CommandCall call{std::string(row.name), args, "main", [answer](bridge::Answer a) {
                                 check_answer(a);
                                 *answer = std::move(a);
                               }};
      row.deferred(env, call, call.reply);
    }
    settle();
    if (!*answer)
      return;
    check_answer(**answer);
    if (!**answer && (*answer)->error().starts_with("invalid args"))
      expect(live() == before, "a call refused for its arguments changes nothing");
  }

  static void check_answer(const bridge::Answer& answer) {
    if (answer)
      expect(json::parse_value(*answer).has_value(), "an answer is JSON");
    else
      expect(!answer.error().empty(), "a refusal says why");
  }

  void check_store() {
    std::error_code ec;
    if (!std::filesystem::exists(store_path(), ec))
      return;
    auto stored = store::read_store_file(env.refresh.store, store_path());
    expect(stored.has_value(), "the saved store reads");
    expect(*stored == live(), "the saved store holds the document the program holds");
  }
};

// The interfaces of this process's own network namespace (/sys may show another's).
bool network_is_private() {
  std::ifstream devices("/proc/self/net/dev");
  std::string line;
  int lines = 0;
  bool only_loopback = true;
  while (std::getline(devices, line)) {
    if (++lines <= 2)
      continue; // the two heading lines
    const auto colon = line.find(':');
    const auto name = line.substr(0, colon);
    only_loopback = only_loopback && name.substr(name.find_first_not_of(' ')) == "lo";
  }
  return lines > 2 && only_loopback;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!network_is_private()) {
    std::fprintf(stderr, "commands_fuzz: run me inside a private network namespace (unshare --net)\n");
    std::exit(2);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Program program;
  std::string_view calls = fuzz::as_text(data, size);
  while (!calls.empty()) {
    const auto [line, rest] = fuzz::cut_lines<2>(calls);
    calls = rest;
    const auto space = line.find(' ');
    const commands::CommandRow* row = commands::find_command(line.substr(0, space));
    const std::string_view text = space == std::string_view::npos ? "{}" : line.substr(space + 1);
    if (!row)
      continue;
    if (text == "bytes")
      program.call(*row, bridge::RawBytes{{0x7b, 0x7d}});
    else if (auto args = json::parse_value(text))
      program.call(*row, *args);
  }
  program.settle();
  program.check_store();
  return 0;
}
