#pragma once
// What the store reaches outside itself: the files, the machine identifier and the time.
#include "core/system/file_system.h"
#include "core/system/platform.h"
#include "core/time/clock.h"

namespace quorvella::store {

struct StoreContext {
  system::FileSystem& files;
  const system::Platform& platform;
  const time::Clock& clock;
};

} // namespace quorvella::store
