#pragma once
// The start-up task: once per process it asks the maker's service whether this version must be updated, shows
// the data-security notice when it was never acknowledged, and then shows the forced reminder that applies,
// never covering a notice that is still on screen.
#include "core/app/app_state.h"
#include "core/app/shell.h"
#include "core/cloud/service_context.h"
#include "core/model/command_inputs.h"
#include "core/runtime/runtime.h"

#include <memory>
#include <optional>

namespace quorvella::setup {

struct StartupContext {
  app::Shell& shell;
  std::shared_ptr<app::AppState> state;
  cloud::ServiceContext service;
  runtime::Runtime& runtime; // its clock and pauses; a failed version check's line goes to its error sink
};

// `acknowledged`: the security notice's flag in the data loaded at start.
void run_startup_checks(const StartupContext& context, bool acknowledged);
// Runs them as a task of their own on the context's runtime; nothing waits for it.
void start_startup_checks(StartupContext context, bool acknowledged);

// Replaces what the update-window slot holds (nothing empties it); shows no window.
void set_update_window_payload(app::AppState& state, std::optional<UpdateWindowPayload> payload);

} // namespace quorvella::setup
