#pragma once
// The one stored document and the user's global settings inside it.
#include "core/json/record.h"
#include "core/model/review.h"
#include "core/model/snapshot.h"
#include "core/model/station.h"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace quorvella {

// Member initialisers are the default document's settings.
struct AppSettings {
  std::uint64_t globalRefreshIntervalSec = 180;
  bool alwaysOnTop = true;
  bool autoLaunchEnabled = true;
  bool widgetEnabled = true;
  bool widgetAutoHideEnabled = false;
  bool lowBalancePopupEnabled = false;
  double opacity = 0.82;
  std::uint64_t statsRangeHours = 25;
  std::string defaultTime = "hour";
  std::uint64_t refreshConcurrency = 3;
  bool androidBackgroundRefreshEnabled = true;
  bool androidLowBalanceNotificationEnabled = true;
  bool androidForceReminderNotificationEnabled = true;

  friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

// The bounds every imported setting is brought into (a station's own refresh interval has the same least
// value, the concurrency is clamped at every load and save too); the settings page offers the same.
namespace settings_limits {
inline constexpr std::uint64_t least_refresh_interval_secs = 15;
inline constexpr std::uint64_t least_concurrency = 1;
inline constexpr std::uint64_t most_concurrency = 10;
inline constexpr std::uint64_t least_stats_range_hours = 1;
inline constexpr double least_opacity = 0.58;
inline constexpr double most_opacity = 1.0;
} // namespace settings_limits

struct AppData {
  std::vector<Station> stations;
  AppSettings settings;
  std::vector<BalanceSnapshot> snapshots;
  bool securityNoticeAcknowledged = false;
  std::vector<BalanceHistoryPoint> balanceHistory;
  std::vector<LocalStationReviewRecord> localStationReviews;
  std::vector<std::string> readForceReminderUpdatedAts;

  friend bool operator==(const AppData&, const AppData&) = default;
};

AppData default_app_data();
// Reads the store file's bytes; any bytes are accepted as input.
std::expected<AppData, std::string> deserialize_app_data(std::string_view bytes);
std::expected<AppSettings, std::string> deserialize_app_settings(std::string_view text);
// The settings as a command argument (object or array form).
std::expected<AppSettings, std::string> app_settings_from_value(const json::Value& value);
// The store file's pretty form, whole or in pieces.
std::string write_store_json(const AppData& data);
void write_store_json(const AppData& data, const json::Sink& sink);
// The compact answer of every command that answers the whole document, written into `storage`'s memory as far
// as it goes.
std::string app_data_to_json(const AppData& data, std::string storage = {});
// The nested settings object; in the answer form also the "settings-updated" payload.
std::string serialize_app_settings(const AppSettings& settings, json::Form form);
inline AppData clone_app_data(const AppData& data) {
  return data;
}

} // namespace quorvella

template <> struct quorvella::json::Record<quorvella::AppSettings> {
  using T = AppSettings;
  static constexpr std::string_view name = "AppSettings";
  static constexpr auto fields = std::tuple{
      field("globalRefreshIntervalSec", &T::globalRefreshIntervalSec),
      field("alwaysOnTop", &T::alwaysOnTop),
      field("autoLaunchEnabled", &T::autoLaunchEnabled, true),
      field("widgetEnabled", &T::widgetEnabled, true),
      field("widgetAutoHideEnabled", &T::widgetAutoHideEnabled, false),
      field("lowBalancePopupEnabled", &T::lowBalancePopupEnabled, false),
      field("opacity", &T::opacity),
      field("statsRangeHours", &T::statsRangeHours),
      field("defaultTime", &T::defaultTime),
      field("refreshConcurrency", &T::refreshConcurrency, std::uint64_t{3}),
      field("androidBackgroundRefreshEnabled", &T::androidBackgroundRefreshEnabled, true),
      field("androidLowBalanceNotificationEnabled", &T::androidLowBalanceNotificationEnabled, true),
      field("androidForceReminderNotificationEnabled", &T::androidForceReminderNotificationEnabled, true),
  };
};

template <> struct quorvella::json::Record<quorvella::AppData> {
  using T = AppData;
  static constexpr std::string_view name = "AppData";
  static constexpr auto fields = std::tuple{
      field("stations", &T::stations),
      field("settings", &T::settings),
      field("snapshots", &T::snapshots),
      field("securityNoticeAcknowledged", &T::securityNoticeAcknowledged, false),
      field("balanceHistory", &T::balanceHistory, std::vector<BalanceHistoryPoint>{}),
      field("localStationReviews", &T::localStationReviews, std::vector<LocalStationReviewRecord>{}),
      field("readForceReminderUpdatedAts", &T::readForceReminderUpdatedAts, std::vector<std::string>{}),
  };
};
