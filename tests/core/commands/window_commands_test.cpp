/*
 * Tests where a window is docked, first as plain arithmetic and then through the window commands
 * on a headless shell. Snapping asks for the window's geometry, then for the monitors, and moves
 * the window last, so a failure on the way leaves it in place. The shell's journal records these
 * calls in order, and most checks compare it whole. The remaining tests cover staying on top,
 * showing, hiding and leaving the program.
 */
#include "command_fixture.h"
#include "core/commands/snap_geometry.h"
#include "core/commands/window_commands.h"

#include <limits>

namespace quorvella::commands {
namespace {

using app::PixelRect;

// The window goes to the side its centre is nearer to, 8 pixels from the edge: 1920 - 148 - 8 =
// 1764. Tucked away, only 22 pixels stay visible: 1920 - 22 = 1898 on the right, 0 - 148 + 22 =
// -126 on the left.
TEST(SnapGeometry, DocksAtTheNearestMonitorsEdge) {
  const std::vector<PixelRect> one = {{0, 0, 1920, 1080}};
  const std::vector<PixelRect> two = {{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}};
  struct Case {
    const char* name;
    const std::vector<PixelRect>& monitors;
    PixelRect window;
    bool auto_hide;
    SnapPoint expected;
  };
  // A centre exactly in the middle, 886 + 74 = 960, goes left. The height is held inside the
  // monitor, so 1050 becomes 1080 - 88 = 992, and a window taller than the monitor gets its top.
  // The straddling window touches both monitors and takes the first listed, although its centre at
  // 1924 lies in the second.
  const Case cases[] = {
      {"right edge", one, {1700, 500, 148, 88}, false, {1764, 500}},
      {"right edge tucked", one, {1700, 500, 148, 88}, true, {1898, 500}},
      {"above the top", one, {100, -50, 148, 88}, false, {8, 0}},
      {"above the top tucked", one, {100, -50, 148, 88}, true, {-126, 0}},
      {"below the bottom", one, {100, 1050, 148, 88}, false, {8, 992}},
      {"centre exactly in the middle", one, {886, 300, 148, 88}, false, {8, 300}},
      {"inside B near its left", two, {2000, 100, 148, 88}, false, {1928, 100}},
      {"inside B near its left tucked", two, {2000, 100, 148, 88}, true, {1794, 100}},
      {"B's right edge", two, {4200, 100, 148, 88}, false, {4324, 100}},
      {"straddling both: the first listed", two, {1850, 100, 148, 88}, false, {1764, 100}},
      {"off both", two, {-500, 2000, 148, 88}, false, {8, 992}},
      {"taller than the monitor: its top", one, {1700, 300, 148, 1500}, false, {1764, 0}},
      {"taller than B: B's top", two, {2000, -900, 148, 3000}, true, {1794, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(snap_position(c.window, nearest_monitor(c.window, c.monitors), c.auto_hide), c.expected);
  }
}

// The gap between these monitors is close to 2^32, which does not fit in 32 bits, and its square
// does not fit in a signed 64-bit integer. Distances have to be computed with that in mind.
TEST(SnapGeometry, FarApartRectanglesNeitherOverflowNorLeaveTheShellsRange) {
  constexpr auto lo = std::numeric_limits<std::int32_t>::min();
  constexpr auto hi = std::numeric_limits<std::int32_t>::max();
  const std::vector<PixelRect> monitors = {{lo, lo, 100, 100}, {hi - 100, hi - 100, 100, 100}};
  const PixelRect window{hi - 50, hi - 50, 40, 40};
  const PixelRect& m = nearest_monitor(window, monitors);
  EXPECT_EQ(m, monitors[1]);
  // Tucked away at the left edge of a monitor at the far left: beyond what the shell can place.
  const SnapPoint p = snap_position({lo, 0, 40, 40}, monitors[0], true);
  // The result lies 18 below the smallest 32-bit value, so a snap point holds wider coordinates,
  // and they are saturated before they can be handed to the shell.
  EXPECT_EQ(p.x, std::int64_t{lo} - 40 + 22);
  EXPECT_EQ(saturate_coordinate(p.x), lo);
  EXPECT_EQ(saturate_coordinate(std::int64_t{hi} + 5), hi);
  EXPECT_EQ(saturate_coordinate(-7), -7);
}

// No application data is registered here: apart from the last test, these commands run on the
// shell alone.
class WindowCommands : public CommandTest {
protected:
  void SetUp() override {
    shell.screens = {{0, 0, 1920, 1080}};
    shell.geometry["widget"] = {1700, 500, 148, 88};
    shell.geometry["main"] = {100, 100, 800, 600};
  }
};

// A null autoHide counts as false, which gives the same 1764 as above. Without a widget the main
// window is used: its centre at 500 is left of 960, so tucked away it lands at 0 - 800 + 22 =
// -778.
TEST_F(WindowCommands, SnapMovesTheWidgetElseTheMainWindow) {
  EXPECT_EQ(call("snap_to_edge", R"({"autoHide":null})"), "null");
  EXPECT_EQ(shell.journal, (std::vector<std::string>{"geometry? widget", "monitors?", "move widget 1764 500"}));
  shell.windows.erase("widget");
  shell.journal.clear();
  EXPECT_EQ(call("snap_to_edge", R"({"autoHide":true})"), "null");
  EXPECT_EQ(shell.journal, (std::vector<std::string>{"geometry? main", "monitors?", "move main -778 100"}));
}

// Each case breaks one step of the snap. The shell's own error text is passed on, while a missing
// window or an empty monitor list gets a message of its own.
TEST_F(WindowCommands, SnapRefusals) {
  struct Case {
    const char* name;
    std::function<void(testing::HeadlessShell&)> arrange;
    std::string expected;
  };
  const Case cases[] = {
      {"no window", [](auto& s) { s.windows.clear(); }, "未找到窗口"},
      {"no monitor", [](auto& s) { s.screens.clear(); }, "未检测到显示器"},
      {"geometry fails", [](auto& s) { s.faults["geometry? widget"] = "gone"; }, "gone"},
      {"monitors fail", [](auto& s) { s.faults["monitors?"] = "no screens"; }, "no screens"},
      {"move fails", [](auto& s) { s.faults["move widget"] = "loop ended"; }, "loop ended"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh shell for each case keeps one fault from reaching the next. It takes the fixture's
    // screens and geometry before arrange() runs, so that a case can remove them again.
    testing::HeadlessShell fresh = testing::HeadlessShell::with_app_windows();
    fresh.screens = shell.screens;
    fresh.geometry = shell.geometry;
    c.arrange(fresh);
    const auto swapped = fakes.services_with({.shell = &fresh});
    // The command function is called directly, because the context has to be built over the
    // swapped services.
    CommandContext local{*swapped, stations, hooks()};
    auto answer = snap_to_edge(local, std::nullopt);
    EXPECT_EQ(answer ? "null" : answer.error(), c.expected);
    // Checked even where the move itself fails: a refused snap leaves the widget where it was.
    EXPECT_EQ(fresh.geometry["widget"], (PixelRect{1700, 500, 148, 88}));
  }
}

TEST_F(WindowCommands, OnTopShowHideAndExit) {
  // With a tray icon present, hiding really hides; without one, the same call would end the
  // program.
  shell.tray = app::TrayDefinition{};
  EXPECT_EQ(call("set_always_on_top", R"({"value":true})"), "null");
  EXPECT_EQ(call("hide_main_window"), "null");
  EXPECT_EQ(call("show_main_window"), "null");
  EXPECT_EQ(shell.journal, (std::vector<std::string>{"on-top main true", "tray?", "hide main", "visible? main",
                                                     "event main-window-shown null", "post 60ms"}));
  EXPECT_EQ(call("request_app_exit"), "null");
  EXPECT_EQ(exits, 1);
  // With no main window the commands still answer null and do not touch the shell, not even to ask
  // about the tray.
  shell.windows.erase("main");
  shell.journal.clear();
  for (const char* name : {"hide_main_window", "show_main_window"})
    EXPECT_EQ(call(name), "null");
  EXPECT_EQ(call("set_always_on_top", R"({"value":false})"), "null");
  EXPECT_EQ(shell.journal, std::vector<std::string>{});
}

// Without a tray icon on screen, nothing would lead back to a hidden main window or end the program: closing it
// ends the program the way the tray's quit item does.
TEST_F(WindowCommands, HidingTheMainWindowEndsTheProgramWhenNoTrayIconIsOnScreen) {
  struct Case {
    const char* name;
    std::function<void(testing::HeadlessShell&)> arrange;
    std::vector<std::string> journal;
    int exits;
  };
  // Only a clear answer that no icon is on screen ends the program. If the question itself fails,
  // the window is hidden and the program goes on running.
  const Case cases[] = {
      {"tray icon on screen", [](auto& s) { s.tray = app::TrayDefinition{}; }, {"tray?", "hide main"}, 0},
      {"tray icon built, no tray host",
       [](auto& s) {
         s.tray = app::TrayDefinition{};
         s.tray_host = false;
       },
       {"tray?"},
       1},
      {"no tray icon built", [](auto&) {}, {"tray?"}, 1},
      {"the question fails: only hidden", [](auto& s) { s.faults["tray?"] = "loop ended"; }, {"tray?", "hide main"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The shell is replaced in place and the exit count set back, so that each case starts with an
    // empty journal and no earlier fault.
    shell = testing::HeadlessShell::with_app_windows();
    exits = 0;
    c.arrange(shell);
    EXPECT_EQ(call("hide_main_window"), "null");
    EXPECT_EQ(shell.journal, c.journal);
    EXPECT_EQ(exits, c.exits);
  }
}

// The command acts on the window only; the stored choice changes through the settings save. Data
// is registered here because live() needs it.
TEST_F(WindowCommands, OnTopLeavesTheSettingAlone) {
  register_state();
  const AppSettings before = live().settings;
  EXPECT_EQ(call("set_always_on_top", R"({"value":false})"), "null");
  EXPECT_EQ(live().settings, before);
}

} // namespace
} // namespace quorvella::commands
