#pragma once
// What the refresh engine works with besides the shared state: the shell (events, the alert window), the store's
// view, the task runtime (tasks, pauses, "now") and the way to the stations. A view of the program's services, so
// the store and the tasks read one clock; all of it outlives every refresh task.
#include "core/app/shell.h"
#include "core/refresh/station_provider.h"
#include "core/runtime/runtime.h"
#include "core/services/services.h"
#include "core/store/store_context.h"

namespace quorvella::refresh {

struct RefreshContext {
  RefreshContext(services::Services& services, const StationProvider& provider)
      : shell(services.shell), store(services::store_context(services)), runtime(services.runtime), provider(provider) {
  }

  app::Shell& shell;
  store::StoreContext store;
  runtime::Runtime& runtime;
  const StationProvider& provider;
};

} // namespace quorvella::refresh
