#pragma once
// While it lives, files this process writes cannot grow past a size: a write beyond it fails with EFBIG, as on
// a full disk. The signal the system sends for such a write is ignored meanwhile.
#include <csignal>
#include <sys/resource.h>

namespace quorvella::testing {

class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, before_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, previous_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
  rlimit before_{};
  void (*previous_handler_)(int) = nullptr;
};

} // namespace quorvella::testing
