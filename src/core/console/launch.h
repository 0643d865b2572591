#pragma once
// Opening a station's own web console in a window of the program, already signed in: the session is made sure of,
// the kind's sign-in state is fetched and turned into the session script, refreshed credentials are written back
// and saved, and the window "console-{id}" opens on the station's sign-in page; then the main window is minimised.
#include "core/app/app_state.h"
#include "core/app/shell.h"
#include "core/console/console_scripts.h"
#include "core/providers/context.h"
#include "core/store/store_context.h"

#include <string>
#include <string_view>

namespace quorvella::console {

struct ConsoleContext {
  app::Shell& shell;
  const providers::ProviderContext& providers;
  const store::StoreContext& store;
};

inline constexpr int console_width = 1280;
inline constexpr int console_height = 860;
inline constexpr int console_min_width = 900;
inline constexpr int console_min_height = 640;

// What a console window is opened with.
struct ConsolePlan {
  std::string label;
  std::string station_name; // shown for the station in the window's link confirmations
  std::string title;
  std::string url;
  SessionScript session;
  std::string guard;
};

// The body of `open_station_console`.
app::Status launch_station_console(const ConsoleContext& env, app::AppState& state, std::string_view id);

// Asks an earlier window of the label to close, checks the address and builds the window.
app::Status open_console_window(app::Shell& shell, const ConsolePlan& plan);

// The name a console shows for its station: the stored name when it is not blank, else the station's origin.
std::string console_display_name(const Station& station, std::string_view origin);

} // namespace quorvella::console
