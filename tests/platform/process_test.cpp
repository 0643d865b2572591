#include "platform/process.h"
#include "support/temp_dir.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvella::platform {
namespace {

namespace fs = std::filesystem;

// Runs `crash` in a child process inside `folder`: core files allowed as far as the system lets this user, then the
// program's start-up calls. Gives its wait status; the child exits instead when a read-back check fails.
int crashed_child(const fs::path& folder, void (*crash)()) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    rlimit core{};
    ::getrlimit(RLIMIT_CORE, &core);
    core.rlim_cur = core.rlim_max;
    ::setrlimit(RLIMIT_CORE, &core);
    if (::chdir(folder.c_str()) != 0)
      ::_exit(9);
    if (!forbid_core_files() || !forbid_inspection())
      ::_exit(10);
    ::getrlimit(RLIMIT_CORE, &core);
    if (core.rlim_cur != 0 || core.rlim_max != 0)
      ::_exit(11);
    // Nor can it be raised again, but by the superuser.
    core = {1 << 20, 1 << 20};
    if (::setrlimit(RLIMIT_CORE, &core) == 0 && ::geteuid() != 0)
      ::_exit(12);
    if (::prctl(PR_GET_DUMPABLE) != 0)
      ::_exit(13);
    crash();
    ::_exit(14);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

bool has_core_file(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("core"))
      return true;
  return false;
}

// A crash of the program, or of a program it started (the web engine's processes, which are dumpable again once
// they run a program of their own), leaves no core: the checks read back what the system holds, so they do not
// depend on where this system would put a core.
TEST(ProcessStart, NoCoreAfterACrashOfTheProgramOrAProgramItStarted) {
  const struct {
    const char* name;
    void (*crash)();
  } cases[] = {
      {"the program aborts", [] { std::abort(); }},
      // The default action, whatever handler a sanitizer of the test build put in front of it.
      {"the program faults",
       [] {
         std::signal(SIGSEGV, SIG_DFL);
         std::raise(SIGSEGV);
       }},
      {"a program it started faults", [] { ::execl("/bin/sh", "sh", "-c", "kill -SEGV $$", nullptr); }},
  };
  for (const auto& c : cases) {
    testing::TempDir folder;
    const int status = crashed_child(folder.path(), c.crash);
    ASSERT_TRUE(WIFSIGNALED(status)) << c.name << ": ended with " << WEXITSTATUS(status);
    EXPECT_FALSE(WCOREDUMP(status)) << c.name;
    EXPECT_FALSE(has_core_file(folder.path())) << c.name;
  }
}

} // namespace
} // namespace quorvella::platform
