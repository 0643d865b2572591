/*
 * Short lock sections guard the console names, the alerted set and the registered state, and their
 * getters return copies, so no caller keeps a reference into them. The live data differs: a guard
 * keeps its mutex locked for its whole life, so a save reads data that no other guard can change.
 * The save flag has a mutex of its own, through which another thread can wait for the save's end.
 */
#include "core/app/app_state.h"

namespace quorvella::app {

void ConsoleNames::set(std::string label, std::string name) {
  std::lock_guard lock(mutex_);
  names_.insert_or_assign(std::move(label), std::move(name));
}

std::optional<std::string> ConsoleNames::get(std::string_view label) const {
  std::lock_guard lock(mutex_);
  auto it = names_.find(label);
  if (it == names_.end())
    return std::nullopt;
  return it->second;
}

std::expected<void, std::string> DataSlot::Guard::save(const store::StoreContext& context,
                                                       const std::filesystem::path& store) {
  {
    // Held only to flip the flag: kept through the save, it would block a waiter past its limit.
    std::lock_guard lock(slot_->save_mutex_);
    slot_->saving_ = true;
  }
  auto saved = store::save_app_data(context, store, slot_->data_, slot_->session_);
  {
    std::lock_guard lock(slot_->save_mutex_);
    slot_->saving_ = false;
  }
  slot_->save_ended_.notify_all();
  return saved;
}

bool DataSlot::Guard::mark_alerted(const std::string& station_id) {
  std::lock_guard lock(slot_->alerted_mutex_);
  // insert() tests and enters in one step, so of two calls for the same station only the first
  // returns true.
  return slot_->alerted_.insert(station_id).second;
}

bool DataSlot::Guard::is_alerted(const std::string& station_id) const {
  std::lock_guard lock(slot_->alerted_mutex_);
  return slot_->alerted_.contains(station_id);
}

std::set<std::string> DataSlot::Guard::alerted_ids() const {
  std::lock_guard lock(slot_->alerted_mutex_);
  return slot_->alerted_;
}

bool DataSlot::wait_for_running_save(std::chrono::milliseconds limit) {
  std::unique_lock lock(save_mutex_);
  // The predicate is tested before sleeping, so with no save running this returns true at once; at
  // the limit it returns the flag's state then.
  return save_ended_.wait_for(lock, limit, [this] { return !saving_; });
}

AppState::AppState(std::filesystem::path path, AppData data, std::optional<PersistenceNotice> notice,
                   store::StoreSession session)
    : store_path(std::move(path)), app_data(std::make_shared<DataSlot>(std::move(data), session)),
      persistence_notice(std::move(notice)) {}

std::shared_ptr<AppState> make_app_state(std::filesystem::path store_path, AppData data,
                                         std::optional<PersistenceNotice> notice, store::StoreSession session) {
  return std::make_shared<AppState>(std::move(store_path), std::move(data), std::move(notice), session);
}

void StateRegistry::set(std::shared_ptr<AppState> state) {
  std::lock_guard lock(mutex_);
  state_ = std::move(state);
}

std::shared_ptr<AppState> StateRegistry::get() const {
  std::lock_guard lock(mutex_);
  return state_;
}

} // namespace quorvella::app
