/*
 * Runs each submitted job on a thread from a pool that grows when too few threads are waiting and
 * shrinks when one idles past the timeout. `submit` queues the job and wakes or starts a thread;
 * `run_worker` takes jobs in order, runs them unlocked and, on leaving, puts its id in `ended_`. A
 * later `submit` or `stop` joins those threads. `mutex_` guards the queue, the counters and the
 * thread map, while `err_mutex_` guards the sink alone, so a slow sink does not hold up
 * scheduling.
 */
#include "core/runtime/runtime.h"

#include "core/runtime/task_failure.h"

#include <deque>
#include <exception>
#include <map>
#include <thread>
#include <vector>

namespace quorvella::runtime {
namespace detail {

class Pool {
public:
  Pool(std::ostream& err, std::chrono::milliseconds idle_timeout) : err_(err), idle_timeout_(idle_timeout) {}

  void submit(Job job) {
    std::vector<std::thread> ended;
    {
      std::lock_guard lock(mutex_);
      ended = take_ended();
      queue_.push_back(std::move(job));
      // Every queued job needs a waiting thread of its own; otherwise one more thread starts.
      if (idle_ >= queue_.size()) {
        work_.notify_one();
      } else {
        // `idle_` still counts a thread that was notified but has not woken yet. With one idle
        // thread and two quick submits, the second sees `idle_` 1 against a queue of 2 and starts
        // a thread.
        ++live_;
        // The lock is still held, so the new thread blocks at its first lock until the map holds
        // it; `take_ended` relies on finding every ended id there.
        std::thread thread([this] { run_worker(); });
        threads_.emplace(thread.get_id(), std::move(thread));
      }
    }
    for (auto& t : ended)
      t.join();
  }

  // Lets idle threads end and waits until every thread has ended (so no task still runs).
  void stop() {
    std::vector<std::thread> ended;
    {
      std::unique_lock lock(mutex_);
      stopping_ = true;
      work_.notify_all();
      // Must not be reached from a task: its own thread counts in `live_`, so the wait would never
      // end.
      all_ended_.wait(lock, [this] { return live_ == 0; });
      ended = take_ended();
    }
    for (auto& t : ended)
      t.join();
  }

  void write_error_line(std::string_view line) {
    std::lock_guard lock(err_mutex_);
    err_ << line << '\n';
    err_.flush();
  }

  std::size_t thread_count() const {
    std::lock_guard lock(mutex_);
    return live_;
  }

private:
  void run_worker() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (!queue_.empty()) {
        Job job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        run(job);
        job = {}; // the task's captures go here, outside the lock
        lock.lock();
        continue;
      }
      // Looked at only when the queue is empty, so jobs queued before `stop` still run.
      if (stopping_)
        break;
      ++idle_;
      const bool woken = work_.wait_for(lock, idle_timeout_, [this] { return !queue_.empty() || stopping_; });
      --idle_;
      if (!woken)
        break; // idle for too long: this thread ends
    }
    // Both change under one lock: once `stop` sees `live_` at 0, `ended_` names every thread still
    // to be joined.
    --live_;
    ended_.push_back(std::this_thread::get_id());
    all_ended_.notify_all();
  }

  void run(Job& job) {
    std::optional<std::string> failure;
    try {
      job.body();
    } catch (const std::exception& e) {
      const std::string message = e.what();
      failure = task_panicked_text(job.name, &message);
    } catch (...) {
      failure = task_panicked_text(job.name, nullptr);
    }
    if (failure) {
      // Written before the result is set, so whoever joins the failed task finds the line already
      // in the sink.
      write_error_line(*failure);
      job.on_abnormal(std::move(*failure));
    }
  }

  // Threads that left their loop; joined by the caller outside the lock (they are about to return).
  std::vector<std::thread> take_ended() {
    std::vector<std::thread> out;
    for (auto id : ended_) {
      auto it = threads_.find(id);
      out.push_back(std::move(it->second));
      threads_.erase(it);
    }
    ended_.clear();
    return out;
  }

  std::ostream& err_;
  std::mutex err_mutex_;
  const std::chrono::milliseconds idle_timeout_;
  mutable std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable all_ended_;
  std::deque<Job> queue_;
  std::size_t idle_ = 0;
  std::size_t live_ = 0;
  bool stopping_ = false;
  std::map<std::thread::id, std::thread> threads_;
  std::vector<std::thread::id> ended_;
};

} // namespace detail

Runtime::Runtime(RuntimeOptions options)
    : options_(options), pool_(std::make_shared<detail::Pool>(*options.err, options.idle_timeout)) {}

Runtime::~Runtime() {
  pool_->stop();
}

void Runtime::write_error_line(std::string_view line) const {
  pool_->write_error_line(line);
}

std::size_t Runtime::thread_count() const {
  return pool_->thread_count();
}

void Runtime::submit(detail::Job job) {
  pool_->submit(std::move(job));
}

} // namespace quorvella::runtime
