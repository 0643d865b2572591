#include "command_fixture.h"
#include "core/commands/console_commands.h"

#include <memory>
#include <optional>

namespace quorvella::commands {
namespace {

class ConsoleCommands : public CommandTest {
protected:
  // Asks from the main window to open a link; the answer, once it has come.
  std::shared_ptr<std::optional<bridge::Answer>> ask_for_link() {
    auto answer = std::make_shared<std::optional<bridge::Answer>>();
    bridge::CommandCall call{
        "confirm_open_external_url",
        *json::parse_value(R"({"url":"https://relay.example/topup","stationName":"Relay","reason":"cross_origin"})"),
        "main", [answer](bridge::Answer a) { *answer = std::move(a); }};
    confirm_open_external_url(env, call, call.reply);
    return answer;
  }
};

TEST_F(ConsoleCommands, ALinkQuestionNeedsTheSharedState) {
  auto early = ask_for_link();
  ASSERT_TRUE(*early && !**early);
  EXPECT_EQ((*early)->error(), bridge::not_registered_text("confirm_open_external_url"));
  EXPECT_TRUE(shell.open_dialogs.empty());
}

// A decline keeps the window quiet for the state that saw it, and for no other (another run, another test).
TEST_F(ConsoleCommands, LinkQuestionsBelongToTheSharedState) {
  register_state();
  auto declined = ask_for_link();
  EXPECT_FALSE(*declined) << "the answer waits for the user";
  shell.answer_dialog(false);
  EXPECT_EQ(*declined, bridge::Answer("null"));
  auto quiet = ask_for_link();
  ASSERT_TRUE(*quiet && !**quiet);
  EXPECT_EQ((*quiet)->error(), "外部链接刚被取消，请稍后再试");

  register_state();
  auto asked = ask_for_link();
  EXPECT_FALSE(*asked) << "a fresh state asks again";
  shell.answer_dialog(true);
  EXPECT_EQ(*asked, bridge::Answer("null"));
  EXPECT_EQ(shell.journal, (std::vector<std::string>{"open-dialog", "open-url https://relay.example/topup"}));
}

} // namespace
} // namespace quorvella::commands
