#pragma once
// What the store reaches outside itself: the files, the machine identifier and the time; and the key cache that its
// loads and saves share, owned by whoever builds the context (the program for its run, each test for its own).
#include "core/system/file_system.h"
#include "core/system/platform.h"
#include "core/time/clock.h"

namespace quorvella::store {

class CredentialKeyCache; // core/store/credential_key.h

struct StoreContext {
  system::FileSystem& files;
  const system::Platform& platform;
  const time::Clock& clock;
  CredentialKeyCache& credential_keys;
};

} // namespace quorvella::store
