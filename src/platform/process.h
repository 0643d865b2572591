#pragma once
#include <expected>
#include <filesystem>
#include <string>

namespace quorvella::platform {

// True when the program runs with the system's administrator rights (root on Linux), under which the
// web engine refuses its sandbox.
bool running_as_superuser();

// Makes every large block the program frees go back to the system at once. The program's answers and saved
// store texts grow with the balance history, and a C library that keeps freed large blocks for reuse (in a
// pool per thread) would otherwise hold the largest set each thread ever had.
void release_large_blocks_when_freed();

// The folder for this user's sockets, where no other user can make a name first and whose path is short whatever
// the home folder (a socket's path has a limit of 107 bytes): the user's runtime folder ($XDG_RUNTIME_DIR) when it
// is an absolute path to a folder this user owns with mode 0700; else the folder "quorvella-{user id}" of the
// temporary folder, made with mode 0700 when missing and taken when it is a folder (not a link) this user owns
// with that mode; else `fallback` (the program's private data folder).
std::filesystem::path private_runtime_folder(const std::filesystem::path& fallback);

// A core file would hold the credentials in clear. The core size limit becomes 0 for good, for this process and
// every program it starts (the web engine's processes inherit it); call it first thing.
std::expected<void, std::string> forbid_core_files();

// This process writes no core at all, whatever the system does with crashes, and other processes of the user
// can neither attach to it nor read its memory. The engine's sandbox writes the user-id map of each process it
// starts in a new namespace from a copy of this one, which the system refuses in a copy of a process so marked:
// call it once the engine has started its sandboxed helpers, before any credential is read.
std::expected<void, std::string> forbid_inspection();

} // namespace quorvella::platform
