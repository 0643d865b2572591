/*
 * Checks that apply_window_settings applies the main window's on-top state, then the widget, then
 * start at login, and stops at the first error. The shell and the platform double write into one
 * journal, so a single comparison covers the order across both. Each case sets the wanted
 * settings, the login state found at the start and the faults, then compares the journal and the
 * error text.
 */
#include "core/app/window_settings.h"
#include "support/headless_shell.h"

#include <gtest/gtest.h>

namespace quorvella::app {
namespace {

using testing::HeadlessShell;
using Journal = std::vector<std::string>;

// Start at login written into the shell's journal, so one journal shows the order of every step.
class JournalPlatform final : public system::Platform {
public:
  JournalPlatform(HeadlessShell& shell, bool enabled) : shell_(shell), enabled_(enabled) {}
  // Apart from the shell's own faults, as these two operations never pass through the shell.
  std::map<std::string, std::string> faults; // "login?", "login :=" -> text

  std::expected<std::string, std::string> machine_id() const override { return "id"; }
  std::expected<std::filesystem::path, std::string> app_data_dir() const override { return "/tmp"; }
  std::expected<bool, std::string> start_at_login_enabled() const override {
    // Journaled before the fault is looked up, so a failed question still leaves its entry.
    shell_.journal.push_back("login?");
    if (faults.contains("login?"))
      return std::unexpected(faults.at("login?"));
    return enabled_;
  }
  std::expected<void, std::string> set_start_at_login(bool enabled) override {
    shell_.journal.push_back(std::string("login := ") + (enabled ? "true" : "false"));
    if (faults.contains("login :="))
      return std::unexpected(faults.at("login :="));
    // Reached only without a fault: a failed switch leaves the registration as it was.
    enabled_ = enabled;
    return {};
  }
  std::chrono::seconds local_utc_offset(std::chrono::system_clock::time_point) const override { return {}; }

private:
  // A reference, so the shell must outlive this object; the loop below declares the shell first.
  HeadlessShell& shell_;
  bool enabled_;
};

TEST(ApplyWindowSettings, RunsItsStepsInOrderAndStopsAtTheFirstFailure) {
  struct Case {
    const char* name;
    // The first three are the settings asked for; `registered` is what the platform answers before
    // anything is changed.
    bool on_top, widget, launch, registered;
    std::map<std::string, std::string, std::less<>> shell_faults;
    std::map<std::string, std::string> platform_faults;
    Journal journal;
    std::string error = {};
  };
  // Login is switched only where `launch` and `registered` differ; where both are false the
  // journal ends at "login?". A widget to be hidden gets no on-top step. In the failing cases the
  // journal ends with the step that failed, so a failed question also means that no switch is
  // tried.
  const Case cases[] = {
      {"all applied, login switched on",
       true,
       true,
       true,
       false,
       {},
       {},
       {"on-top main true", "show widget", "on-top widget true", "login?", "login := true"}},
      {"login already matching is not touched",
       false,
       false,
       false,
       false,
       {},
       {},
       {"on-top main false", "hide widget", "login?"}},
      {"login switched off",
       false,
       true,
       false,
       true,
       {},
       {},
       {"on-top main false", "show widget", "on-top widget true", "login?", "login := false"}},
      {"main fails: nothing else changes",
       true,
       true,
       true,
       false,
       {{"on-top main", "no main"}},
       {},
       {"on-top main true"},
       "no main"},
      {"widget show fails",
       true,
       true,
       true,
       false,
       {{"show widget", "no widget"}},
       {},
       {"on-top main true", "show widget"},
       "no widget"},
      {"query fails",
       true,
       false,
       true,
       false,
       {},
       {{"login?", "cannot read"}},
       {"on-top main true", "hide widget", "login?"},
       "cannot read"},
      {"switch fails",
       true,
       false,
       true,
       false,
       {},
       {{"login :=", "cannot write"}},
       {"on-top main true", "hide widget", "login?", "login := true"},
       "cannot write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto shell = HeadlessShell::with_app_windows();
    shell.faults = c.shell_faults;
    // Built anew for each case, because a successful switch changes the stored login state.
    JournalPlatform platform(shell, c.registered);
    platform.faults = c.platform_faults;
    AppSettings settings;
    settings.alwaysOnTop = c.on_top;
    settings.widgetEnabled = c.widget;
    settings.autoLaunchEnabled = c.launch;
    auto result = apply_window_settings(shell, platform, settings);
    EXPECT_EQ(shell.journal, c.journal);
    EXPECT_EQ(result ? "" : result.error(), c.error);
  }
}

} // namespace
} // namespace quorvella::app
