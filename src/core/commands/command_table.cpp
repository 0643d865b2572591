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

#include <vector>

namespace quorvella::commands {
namespace {

// The commands of the mobile program: their arguments are read like any others', and nothing happens.
template <class... P> bridge::Answer mobile_only(CommandContext&, P&&...) {
  return null_answer();
}

bridge::Answer refresh_all(CommandContext& env, app::AppState& state) {
  return refresh::refresh_all(env.refresh, state);
}

bridge::Answer refresh_station(CommandContext& env, std::string id, app::AppState& state) {
  return refresh::refresh_station(env.refresh, state, id);
}

bridge::Answer detect_station_type(CommandContext& env, std::string base_url) {
  auto detected = cloud::detect_station_type(env.service, base_url);
  if (!detected)
    return std::unexpected(std::move(detected.error()));
  return cloud::detect_result_to_json(*detected);
}

std::vector<CommandRow> make_table() {
  using Text = std::string;
  using Texts = std::vector<std::string>;
  return {
      {"add_station", command(add_station, arg<Station>("station"), state)},
      {"refresh_all", command(refresh_all, state)},
      {"get_app_data", command(get_app_data)},
      {"open_station_console", command(open_station_console, arg<Text>("id"), state)},
      {"confirm_open_external_url", nullptr, confirm_open_external_url},
      {"login_newapi", command(login_newapi, arg<NewApiLoginInput>("input"))},
      {"detect_station_type", command(detect_station_type, arg<Text>("baseUrl"))},
      {"snap_to_edge", command(snap_to_edge, optional_flag("autoHide"))},
      {"save_settings", command(save_settings, arg<AppSettings>("settings"), state)},
      {"update_station", command(update_station, arg<Station>("station"), state)},
      {"delete_station", command(delete_station, arg<Text>("id"), state)},
      {"import_app_data", command(import_app_data, arg<AppDataImport>("input"), state)},
      {"refresh_station", command(refresh_station, arg<Text>("id"), state)},
      {"reorder_stations", command(reorder_stations, arg<Texts>("stationIds"), state)},
      {"show_main_window", command(show_main_window)},
      {"hide_main_window", command(hide_main_window)},
      {"request_app_exit", command(request_app_exit)},
      {"get_machine_uuid", command(get_machine_uuid)},
      {"set_always_on_top", command(set_always_on_top, arg<bool>("value"))},
      {"show_update_window", command(show_update_window, arg<UpdateWindowPayload>("payload"))},
      {"hide_update_window", command(hide_update_window, state, optional_flag("allowRequired"))},
      {"get_persistence_notice", command(get_persistence_notice)},
      {"update_android_widgets", command(mobile_only<json::Value>, arg<json::Value>("payload"))},
      {"get_update_window_payload", command(get_update_window_payload, state)},
      {"save_station_review_record",
       command(save_station_review_record, arg<SaveStationReviewRecordInput>("input"), state)},
      {"get_force_reminder_payload", command(get_force_reminder_payload, state)},
      {"hide_force_reminder_window", command(hide_force_reminder_window, state)},
      {"acknowledge_force_reminder", command(acknowledge_force_reminder, state)},
      {"hide_security_notice_window", command(hide_security_notice_window)},
      {"acknowledge_security_notice", command(acknowledge_security_notice, state)},
      {"get_low_balance_alert_payload", command(get_low_balance_alert_payload, state)},
      {"hide_low_balance_alert_window", command(hide_low_balance_alert_window, state)},
      {"set_android_background_refresh", command(mobile_only<bool>, arg<bool>("enabled"))},
      {"push_android_low_balance_notification",
       command(mobile_only<Text, Text>, arg<Text>("title"), arg<Text>("body"))},
      {"update_android_persistent_notification",
       command(mobile_only<Text, Text>, arg<Text>("title"), arg<Text>("summary"))},
  };
}

} // namespace

std::span<const CommandRow> command_table() {
  static const std::vector<CommandRow> table = make_table();
  return table;
}

} // namespace quorvella::commands
