#pragma once
// The events the program sends its pages, each declared once with the record its payload is. They are sent by their
// declaration only, as an `EventText` (shell.h): through `emit` (events.h) to every application window, or, for the
// one window an event concerns, through that window's bridge. The pages' types are written from `all_events`.
#include "core/app/shell.h"
#include "core/json/record.h"
#include "core/model/app_data.h"
#include "core/model/command_inputs.h"
#include "core/model/force_reminder_payload.h"
#include "core/model/low_balance_alert.h"
#include "core/model/snapshot.h"
#include "core/model/window_position.h"

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace quorvella::app {

struct events;

// An event's name and, as its type, its payload (std::nullptr_t: null). Only the table below makes one, so nothing
// sends an event it does not declare.
template <class Payload> class Event {
public:
  using payload_type = Payload;
  std::string_view name;

private:
  friend struct events;
  constexpr explicit Event(std::string_view event_name) : name(event_name) {}
};

struct events {
  static constexpr Event<std::nullptr_t> stations_changed{"stations-changed"};
  static constexpr Event<BalanceSnapshot> snapshot_updated{"snapshot-updated"};
  static constexpr Event<BalanceHistoryPoint> balance_history_updated{"balance-history-updated"};
  static constexpr Event<AppSettings> settings_updated{"settings-updated"};
  static constexpr Event<std::nullptr_t> main_window_shown{"main-window-shown"};
  static constexpr Event<UpdateWindowPayload> update_popup_data{"update-popup-data"};
  static constexpr Event<ForceReminderPayload> force_reminder_data{"force-reminder-data"};
  static constexpr Event<LowBalanceAlertPayload> low_balance_alert_data{"low-balance-alert-data"};
  // Sent by the shell to the page of the window that moved, and to no other.
  static constexpr Event<WindowPosition> window_moved{"window-moved"};
};

// Every event above: what the pages may listen to.
inline constexpr std::tuple all_events{
    events::stations_changed,    events::snapshot_updated,       events::balance_history_updated,
    events::settings_updated,    events::main_window_shown,      events::update_popup_data,
    events::force_reminder_data, events::low_balance_alert_data, events::window_moved};

// The event with its payload written in the answer form.
template <class Payload>
EventText event_text(const Event<Payload>& event, const std::type_identity_t<Payload>& payload) {
  return EventText(event.name, json::write(payload, json::Form::answer));
}

} // namespace quorvella::app
