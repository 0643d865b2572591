#pragma once

namespace quorvella::platform {

// True when the program runs with the system's administrator rights (root on Linux), under which the
// web engine refuses its sandbox.
bool running_as_superuser();

// Makes every large block the program frees go back to the system at once. The program's answers and saved
// store texts grow with the balance history, and a C library that keeps freed large blocks for reuse (in a
// pool per thread) would otherwise hold the largest set each thread ever had.
void release_large_blocks_when_freed();

} // namespace quorvella::platform
