#include "core/app/app_state.h"

namespace quorvella::app {
namespace {

template <class T> Slot<T> slot(T value) {
  return std::make_shared<Guarded<T>>(std::move(value));
}

} // namespace

std::shared_ptr<AppState> make_app_state(std::filesystem::path store_path, AppData data,
                                         std::optional<PersistenceNotice> notice, store::StoreSession session) {
  return std::make_shared<AppState>(AppState{
      std::move(store_path),
      slot(std::move(data)),
      slot(std::move(notice)),
      slot(std::optional<UpdateWindowPayload>()),
      slot(std::optional<LowBalanceAlertPayload>()),
      slot(std::optional<ForceReminderPayload>()),
      slot(std::set<std::string>()),
      std::make_shared<store::StoreSession>(session),
  });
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
