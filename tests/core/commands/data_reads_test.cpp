#include "command_fixture.h"
#include "core/commands/data_reads.h"

namespace quorvella::commands {
namespace {

class DataReads : public CommandTest {};

TEST_F(DataReads, WaitForTheStateLooksSixtyTimesFiftyMillisecondsApart) {
  EXPECT_EQ(call("get_app_data"), "refused: 应用尚未完成初始化，请稍后再试");
  EXPECT_EQ(sleeps, std::vector<std::chrono::milliseconds>(60, std::chrono::milliseconds(50)));
  sleeps.clear();
  EXPECT_EQ(call("get_persistence_notice"), "refused: 应用尚未完成初始化，请稍后再试");
  EXPECT_EQ(sleeps.size(), 60u);

  // Registered while the read waits: it answers at the next look.
  sleeps.clear();
  env.sleep = [this](std::chrono::milliseconds d) {
    sleeps.push_back(d);
    if (sleeps.size() == 3)
      register_state();
  };
  EXPECT_EQ(call("get_app_data"), app_data_to_json(default_app_data()));
  EXPECT_EQ(sleeps.size(), 3u);
}

TEST_F(DataReads, AnswersTheWholeDocumentInClearAndTheNotice) {
  AppData data = default_app_data();
  Station s;
  s.id = "A";
  s.cookie = "session=secret";
  s.loginPassword = "pw";
  s.stationType = "newapi";
  s.authMode = "login";
  data.stations.push_back(s);
  notice = PersistenceNotice{"warning", "restored"};
  register_state(data);
  const std::string answer = call("get_app_data");
  EXPECT_EQ(answer, app_data_to_json(data));
  EXPECT_NE(answer.find(R"("cookie":"session=secret")"), std::string::npos);
  EXPECT_EQ(call("get_persistence_notice"), R"({"level":"warning","message":"restored"})");
  EXPECT_EQ(call("get_persistence_notice"), R"({"level":"warning","message":"restored"})");
  EXPECT_TRUE(sleeps.empty());
}

TEST_F(DataReads, OtherCommandsDoNotWaitForTheState) {
  EXPECT_EQ(call("get_low_balance_alert_payload"), "refused: " + not_registered_text("get_low_balance_alert_payload"));
  EXPECT_EQ(call("get_machine_uuid"), R"("4f9a1c2e-7b3d-4e8f-a6c5-0d1e2f3a4b5c")");
  EXPECT_TRUE(sleeps.empty());
}

} // namespace
} // namespace quorvella::commands
