#pragma once

namespace quorvella::platform {

// True when the program runs with the system's administrator rights (root on Linux), under which the
// web engine refuses its sandbox.
bool running_as_superuser();

} // namespace quorvella::platform
