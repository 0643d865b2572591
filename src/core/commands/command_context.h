#pragma once
// Everything a command body reaches besides its own parameters: the desktop, the shared state's registry, the
// operating system, the store and the station providers, and how tasks are started and waits are made.
#include "core/app/app_state.h"
#include "core/app/shell.h"
#include "core/cloud/service_context.h"
#include "core/providers/context.h"
#include "core/refresh/refresh_context.h"
#include "core/runtime/sleeper.h"
#include "core/store/store_context.h"
#include "core/system/platform.h"

#include <functional>
#include <iostream>
#include <string>

namespace quorvella::commands {

struct CommandContext {
  app::Shell& shell;
  app::StateRegistry& registry;
  system::Platform& platform;
  store::StoreContext store;
  providers::ProviderContext providers;
  // What the refresh commands run with.
  refresh::RefreshContext refresh;
  // Runs `work` as a task of its own named `name`; the caller never waits for it.
  std::function<void(std::string name, std::function<void()> work)> spawn;
  // Where a task pauses (the wait for the shared state).
  const runtime::Sleeper& sleeper;
  // Tells the maker's service that a reminder was read; empty: nothing is sent.
  std::function<void(std::string updated_at)> report_force_reminder_read;
  // Ends the program the way the tray's quit item does.
  std::function<void()> exit_app;
  std::ostream& err = std::cerr; // failures of posted window work
  // The maker's service, asked by the station kind detection.
  cloud::ServiceContext service{};
};

} // namespace quorvella::commands
