/*
 * Tests the path of a call from its name and payload to its single reply. The dispatcher looks the
 * name up, hands a task to the spawn hook and returns; the reply comes when the test runs that
 * task. Tests that use the dispatch helpers cover this whole path, while those that use the
 * fixture's call run the table row directly and so check argument reading and the body alone. The
 * tables fix the exact refusal texts and the order in which arguments and shared state are read.
 */
#include "command_fixture.h"

#include <algorithm>
#include <set>

namespace quorvella::commands {
namespace {

// Names that must have a row in the command table. The reverse check lets through these and five
// more, so a row with a new name needs an entry in one of the two places.
const std::set<std::string> program_commands = {
    "add_station",
    "get_app_data",
    "login_newapi",
    "snap_to_edge",
    "save_settings",
    "update_station",
    "delete_station",
    "import_app_data",
    "reorder_stations",
    "show_main_window",
    "hide_main_window",
    "request_app_exit",
    "get_machine_uuid",
    "set_always_on_top",
    "show_update_window",
    "hide_update_window",
    "get_persistence_notice",
    "update_android_widgets",
    "get_update_window_payload",
    "save_station_review_record",
    "get_force_reminder_payload",
    "hide_force_reminder_window",
    "acknowledge_force_reminder",
    "hide_security_notice_window",
    "acknowledge_security_notice",
    "get_low_balance_alert_payload",
    "hide_low_balance_alert_window",
    "set_android_background_refresh",
    "push_android_low_balance_notification",
    "update_android_persistent_notification",
};

class Dispatch : public CommandTest {
protected:
  // Dispatches `name` and runs the task it started; the reply, or "no task" when none started.
  std::string dispatch(std::string name, std::string_view args = "{}") {
    // Wraps parsed JSON as a payload; dispatch_payload also takes raw bytes, which have no JSON
    // text to parse.
    return dispatch_payload(std::move(name), bridge::Payload(*json::parse_value(args)));
  }
  std::string dispatch_payload(std::string name, bridge::Payload args) {
    CommandDispatcher dispatcher(env);
    std::vector<std::string> replies;
    // The reply callback holds a reference to the local list of replies, so the started tasks have
    // to run before this function returns.
    bridge::CommandCall call{std::move(name), std::move(args), "main",
                             [&](bridge::Answer a) { replies.push_back(a ? *a : "refused: " + a.error()); }};
    // The fixture's list keeps the tasks of earlier dispatches. Without clearing it, the count
    // below would be wrong and old tasks would run again with references to a list that is gone.
    spawned.clear();
    // A refused name must leave no trace: no task and no reply. Otherwise the result is a text
    // that matches no expectation in the tables.
    if (!dispatcher.dispatch(call))
      return spawned.empty() && replies.empty() ? "not dispatched" : "dispatched wrongly";
    // The reply may come from the task alone, so nothing has arrived yet at this point.
    EXPECT_TRUE(replies.empty()) << "the dispatcher answered before its task ran";
    EXPECT_EQ(spawned.size(), 1u);
    for (auto& task : spawned)
      task();
    // Checks for one reply exactly, which catches a body that answers twice as well as one that
    // never answers.
    EXPECT_EQ(replies.size(), 1u);
    return replies.empty() ? "no reply" : replies.front();
  }
};

TEST_F(Dispatch, MatchesEveryNameExactlyAndNothingElse) {
  std::set<std::string> names;
  for (const auto& row : command_table())
    names.insert(std::string(row.name));
  // The rows of the commands that come with other parts of the program are added by them.
  for (const auto& name : names)
    EXPECT_TRUE(program_commands.contains(name) || name == "refresh_all" || name == "refresh_station" ||
                name == "detect_station_type" || name == "open_station_console" || name == "confirm_open_external_url")
        << name;
  // The other direction: the loop above finds unexpected rows, this one finds names without a row.
  for (const auto& name : program_commands)
    EXPECT_TRUE(names.contains(name)) << name;

  register_state();
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    std::string upper = name;
    // For get_app_data this gives Get_app_data. The cast to unsigned char is needed because
    // std::toupper is undefined for negative values other than EOF.
    upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
    // Four near misses for a name: first letter in upper case, a space after, a space before, and
    // the last letter cut off. They would pass if the lookup ignored case, trimmed spaces or
    // matched prefixes.
    for (const std::string& near : {upper, name + " ", " " + name, name.substr(0, name.size() - 1)})
      EXPECT_EQ(dispatch(near), "not dispatched") << near;
  }
  // With the state registered, a body that ran by mistake could leave entries here, so the empty
  // journal backs up the "not dispatched" answers.
  EXPECT_EQ(shell.journal, std::vector<std::string>{});
}

TEST_F(Dispatch, RunsEachCallAsItsOwnTaskThatAnswersOnce) {
  register_state();
  // An argument the command does not know is ignored and does not cause a refusal.
  EXPECT_EQ(dispatch("get_machine_uuid", R"({"ignored":[1,2]})"), R"("4f9a1c2e-7b3d-4e8f-a6c5-0d1e2f3a4b5c")");
  EXPECT_EQ(dispatch("delete_station", R"({"id":null})"),
            "refused: invalid args `id` for command `delete_station`: invalid type: null, expected a string");
}

// No state is registered here, so the command must answer without it. The address of two spaces
// counts as blank, whereas an absent key is refused by the argument reader before the body runs.
TEST_F(Dispatch, DetectsAStationKindFromItsAddressArgument) {
  // A blank address is answered at once, without asking anyone.
  EXPECT_EQ(dispatch("detect_station_type", R"({"baseUrl":"  "})"),
            R"({"stationType":"unknown","label":"未知","minClientVersion":null})");
  EXPECT_EQ(dispatch("detect_station_type", "{}"),
            "refused: invalid args `baseUrl` for command `detect_station_type`: command detect_station_type missing "
            "required key baseUrl");
}

TEST_F(Dispatch, RefusesEachArgumentTypeByTheReadersText) {
  register_state();
  struct Case {
    const char* command;
    const char* args;
    std::string expected; // the refusal, or "ok" when the call passes its reading
  };
  // The prefixes name the argument and the command; the rows add just the reason, so each row
  // shows what differs between the refusals.
  const std::string id = "invalid args `id` for command `delete_station`: ";
  const std::string value = "invalid args `value` for command `set_always_on_top`: ";
  const std::string hide = "invalid args `autoHide` for command `snap_to_edge`: ";
  const std::string ids = "invalid args `stationIds` for command `reorder_stations`: ";
  const std::string payload = "invalid args `payload` for command `update_android_widgets`: ";
  const std::string station = "invalid args `station` for command `add_station`: ";
  const Case cases[] = {
      // text
      {"delete_station", R"({})", id + "command delete_station missing required key id"},
      {"delete_station", R"({"id":null})", id + "invalid type: null, expected a string"},
      {"delete_station", R"({"id":7})", id + "invalid type: integer `7`, expected a string"},
      {"delete_station", R"({"id":"x","other":1})", "ok"},
      // boolean
      {"set_always_on_top", R"({})", value + "command set_always_on_top missing required key value"},
      {"set_always_on_top", R"({"value":null})", value + "invalid type: null, expected a boolean"},
      {"set_always_on_top", R"({"value":"true"})", value + "invalid type: string \"true\", expected a boolean"},
      {"set_always_on_top", R"({"value":false})", "ok"},
      // optional boolean
      {"snap_to_edge", R"({"autoHide":"yes"})", hide + "invalid type: string \"yes\", expected a boolean"},
      {"snap_to_edge", R"({"autoHide":1})", hide + "invalid type: integer `1`, expected a boolean"},
      {"snap_to_edge", R"({"autoHide":null})", "ok"},
      {"snap_to_edge", R"({})", "ok"},
      // list of texts
      {"reorder_stations", R"({"stationIds":["a",3,"b"]})", ids + "invalid type: integer `3`, expected a string"},
      {"reorder_stations", R"({"stationIds":"a"})", ids + "invalid type: string \"a\", expected a sequence"},
      {"reorder_stations", R"({"stationIds":null})", ids + "invalid type: null, expected a sequence"},
      {"reorder_stations", R"({"stationIds":[]})", "ok"},
      // any JSON value
      {"update_android_widgets", R"({})", payload + "command update_android_widgets missing required key payload"},
      {"update_android_widgets", R"({"payload":null})", "ok"},
      // record
      {"add_station", R"({"station":{"id":""}})", station + "missing field `name`"},
      {"add_station", R"({"station":7})", station + "invalid type: integer `7`, expected struct Station"},
      {"login_newapi", R"({"input":{"baseUrl":"","username":"a","password":1}})",
       "invalid args `input` for command `login_newapi`: invalid type: integer `1`, expected a string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args);
    // Runs the table row directly, without a dispatcher or a task, since just the reading of
    // arguments matters here.
    const std::string answer = call(c.command, c.args);
    // "ok" means that the arguments were read, not that the command succeeded. Deleting the
    // unknown station "x" may still be refused by the body, so the check looks at the start of the
    // refusal alone.
    if (c.expected == "ok")
      EXPECT_FALSE(answer.starts_with("refused: invalid args")) << answer;
    else
      EXPECT_EQ(answer, "refused: " + c.expected);
  }
  // The list with a number left the order as it was.
  EXPECT_EQ(live(), stored());
}

TEST_F(Dispatch, TheFirstRefusalInReadingOrderWins) {
  // Nothing registered: the parameter read first decides.
  struct Case {
    const char* command;
    const char* args;
    std::string expected;
  };
  // Without a state, a refusal shows which was read first. delete_station complains about its id
  // before it looks for the state, and reports the state once the id is good. hide_update_window
  // is the opposite: the state is reported although allowRequired has the wrong type.
  const Case cases[] = {
      {"delete_station", R"({})",
       "invalid args `id` for command `delete_station`: command delete_station missing required key id"},
      {"delete_station", R"({"id":"a"})", bridge::not_registered_text("delete_station")},
      {"hide_update_window", R"({"allowRequired":"x"})", bridge::not_registered_text("hide_update_window")},
      {"add_station", R"({"station":null})",
       "invalid args `station` for command `add_station`: invalid type: null, expected struct Station"},
      {"acknowledge_security_notice", R"({})", bridge::not_registered_text("acknowledge_security_notice")},
      {"show_update_window", R"({})",
       "invalid args `payload` for command `show_update_window`: command show_update_window missing required key "
       "payload"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(call(c.command, c.args), "refused: " + c.expected);
  }
  EXPECT_EQ(shell.journal, std::vector<std::string>{});
  // show_update_window waits for the state when its payload is good. No pause here shows that a
  // bad payload is refused before that wait begins.
  EXPECT_TRUE(sleeper.sleeps().empty());
}

TEST_F(Dispatch, AnswersEachKindOfCallByTheFailureTable) {
  const bridge::Payload bytes = bridge::RawBytes{{0x7b, 0x7d, 0x00, 0xff}};
  const auto json = [](std::string_view text) { return bridge::Payload(*json::parse_value(text)); };
  // Builds the common frame of an argument refusal, with the prefix that dispatch_payload puts
  // before errors.
  const auto refused = [](std::string_view key, std::string_view command, std::string_view reason) {
    return "refused: invalid args `" + std::string(key) + "` for command `" + std::string(command) +
           "`: " + std::string(reason);
  };
  // The reason names the key and the command again, so both are passed once and used twice.
  const auto by_bytes = [&](std::string_view key, std::string_view command) {
    return refused(key, command,
                   "command " + std::string(command) + " expected a value for key " + std::string(key) +
                       " but the IPC call used a bytes payload");
  };
  const std::string uuid = R"("4f9a1c2e-7b3d-4e8f-a6c5-0d1e2f3a4b5c")";
  // `registered` says whether the state exists when the call is made; `what` labels the row in a
  // failure message.
  struct Case {
    const char* what;
    bool registered;
    const char* command;
    bridge::Payload args;
    std::string expected;
  };
  // Rows that differ in one point belong together. Bytes sent to hide_update_window give a
  // complaint about allowRequired with a state and one about the state without it, which shows the
  // order of reading. The same bytes sent to get_machine_uuid are no error, as it reads no
  // arguments.
  const Case cases[] = {
      {"unknown name", true, "delete_stations", json("{}"), "not dispatched"},
      {"missing key", true, "delete_station", json("{}"),
       refused("id", "delete_station", "command delete_station missing required key id")},
      {"wrong type", true, "delete_station", json(R"({"id":7})"),
       refused("id", "delete_station", "invalid type: integer `7`, expected a string")},
      // Raw bytes: refused at the first JSON argument, whether it is required, optional, a record or read later.
      {"bytes, text", true, "delete_station", bytes, by_bytes("id", "delete_station")},
      {"bytes, record", true, "add_station", bytes, by_bytes("station", "add_station")},
      {"bytes, optional flag after app", true, "snap_to_edge", bytes, by_bytes("autoHide", "snap_to_edge")},
      {"bytes, two texts", true, "push_android_low_balance_notification", bytes,
       by_bytes("title", "push_android_low_balance_notification")},
      {"bytes, answering later", true, "confirm_open_external_url", bytes,
       by_bytes("url", "confirm_open_external_url")},
      {"bytes, after the state", true, "hide_update_window", bytes, by_bytes("allowRequired", "hide_update_window")},
      {"bytes, state read first", false, "hide_update_window", bytes,
       "refused: " + bridge::not_registered_text("hide_update_window")},
      {"empty bytes", true, "delete_station", bridge::RawBytes{}, by_bytes("id", "delete_station")},
      // A command without JSON arguments does not look at what the call carries.
      {"bytes, no arguments", true, "get_machine_uuid", bytes, uuid},
      {"bytes, state only", true, "get_update_window_payload", bytes, "null"},
      {"bytes, state not registered", false, "refresh_all", bytes,
       "refused: " + bridge::not_registered_text("refresh_all")},
      {"array, no arguments", true, "get_machine_uuid", json("[1,2]"), uuid},
      {"number, no arguments", true, "get_machine_uuid", json("7"), uuid},
      {"null, no arguments", true, "get_machine_uuid", json("null"), uuid},
      // A value that is no object has no keys: required ones are missing, optional ones not given.
      {"array", true, "delete_station", json(R"(["id"])"),
       refused("id", "delete_station", "command delete_station missing required key id")},
      {"text", true, "set_always_on_top", json(R"("value")"),
       refused("value", "set_always_on_top", "command set_always_on_top missing required key value")},
      {"null, optional flag", true, "hide_update_window", json("null"), "null"},
      {"body fails", true, "open_station_console", json(R"({"id":"nope"})"), "refused: 未找到中转站"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows must not affect each other, so each starts with no registered state and an empty
    // journal; a state is then registered afresh if the row asks for one.
    registry.set(nullptr);
    shell.journal.clear();
    if (c.registered)
      register_state();
    EXPECT_EQ(dispatch_payload(c.command, c.args), c.expected);
    // A refused call runs no body: no window, event or file is touched.
    if (c.expected.starts_with("refused: ") || c.expected == "not dispatched") {
      // Successful calls are left out because they may use the shell: hide_update_window, for
      // instance, posts the hiding of its window.
      EXPECT_EQ(shell.journal, std::vector<std::string>{});
    }
    // live() reads the fixture's own state pointer, which register_state sets, so the comparison
    // is made for rows that have just registered one.
    if (c.registered) {
      EXPECT_EQ(live(), stored());
    }
  }
}

TEST_F(Dispatch, MobileOnlyCommandsReadTheirArgumentsAndAnswerNull) {
  // No state is registered in this test, so an answer of null also shows that these commands do
  // not need one.
  const std::pair<const char*, const char*> passing[] = {
      {"set_android_background_refresh", R"({"enabled":true})"},
      {"push_android_low_balance_notification", R"({"title":"t","body":"b"})"},
      {"update_android_persistent_notification", R"({"title":"t","summary":"s"})"},
      {"update_android_widgets", R"({"payload":{"any":[1]}})"},
  };
  for (const auto& [name, args] : passing)
    EXPECT_EQ(call(name, args), "null") << name;
  // The title is given and the refusal names body, so the second argument is checked as well as
  // the first.
  EXPECT_EQ(call("push_android_low_balance_notification", R"({"title":"t"})"),
            "refused: invalid args `body` for command `push_android_low_balance_notification`: command "
            "push_android_low_balance_notification missing required key body");
  EXPECT_EQ(call("set_android_background_refresh", R"({"enabled":null})"),
            "refused: invalid args `enabled` for command `set_android_background_refresh`: invalid type: null, "
            "expected a boolean");
  EXPECT_EQ(shell.journal, std::vector<std::string>{});
}

TEST_F(Dispatch, AnAbnormalEndOfABodyStillAnswersTheCall) {
  // A machine identifier read that throws stands for any body that does.
  class Throwing final : public system::Platform {
  public:
    // The exception is thrown while the task runs, not while the call is dispatched. The other
    // overrides give harmless fixed values so that the class can be instantiated.
    std::expected<std::string, std::string> machine_id() const override { throw std::runtime_error("boom"); }
    std::expected<std::filesystem::path, std::string> app_data_dir() const override { return "/tmp"; }
    std::expected<void, std::string> set_start_at_login(bool) override { return {}; }
    std::expected<bool, std::string> start_at_login_enabled() const override { return false; }
    std::chrono::seconds local_utc_offset(std::chrono::system_clock::time_point) const override { return {}; }
  } throwing;
  // Replaces the platform and nothing else. The bundle is held in a local that lives until the
  // tasks below have run.
  const auto swapped = fakes.services_with({.platform = &throwing});
  CommandDispatcher dispatcher(CommandContext{*swapped, stations, hooks()});
  std::vector<std::string> replies;
  bridge::CommandCall call{"get_machine_uuid", json::Value(json::Value::Object{}), "main",
                           [&](bridge::Answer a) { replies.push_back(a ? *a : a.error()); }};
  // Dispatching succeeds, because the name is known and the body has not started yet.
  ASSERT_TRUE(dispatcher.dispatch(call));
  // Nothing is caught here, so an exception that left the task would end the test. It has to be
  // turned into a reply inside the task.
  for (auto& task : spawned)
    task();
  // The caller gets an ordinary error that carries the command's name and the text of the
  // exception.
  EXPECT_EQ(replies, std::vector<std::string>{R"(task "get_machine_uuid" panicked with message "boom")"});
}

TEST_F(Dispatch, MachineIdentifierThatCantBeReadIsTheEmptyText) {
  // An error returned by the platform is handled differently from a thrown one: the command
  // succeeds and answers an empty JSON string, without the "refused: " prefix.
  platform.set_machine_id(std::unexpected(std::string("no id")));
  EXPECT_EQ(call("get_machine_uuid", R"({"anything":null})"), R"("")");
}

} // namespace
} // namespace quorvella::commands
