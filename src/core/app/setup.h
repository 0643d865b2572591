#pragma once
// The setup hook: runs once on the main thread after the windows exist. Loads the store, prunes the history,
// applies the window settings, registers the shared state, starts the refresh loop and builds the tray.
#include "core/app/app_state.h"
#include "core/app/shell.h"
#include "core/refresh/refresh_env.h"
#include "core/store/store_context.h"
#include "core/system/platform.h"

#include <iostream>

namespace quorvella::app {

struct SetupContext {
  Shell& shell;
  system::Platform& platform;
  store::StoreContext store;
  StateRegistry& registry;
  // The background refresh loop starts with these once the state is registered.
  refresh::RefreshEnv refresh;
  std::ostream& err = std::cerr; // the loader's recovery notice goes here
};

Status setup_app(SetupContext& context);

} // namespace quorvella::app
