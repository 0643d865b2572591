#pragma once
// The one shared state of the program. Its locking rule is carried by the types:
// - The live data (`app_data`) is reached only through a `DataSlot::Guard`, which holds the data lock. The store
//   session and the set of stations that already raised a low-balance alert live inside the data slot and are
//   reached only through that guard: the alerted set is the one lock taken inside the data lock.
// - Every other slot is a `ValueSlot` (or the console names and the link questions, kept the same way by entry): its
//   content is only copied out or replaced whole, each in one short lock section that runs no code of the caller's.
//   Nobody can hold such a slot while doing anything else, so no path takes the data lock (or any other lock) while
//   holding one.
// - Saves of the store go through the guard, so they never overlap and the exit routine can wait for one.
#include "core/app/pending_confirmations.h"
#include "core/app/refresh_holds.h"
#include "core/model/app_data.h"
#include "core/model/command_inputs.h"
#include "core/model/force_reminder_payload.h"
#include "core/model/low_balance_alert.h"
#include "core/model/persistence_notice.h"
#include "core/store/store_context.h"
#include "core/store/store_file.h"

#include <chrono>
#include <condition_variable>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace quorvella::app {

template <class T> class ValueSlot {
public:
  explicit ValueSlot(T value = {}) : value_(std::move(value)) {}

  // A copy of the content.
  T get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  // Replaces the content whole; the old content is dropped.
  void set(T value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
  }
  // Replaces the content unless `keep` says the current content stays; true when it was replaced. The test and the
  // replacement form one lock section. `keep` is a plain function: it sees the content and nothing else.
  bool set_unless(T value, bool (*keep)(const T& current)) {
    std::lock_guard lock(mutex_);
    if (keep(value_))
      return false;
    value_ = std::move(value);
    return true;
  }

private:
  mutable std::mutex mutex_;
  T value_;
};

// The name each console window's station had when the window opened, by window label: the window's links are
// confirmed under that name, even after the station was renamed or deleted.
class ConsoleNames {
public:
  void set(std::string label, std::string name);
  std::optional<std::string> get(std::string_view label) const;

private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> names_;
};

class DataSlot {
public:
  DataSlot(AppData data, store::StoreSession session) : data_(std::move(data)), session_(session) {}

  // Holds the data lock for its lifetime.
  class Guard {
  public:
    AppData& operator*() const { return slot_->data_; }
    AppData* operator->() const { return &slot_->data_; }

    // Saves the whole data to the store file, with the session the store keeps between saves.
    std::expected<void, std::string> save(const store::StoreContext& context, const std::filesystem::path& store);

    // Enters a station in the alerted set (locked inside the data lock); true when it was not there yet.
    bool mark_alerted(const std::string& station_id);
    bool is_alerted(const std::string& station_id) const;
    std::set<std::string> alerted_ids() const;

  private:
    friend class DataSlot;
    explicit Guard(DataSlot& slot) : lock_(slot.mutex_), slot_(&slot) {}
    std::unique_lock<std::mutex> lock_;
    DataSlot* slot_;
  };

  Guard lock() { return Guard(*this); }

  // Waits up to `limit` while a store save runs; true when none runs at the return. Takes no data lock: a
  // sign-in holding the data lock for 20 s does not count as a save.
  bool wait_for_running_save(std::chrono::milliseconds limit);

private:
  std::mutex mutex_;
  AppData data_;
  store::StoreSession session_;

  mutable std::mutex alerted_mutex_;
  std::set<std::string> alerted_;

  std::mutex save_mutex_;
  std::condition_variable save_ended_;
  bool saving_ = false;
};

struct AppState {
  AppState(std::filesystem::path store_path, AppData data, std::optional<PersistenceNotice> notice,
           store::StoreSession session);

  const std::filesystem::path store_path; // never changes
  // Shared so that a task (the refresh loop) can keep the data alive on its own.
  const std::shared_ptr<DataSlot> app_data;
  ValueSlot<std::optional<PersistenceNotice>> persistence_notice;
  ValueSlot<std::optional<UpdateWindowPayload>> update_window_payload;
  ValueSlot<std::optional<LowBalanceAlertPayload>> low_balance_alert;
  ValueSlot<std::optional<ForceReminderPayload>> force_reminder_payload;
  ConsoleNames console_names;
  RefreshHolds refresh_holds;
  // The quiet time after a decline is a deadline, which a change of the system time must not stretch.
  PendingConfirmations link_questions{time::monotonic_clock()};
};

// The state as the setup hook builds it: the loaded data and notice, everything else empty.
std::shared_ptr<AppState> make_app_state(std::filesystem::path store_path, AppData data,
                                         std::optional<PersistenceNotice> notice, store::StoreSession session);

// Where the setup hook registers the state and commands look it up; empty until then.
class StateRegistry {
public:
  void set(std::shared_ptr<AppState> state);
  std::shared_ptr<AppState> get() const;

private:
  mutable std::mutex mutex_;
  std::shared_ptr<AppState> state_;
};

} // namespace quorvella::app
