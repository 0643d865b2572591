#pragma once
#include <filesystem>

namespace quorvella::platform {

// True when the program runs with the system's administrator rights (root on Linux), under which the
// web engine refuses its sandbox.
bool running_as_superuser();

// Makes every large block the program frees go back to the system at once. The program's answers and saved
// store texts grow with the balance history, and a C library that keeps freed large blocks for reuse (in a
// pool per thread) would otherwise hold the largest set each thread ever had.
void release_large_blocks_when_freed();

// The folder for this user's sockets, where no other user can make a name first: the user's runtime folder
// ($XDG_RUNTIME_DIR) when it is an absolute path to a folder this user owns with mode 0700, else `fallback` (the
// program's private data folder).
std::filesystem::path private_runtime_folder(const std::filesystem::path& fallback);

} // namespace quorvella::platform
