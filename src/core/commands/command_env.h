#pragma once
// Everything a command body reaches besides its own parameters: the desktop, the shared state's registry, the
// operating system, the store and the station providers, and how tasks are started and waits are made.
#include "core/app/app_state.h"
#include "core/app/shell.h"
#include "core/providers/context.h"
#include "core/store/store_context.h"
#include "core/system/platform.h"

#include <chrono>
#include <functional>
#include <iostream>
#include <string>

namespace quorvella::commands {

struct CommandEnv {
  app::Shell& shell;
  app::StateRegistry& registry;
  system::Platform& platform;
  store::StoreContext store;
  providers::ProviderContext providers;
  // Runs `work` as a task of its own; the caller never waits for it.
  std::function<void(std::function<void()>)> spawn;
  // Blocks the calling task for `delay` (the wait for the shared state).
  std::function<void(std::chrono::milliseconds)> sleep;
  // Tells the maker's service that a reminder was read; empty: nothing is sent.
  std::function<void(std::string updated_at)> report_force_reminder_read;
  // Ends the program the way the tray's quit item does.
  std::function<void()> exit_app;
  std::ostream& err = std::cerr; // failures of posted window work
};

} // namespace quorvella::commands
