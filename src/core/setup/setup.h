#pragma once
// The setup hook: runs once on the main thread after the windows exist. Loads the store (which prunes the history)
// and saves it when that pruned anything or it was restored, applies the window settings, registers the shared state,
// starts the refresh loop, builds the tray and starts the start-up checks.
#include "core/app/app_state.h"
#include "core/app/shell.h"
#include "core/cloud/service_context.h"
#include "core/refresh/refresh_context.h"
#include "core/refresh/station_provider.h"
#include "core/services/services.h"
#include "core/system/platform.h"

#include <iostream>

namespace quorvella::setup {

struct SetupContext {
  SetupContext(services::Services& services, const refresh::StationProvider& stations, std::ostream& err = std::cerr)
      : shell(services.shell), platform(services.platform), registry(services.registry), refresh(services, stations),
        err(err), service(&services.service) {}

  app::Shell& shell;
  system::Platform& platform;
  app::StateRegistry& registry;
  // The background refresh loop starts with these once the state is registered; the loader uses its store.
  refresh::RefreshContext refresh;
  std::ostream& err; // the loader's recovery notice goes here
  // The maker's service that the start-up checks ask, on the refresh loop's runtime, as the last step; none
  // starts no checks.
  const cloud::ServiceContext* service;
};

app::Status setup_app(SetupContext& context);

} // namespace quorvella::setup
