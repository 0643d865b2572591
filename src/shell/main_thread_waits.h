#pragma once
// Threads waiting for work handed to the main thread: a read of window state, a dialog's answer. Each wait ends
// exactly once, with the work's result or, when the event loop ends first, with the loop's end; after that no
// wait starts. Without this, work dropped or still open at the loop's end would leave its waiter blocked or
// throwing.
#include <condition_variable>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace quorvella::shell {

class MainThreadWaits {
public:
  explicit MainThreadWaits(std::string ended_text) : ended_text_(std::move(ended_text)) {}

  // Calls `start` with the function that gives the result (from any thread; only its first call counts) and
  // blocks until the result comes or the loop ends. A failure of `start` (the work was not handed over) comes
  // back at once.
  template <class T>
  std::expected<T, std::string> wait(
      const std::function<std::expected<void, std::string>(std::function<void(std::expected<T, std::string>)>)>& start);

  // The event loop has ended: every open wait ends with the loop's end.
  void end();

private:
  template <class R> struct Answer {
    std::mutex mutex;
    std::condition_variable given;
    std::optional<R> value;

    void give(R r) {
      {
        std::lock_guard lock(mutex);
        if (value)
          return;
        value.emplace(std::move(r));
      }
      given.notify_all();
    }
    R take() {
      std::unique_lock lock(mutex);
      given.wait(lock, [this] { return value.has_value(); });
      return std::move(*value);
    }
  };

  // Registers how the loop's end ends a wait; none when the loop has already ended.
  std::optional<std::uint64_t> open(std::function<void(const std::string&)> end_wait);
  void close(std::uint64_t id);

  std::mutex mutex_;
  std::map<std::uint64_t, std::function<void(const std::string&)>> open_;
  std::uint64_t next_ = 0;
  bool ended_ = false;
  const std::string ended_text_;
};

template <class T>
std::expected<T, std::string> MainThreadWaits::wait(
    const std::function<std::expected<void, std::string>(std::function<void(std::expected<T, std::string>)>)>& start) {
  using Result = std::expected<T, std::string>;
  auto answer = std::make_shared<Answer<Result>>();
  const auto id = open([answer](const std::string& why) { answer->give(std::unexpected(why)); });
  if (!id)
    return std::unexpected(ended_text_);
  const auto started = start([answer](Result r) { answer->give(std::move(r)); });
  Result result = started ? answer->take() : Result(std::unexpected(started.error()));
  close(*id);
  return result;
}

} // namespace quorvella::shell
