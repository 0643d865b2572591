#pragma once
#include "core/system/file_system.h"
#include "core/system/platform.h"

#include <memory>

namespace quorvella::platform {

// The platform of the system this program was built for, set up from the user's environment.
std::unique_ptr<system::Platform> make_platform();

// The operating system's files. Stateless; shared by the whole process.
system::FileSystem& real_file_system();

} // namespace quorvella::platform
