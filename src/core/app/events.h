#pragma once
// The events the program sends its pages, each declared once with the record its payload is; they are sent only
// through `emit`, which writes the payload in the answer form, and the pages' types are written from `all_events`.
#include "core/app/shell.h"
#include "core/json/record.h"
#include "core/model/app_data.h"
#include "core/model/command_inputs.h"
#include "core/model/force_reminder_payload.h"
#include "core/model/low_balance_alert.h"
#include "core/model/snapshot.h"

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace quorvella::app {

// An event's name and, as its type, its payload (std::nullptr_t: null).
template <class Payload> struct Event {
  using payload_type = Payload;
  std::string_view name;
};

namespace events {

inline constexpr Event<std::nullptr_t> stations_changed{"stations-changed"};
inline constexpr Event<BalanceSnapshot> snapshot_updated{"snapshot-updated"};
inline constexpr Event<BalanceHistoryPoint> balance_history_updated{"balance-history-updated"};
inline constexpr Event<AppSettings> settings_updated{"settings-updated"};
inline constexpr Event<std::nullptr_t> main_window_shown{"main-window-shown"};
inline constexpr Event<UpdateWindowPayload> update_popup_data{"update-popup-data"};
inline constexpr Event<ForceReminderPayload> force_reminder_data{"force-reminder-data"};
inline constexpr Event<LowBalanceAlertPayload> low_balance_alert_data{"low-balance-alert-data"};

} // namespace events

// Every event above: what the pages may listen to.
inline constexpr std::tuple all_events{events::stations_changed,        events::snapshot_updated,
                                       events::balance_history_updated, events::settings_updated,
                                       events::main_window_shown,       events::update_popup_data,
                                       events::force_reminder_data,     events::low_balance_alert_data};

template <class Payload>
Status emit(Shell& shell, const Event<Payload>& event, const std::type_identity_t<Payload>& payload) {
  return shell.emit_to_app_windows(event.name, json::write(payload, json::Form::answer));
}

} // namespace quorvella::app
