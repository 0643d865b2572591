/*
 * Holds writers on a condition variable shared with the test; one mutex guards the gate flag and
 * the count of waiting writers.
 */
#include "support/gated_file_system.h"

namespace quorvella::testing {

void GatedFileSystem::close_gate() {
  std::lock_guard lock(mutex_);
  closed_ = true;
}

void GatedFileSystem::open_gate() {
  std::lock_guard lock(mutex_);
  closed_ = false;
  changed_.notify_all();
}

bool GatedFileSystem::wait_for_waiter(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [this] { return waiting_ > 0; });
}

std::expected<std::unique_ptr<system::FileWriter>, system::FileError>
GatedFileSystem::open_for_writing(const std::filesystem::path& path, system::CreateMode mode) {
  {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    // With the gate open this returns without releasing the lock, so wait_for_waiter does not see
    // a writer that merely passes through.
    changed_.wait(lock, [this] { return !closed_; });
    --waiting_;
  }
  return inner_.open_for_writing(path, mode);
}

} // namespace quorvella::testing
