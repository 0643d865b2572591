/*
 * Tests how the document and the notice are read from the shared state, and what happens while
 * that state is not registered yet. A read looks for the state, pauses through the injected
 * sleeper and looks again until it gives up; no real time passes, because the sleepers here just
 * record or count. Further tests check that an answer reuses the text buffer kept by its own
 * services bundle, and that other commands do not pause.
 */
#include "command_fixture.h"
#include "core/commands/data_reads.h"

namespace quorvella::commands {
namespace {

class DataReads : public CommandTest {};

// Registers the state during its n-th pause, as the setup hook does while a page already waits.
class RegisteringSleeper final : public runtime::Sleeper {
public:
  RegisteringSleeper(std::function<void()> register_state, int at) : register_(std::move(register_state)), at_(at) {}
  void sleep_for(std::chrono::milliseconds) const override {
    // The test for equality makes the registration happen once, in pause number at_, even if the
    // caller goes on pausing.
    if (++pauses == at_)
      register_();
  }
  mutable int pauses = 0;

private:
  std::function<void()> register_;
  int at_;
};

TEST_F(DataReads, WaitForTheStateLooksSixtyTimesFiftyMillisecondsApart) {
  EXPECT_EQ(call("get_app_data"), "refused: 应用尚未完成初始化，请稍后再试");
  // A wait that fails makes 60 pauses of 50 ms, 3 seconds in all. The recorder adds up over calls,
  // hence 120 after the second read.
  EXPECT_EQ(sleeper.sleeps(), std::vector<std::chrono::milliseconds>(60, std::chrono::milliseconds(50)));
  EXPECT_EQ(call("get_persistence_notice"), "refused: 应用尚未完成初始化，请稍后再试");
  EXPECT_EQ(sleeper.sleeps().size(), 120u);

  // Registered while the read waits: it answers at the next look.
  RegisteringSleeper registering([this] { register_state(); }, 3);
  const auto swapped = fakes.services_with({.sleeper = &registering});
  CommandContext waiting{*swapped, stations, hooks()};
  auto answer = get_app_data(waiting);
  EXPECT_EQ(answer ? *answer : answer.error(), app_data_to_json(default_app_data()));
  EXPECT_EQ(registering.pauses, 3);
}

TEST_F(DataReads, AnswersTheWholeDocumentInClearAndTheNotice) {
  AppData data = default_app_data();
  Station s;
  s.id = "A";
  s.cookie = "session=secret";
  s.loginPassword = "pw";
  s.stationType = StationType::newapi;
  s.authMode = AuthMode::login;
  data.stations.push_back(s);
  // Set before register_state, which passes the notice on to the new state.
  notice = PersistenceNotice{"warning", "restored"};
  register_state(data);
  const std::string answer = call("get_app_data");
  EXPECT_EQ(answer, app_data_to_json(data));
  EXPECT_NE(answer.find(R"("cookie":"session=secret")"), std::string::npos);
  EXPECT_EQ(call("get_persistence_notice"), R"({"level":"warning","message":"restored"})");
  // The same answer twice: reading the notice does not use it up.
  EXPECT_EQ(call("get_persistence_notice"), R"({"level":"warning","message":"restored"})");
  EXPECT_TRUE(sleeper.sleeps().empty());
}

TEST_F(DataReads, WriteTheDocumentIntoTheStorageKeptByTheirOwnServices) {
  register_state();
  std::string kept;
  kept.reserve(bridge::kept_answer_storage_least * 4);
  // The buffer's address is what the test recognises it by. The reserve leaves room to write the
  // answer without reallocating, which would change the address.
  const char* memory = kept.data();
  fakes.services.answer_storage.keep(std::move(kept));

  // Another bundle over the same state keeps storage of its own: this one's stays where it is.
  const auto other = fakes.services_with({});
  CommandContext elsewhere{*other, stations, hooks()};
  const auto fresh = get_app_data(elsewhere);
  ASSERT_TRUE(fresh) << fresh.error();
  EXPECT_NE(fresh->data(), memory);

  const auto answer = get_app_data(env);
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(answer->data(), memory);
  EXPECT_EQ(*answer, *fresh);
}

TEST_F(DataReads, OtherCommandsDoNotWaitForTheState) {
  EXPECT_EQ(call("get_low_balance_alert_payload"),
            "refused: " + bridge::not_registered_text("get_low_balance_alert_payload"));
  EXPECT_EQ(call("get_machine_uuid"), R"("4f9a1c2e-7b3d-4e8f-a6c5-0d1e2f3a4b5c")");
  EXPECT_TRUE(sleeper.sleeps().empty());
}

} // namespace
} // namespace quorvella::commands
