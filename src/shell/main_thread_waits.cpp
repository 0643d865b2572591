/*
 * Keeps one callback for each open wait; open and end share a mutex, so a wait is either ended or
 * refused.
 */
#include "shell/main_thread_waits.h"

namespace quorvella::shell {

std::optional<std::uint64_t> MainThreadWaits::open(std::function<void(const std::string&)> end_wait) {
  std::lock_guard lock(mutex_);
  if (ended_)
    return std::nullopt;
  open_.emplace(next_, std::move(end_wait));
  return next_++;
}

void MainThreadWaits::close(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  open_.erase(id);
}

void MainThreadWaits::end() {
  std::map<std::uint64_t, std::function<void(const std::string&)>> ending;
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
    ending.swap(open_);
  }
  // Called without the lock, so a woken waiter can enter close meanwhile.
  for (auto& [id, end_wait] : ending)
    end_wait(ended_text_);
}

} // namespace quorvella::shell
