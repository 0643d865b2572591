#pragma once
// The task runtime: every command and background job of the core runs as a task here. The pool grows on demand
// (a task that waits on the network, a lock, a pause or another task never keeps a second one from starting) and
// threads that stay idle for `idle_timeout` end. A task's handle can be joined for its value or dropped; a dropped
// task runs on and its result is discarded. A task that ends by an exception gives the text naming it (see
// task_failure.h), which is also written to the runtime's error sink.
//
// Tasks reach "now", pauses and standard error through the runtime, so tests swap all three.
#include "core/runtime/sleeper.h"
#include "core/time/clock.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <expected>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace quorvella::runtime {

struct RuntimeOptions {
  const time::Clock* clock = &time::system_clock();
  const Sleeper* sleeper = &real_sleeper();
  std::ostream* err = &std::cerr;
  std::chrono::milliseconds idle_timeout{10'000};
};

namespace detail {

template <class T> class TaskResult {
public:
  void set(std::expected<T, std::string> value) {
    std::lock_guard lock(mutex_);
    value_.emplace(std::move(value));
    done_.notify_all();
  }
  std::expected<T, std::string> take() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return value_.has_value(); });
    return std::move(*value_);
  }
  bool ready() const {
    std::lock_guard lock(mutex_);
    return value_.has_value();
  }

private:
  mutable std::mutex mutex_;
  std::condition_variable done_;
  std::optional<std::expected<T, std::string>> value_;
};

struct Job {
  std::string name;
  std::move_only_function<void()> body;                   // may throw: the worker catches it
  std::move_only_function<void(std::string)> on_abnormal; // gets the abnormal-end text
};

class Pool;

} // namespace detail

template <class T> class TaskHandle {
public:
  // Waits for the task to end: its value, or the text of its abnormal end. Call it once.
  std::expected<T, std::string> join() { return result_->take(); }
  bool finished() const { return result_->ready(); }

private:
  friend class Runtime;
  explicit TaskHandle(std::shared_ptr<detail::TaskResult<T>> result) : result_(std::move(result)) {}
  std::shared_ptr<detail::TaskResult<T>> result_;
};

class Runtime {
public:
  explicit Runtime(RuntimeOptions options = {});
  // Waits for every task to end; the program itself never destroys its runtime (see app_exit.h).
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Starts `task` (a callable without arguments) at once on a free or a new thread. `name` appears in the text of
  // an abnormal end.
  template <class F> TaskHandle<std::invoke_result_t<F&>> spawn(std::string name, F task) {
    using T = std::invoke_result_t<F&>;
    auto result = std::make_shared<detail::TaskResult<T>>();
    submit(detail::Job{std::move(name),
                       [task = std::move(task), result]() mutable {
                         if constexpr (std::is_void_v<T>) {
                           task();
                           result->set({});
                         } else {
                           result->set(task());
                         }
                       },
                       [result](std::string text) { result->set(std::unexpected(std::move(text))); }});
    return TaskHandle<T>(std::move(result));
  }

  const time::Clock& clock() const { return *options_.clock; }
  void sleep_for(std::chrono::milliseconds duration) const { options_.sleeper->sleep_for(duration); }
  // Writes one line to the error sink; lines of different tasks never mix.
  void write_error_line(std::string_view line) const;

  // Threads alive now, busy or idle.
  std::size_t thread_count() const;

private:
  void submit(detail::Job job);

  RuntimeOptions options_;
  std::shared_ptr<detail::Pool> pool_;
};

} // namespace quorvella::runtime
