#pragma once
// The one shared state of the program. Each slot has its own mutex and is shared by reference count, so a
// task can keep a slot alive by itself. A task holds one slot at a time; the only nesting is the alerted set
// inside the data (`lock_data_then_alerted`).
#include "core/model/app_data.h"
#include "core/model/command_inputs.h"
#include "core/model/force_reminder_payload.h"
#include "core/model/low_balance_alert.h"
#include "core/model/persistence_notice.h"
#include "core/store/store_file.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace quorvella::app {

template <class T> class Guarded {
public:
  explicit Guarded(T value) : value_(std::move(value)) {}

  class Lock {
  public:
    explicit Lock(Guarded& g) : lock_(g.mutex_), value_(&g.value_) {}
    T& operator*() const { return *value_; }
    T* operator->() const { return value_; }

  private:
    std::unique_lock<std::mutex> lock_;
    T* value_;
  };

  Lock lock() { return Lock(*this); }

private:
  std::mutex mutex_;
  T value_;
};

template <class T> using Slot = std::shared_ptr<Guarded<T>>;

struct AppState {
  std::filesystem::path store_path; // never changes
  Slot<AppData> app_data;
  Slot<std::optional<PersistenceNotice>> persistence_notice;
  Slot<std::optional<UpdateWindowPayload>> update_window_payload;
  Slot<std::optional<LowBalanceAlertPayload>> low_balance_alert;
  Slot<std::optional<ForceReminderPayload>> force_reminder_payload;
  Slot<std::set<std::string>> alerted_station_ids;
  // What the store remembers between saves; read and written only while `app_data` is held.
  std::shared_ptr<store::StoreSession> store_session;

  // The one nested locking, always in this order.
  std::pair<Guarded<AppData>::Lock, Guarded<std::set<std::string>>::Lock> lock_data_then_alerted() const {
    auto data = app_data->lock();
    return {std::move(data), alerted_station_ids->lock()};
  }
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
