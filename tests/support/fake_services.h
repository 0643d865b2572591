#pragma once
// The program's services over fakes: a fixed clock, a sleeper that records and returns, real files that can be made
// to fail, a fake platform, a shell without a desktop (its application windows there) and an empty registry. A test
// changes what it needs on `services` (the DeepSeek origins, the HTTP options, the maker's service) or on the fakes,
// or builds a second bundle with some of them swapped.
#include "core/app/app_state.h"
#include "core/app/shell.h"
#include "core/runtime/sleeper.h"
#include "core/services/services.h"
#include "core/system/platform.h"
#include "support/fake_platform.h"
#include "support/faulty_file_system.h"
#include "support/fixed_clock.h"
#include "support/headless_shell.h"
#include "support/recording_sleeper.h"

#include <cstdint>
#include <memory>
#include <sstream>

namespace quorvella::testing {

template <class Desktop> Desktop shell_with_app_windows() {
  if constexpr (requires { Desktop::with_app_windows(); })
    return Desktop::with_app_windows();
  else
    return Desktop();
}

// `Desktop`: the HeadlessShell, or the LockedShell where many tasks call the shell at once.
template <class Desktop> struct FakeServicesOn {
  explicit FakeServicesOn(std::int64_t now_unix_secs = 0) : clock(FixedClock::at_unix_secs(now_unix_secs)) {}

  // What a second bundle takes in place of this one's own.
  struct Swaps {
    app::Shell* shell = nullptr;
    app::StateRegistry* registry = nullptr;
    system::Platform* platform = nullptr;
    const runtime::Sleeper* sleeper = nullptr;
  };
  // A bundle over the same fakes but the swapped ones; its credential key cache and runtime are its own.
  std::unique_ptr<services::Services> services_with(Swaps swaps) {
    return std::make_unique<services::Services>(outside(swaps));
  }

  FixedClock clock;
  RecordingSleeper sleeper;
  std::ostringstream task_err;
  FaultyFileSystem files;
  FakePlatform platform;
  Desktop shell = shell_with_app_windows<Desktop>();
  app::StateRegistry registry;
  services::Services services{outside({})};

private:
  services::Outside outside(Swaps swaps) {
    return {.clock = clock,
            .sleeper = swaps.sleeper ? *swaps.sleeper : sleeper,
            .task_err = task_err,
            .files = files,
            .platform = swaps.platform ? *swaps.platform : platform,
            .shell = swaps.shell ? *swaps.shell : shell,
            .registry = swaps.registry ? *swaps.registry : registry};
  }
};

using FakeServices = FakeServicesOn<HeadlessShell>;

} // namespace quorvella::testing
