#pragma once
#include "core/system/platform.h"

#include <memory>

namespace quorvella::platform {

// The platform of the system this program was built for, set up from the user's environment.
std::unique_ptr<system::Platform> make_platform();

} // namespace quorvella::platform
