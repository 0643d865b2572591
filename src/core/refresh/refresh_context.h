#pragma once
// What the refresh engine works with besides the shared state: the shell (events, the alert window), the store's
// files and clock, the task runtime (tasks, pauses, "now") and the way to the stations. All of it outlives every
// refresh task.
#include "core/app/shell.h"
#include "core/refresh/station_provider.h"
#include "core/runtime/runtime.h"
#include "core/store/store_context.h"

namespace quorvella::refresh {

struct RefreshContext {
  app::Shell& shell;
  store::StoreContext store;
  runtime::Runtime& runtime;
  const StationProvider& provider;
};

} // namespace quorvella::refresh
