#pragma once
// The one way the program ends on request ("退出" in the tray, `request_app_exit`): a store save that runs at that
// moment gets a bounded time to finish, then the event loop ends. Nothing else is saved or awaited.
#include "core/app/app_state.h"
#include "core/app/shell.h"

#include <chrono>

namespace quorvella::app {

inline constexpr std::chrono::milliseconds kExitSaveWait{2000};

// Waits up to `save_wait` for a running save (none is awaited before the state is registered), then asks the
// shell to end with `code`.
void exit_app(Shell& shell, const StateRegistry& registry, int code,
              std::chrono::milliseconds save_wait = kExitSaveWait);

// Flushes the standard streams and ends the process at once: tasks may still run, so no static destructor may.
[[noreturn]] void end_process(int code);

} // namespace quorvella::app
