// The program's commands, one row each: the name, the parameters in reading order, the body.
#include "core/cloud/station_detect.h"
#include "core/commands/acknowledgements.h"
#include "core/commands/answers.h"
#include "core/commands/command_dispatcher.h"
#include "core/commands/console_commands.h"
#include "core/commands/data_reads.h"
#include "core/commands/newapi_login.h"
#include "core/commands/popup_commands.h"
#include "core/commands/settings_commands.h"
#include "core/commands/station_edit.h"
#include "core/commands/station_list.h"
#include "core/commands/station_reviews.h"
#include "core/commands/window_commands.h"
#include "core/refresh/refresh_commands.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace quorvella::commands {
namespace {

// The commands of the mobile program: their arguments are read like any others', and nothing happens.
template <class... P> bridge::Answer mobile_only(CommandContext&, P&&...) {
  // The values arrive here already read, so a missing or wrongly typed argument is still refused
  // by the wrapper that `command` builds. The rows spell out P because a template needs fixed
  // types before it can be passed as a body; P&& then binds to the values moved out of the tuple.
  return null_answer();
}

// Adapts the row's calling order, env first and then the parameters, to the refresh function,
// which takes only the refresh part of env. The reference wrapper that `state` reads converts to
// the plain reference here.
bridge::Answer refresh_all(CommandContext& env, app::AppState& state) {
  return refresh::refresh_all(env.refresh, state);
}

// The row lists "id" before the state, so a call lacking both is refused for its id. The refresh
// function takes the two in the opposite order.
bridge::Answer refresh_station(CommandContext& env, std::string id, app::AppState& state) {
  return refresh::refresh_station(env.refresh, state, id);
}

// Takes no shared state, so it can answer before the setup hook has registered one.
bridge::Answer detect_station_type(CommandContext& env, std::string base_url) {
  auto detected = cloud::detect_station_type(env.service, base_url);
  // The detection's error text becomes the refusal unchanged; only a successful result is turned
  // into JSON.
  if (!detected)
    return std::unexpected(std::move(detected.error()));
  return cloud::detect_result_to_json(*detected);
}

// Builds each row from a body and its parameter readers. Values are passed by position, so a row
// must list its readers in the order of the body's parameters: "delete_station" reads "id" as
// text, then the state, and calls delete_station(env, id, state). That order also decides which
// refusal wins: "add_station" reports a bad station before a missing state, while
// "hide_update_window" looks for the state first.
std::vector<CommandRow> make_table() {
  using Text = std::string;
  using Texts = std::vector<std::string>;
  using Null = std::nullptr_t; // the answer of a command that answers null
  // The type given to `command` only fills the signature; the compiler does not compare it with
  // what the body writes, so change both together. "confirm_open_external_url" is the one deferred
  // row: it passes a plain function and a signature written by hand, whose three keys must be kept
  // equal to those its body reads itself.
  return {
      {"add_station", command<AppData>(add_station, arg<Station>("station"), state)},
      {"refresh_all", command<AppData>(refresh_all, state)},
      {"get_app_data", command<AppData>(get_app_data)},
      {"open_station_console", command<Null>(open_station_console, arg<Text>("id"), state)},
      {"confirm_open_external_url", confirm_open_external_url,
       signature<Null>(arg<Text>("url"), arg<Text>("stationName"), arg<Text>("reason"))},
      {"login_newapi", command<NewApiLoginAnswer>(login_newapi, arg<NewApiLoginInput>("input"))},
      {"detect_station_type", command<cloud::StationTypeDetection>(detect_station_type, arg<Text>("baseUrl"))},
      {"snap_to_edge", command<Null>(snap_to_edge, optional_flag("autoHide"))},
      {"save_settings", command<AppData>(save_settings, arg<AppSettings>("settings"), state)},
      {"update_station", command<AppData>(update_station, arg<Station>("station"), state)},
      {"delete_station", command<AppData>(delete_station, arg<Text>("id"), state)},
      {"import_app_data", command<AppData>(import_app_data, arg<AppDataImport>("input"), state)},
      {"refresh_station", command<AppData>(refresh_station, arg<Text>("id"), state)},
      {"reorder_stations", command<AppData>(reorder_stations, arg<Texts>("stationIds"), state)},
      {"show_main_window", command<Null>(show_main_window)},
      {"hide_main_window", command<Null>(hide_main_window)},
      {"request_app_exit", command<Null>(request_app_exit)},
      {"get_machine_uuid", command<Text>(get_machine_uuid)},
      {"set_always_on_top", command<Null>(set_always_on_top, arg<bool>("value"))},
      {"show_update_window", command<Null>(show_update_window, arg<UpdateWindowPayload>("payload"))},
      {"hide_update_window", command<Null>(hide_update_window, state, optional_flag("allowRequired"))},
      {"get_persistence_notice", command<std::optional<PersistenceNotice>>(get_persistence_notice)},
      {"update_android_widgets", command<Null>(mobile_only<json::Value>, arg<json::Value>("payload"))},
      {"get_update_window_payload", command<std::optional<UpdateWindowPayload>>(get_update_window_payload, state)},
      {"save_station_review_record",
       command<AppData>(save_station_review_record, arg<SaveStationReviewRecordInput>("input"), state)},
      {"get_force_reminder_payload", command<std::optional<ForceReminderPayload>>(get_force_reminder_payload, state)},
      {"hide_force_reminder_window", command<Null>(hide_force_reminder_window, state)},
      {"acknowledge_force_reminder", command<Null>(acknowledge_force_reminder, state)},
      {"hide_security_notice_window", command<Null>(hide_security_notice_window)},
      {"acknowledge_security_notice", command<Null>(acknowledge_security_notice, state)},
      {"get_low_balance_alert_payload",
       command<std::optional<LowBalanceAlertPayload>>(get_low_balance_alert_payload, state)},
      {"hide_low_balance_alert_window", command<Null>(hide_low_balance_alert_window, state)},
      {"set_android_background_refresh", command<Null>(mobile_only<bool>, arg<bool>("enabled"))},
      {"push_android_low_balance_notification",
       command<Null>(mobile_only<Text, Text>, arg<Text>("title"), arg<Text>("body"))},
      {"update_android_persistent_notification",
       command<Null>(mobile_only<Text, Text>, arg<Text>("title"), arg<Text>("summary"))},
  };
}

} // namespace

std::span<const CommandRow> command_table() {
  // Built on the first call and never changed afterwards. The row pointers held by running tasks
  // rely on that: adding rows later could move the vector's storage and leave them dangling.
  // Initialisation of a local static is thread-safe, so concurrent first calls still build one
  // table.
  static const std::vector<CommandRow> table = make_table();
  return table;
}

} // namespace quorvella::commands
