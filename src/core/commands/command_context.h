#pragma once
// Everything a command body reaches besides its own parameters: the desktop, the shared state's registry, the
// operating system, the station providers, the refresh engine (with the store and the runtime, whose pauses the
// commands share) and the maker's service, all views of the one bundle of services; and what only commands do.
#include "core/app/app_state.h"
#include "core/app/shell.h"
#include "core/bridge/answer_storage.h"
#include "core/cloud/service_context.h"
#include "core/providers/context.h"
#include "core/refresh/refresh_context.h"
#include "core/refresh/station_provider.h"
#include "core/services/services.h"
#include "core/system/platform.h"

#include <functional>
#include <iostream>
#include <string>

namespace quorvella::commands {

// What the commands do besides using the services.
struct CommandHooks {
  // Runs `work` as a task of its own named `name`; the caller never waits for it.
  std::function<void(std::string name, std::function<void()> work)> spawn;
  // Tells the maker's service that a reminder was read; empty: nothing is sent.
  std::function<void(std::string updated_at)> report_force_reminder_read;
  // Ends the program the way the tray's quit item does.
  std::function<void()> exit_app;
  std::ostream& err = std::cerr; // failures of posted window work
};

struct CommandContext {
  CommandContext(services::Services& services, const refresh::StationProvider& stations, CommandHooks hooks)
      : shell(services.shell), registry(services.registry), platform(services.platform),
        providers(services::provider_context(services)), refresh(services, stations), service(services.service),
        answer_storage(services.answer_storage), spawn(std::move(hooks.spawn)),
        report_force_reminder_read(std::move(hooks.report_force_reminder_read)), exit_app(std::move(hooks.exit_app)),
        err(hooks.err) {}

  app::Shell& shell;
  app::StateRegistry& registry;
  system::Platform& platform;
  providers::ProviderContext providers;
  // What the refresh commands run with; its store and its runtime (the pauses) are the commands' too.
  refresh::RefreshContext refresh;
  // The maker's service, asked by the station kind detection.
  const cloud::ServiceContext& service;
  // Where the whole document's answer is written.
  bridge::AnswerStorage& answer_storage;
  std::function<void(std::string name, std::function<void()> work)> spawn;
  std::function<void(std::string updated_at)> report_force_reminder_read;
  std::function<void()> exit_app;
  std::ostream& err;
};

} // namespace quorvella::commands
