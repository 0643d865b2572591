#pragma once
// Forced reminders: the text the maker's service can publish for every running copy to show at start, shown
// once per stamp or always, and the report that the user has read one.
#include "core/cloud/service_context.h"
#include "core/json/record.h"
#include "core/model/force_reminder_payload.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace quorvella::cloud {

struct ForceReminderResponseData {
  bool enabled = false;
  std::optional<std::string> mode;
  std::optional<std::string> type;
  std::string content;
  std::optional<std::string> updatedAt;
};

struct ForceReminderResponse {
  std::optional<bool> ok;
  ForceReminderResponseData data;
};

struct ForceReminderReadBody {
  std::string updatedAt; // trimmed
  std::string clientVersion;
  std::string source;
  std::string machineUuid;
};

std::expected<ForceReminderResponse, std::string> deserialize_force_reminder_response(std::string_view body);
// "once" only for exactly "once" after trimming; anything else "always".
ReminderMode normalize_reminder_mode(const std::optional<std::string>& mode);
// "danger" or "warning" exactly after trimming; anything else "info".
std::string normalize_reminder_type(const std::optional<std::string>& type);
// The reminder a reply holds: none when `ok` is false, the reminder is disabled or its text is blank.
std::optional<ForceReminderPayload> reminder_from_response(const ForceReminderResponse& response);

// The reminder the service publishes now, or nothing; no failure is reported.
std::optional<ForceReminderPayload> fetch_force_reminder(const ServiceContext& ctx);

// The reminder pop-up's payload as JSON text.
std::string serialize_force_reminder_payload(const ForceReminderPayload& payload);
inline ForceReminderPayload clone_force_reminder_payload(const ForceReminderPayload& payload) {
  return payload;
}

// The compact JSON body of the read report for a stamp (trimmed here).
std::string force_reminder_read_body(std::string_view stamp, std::string_view machine_uuid);
// Tells the service that the reminder of `stamp` was read. A blank stamp sends nothing; the reply and every
// failure are dropped. Callers run it as a task of its own.
void report_force_reminder_read(const ServiceContext& ctx, std::string stamp);

} // namespace quorvella::cloud

template <> struct quorvella::json::Record<quorvella::cloud::ForceReminderResponseData> {
  using T = cloud::ForceReminderResponseData;
  static constexpr std::string_view name = "ForceReminderResponseData";
  static constexpr auto fields =
      std::tuple{field("enabled", &T::enabled), field("mode", &T::mode), field("type", &T::type),
                 field("content", &T::content), field("updatedAt", &T::updatedAt)};
};

template <> struct quorvella::json::Record<quorvella::cloud::ForceReminderResponse> {
  using T = cloud::ForceReminderResponse;
  static constexpr std::string_view name = "ForceReminderResponse";
  static constexpr auto fields = std::tuple{field("ok", &T::ok), field("data", &T::data)};
};

template <> struct quorvella::json::Record<quorvella::cloud::ForceReminderReadBody> {
  using T = cloud::ForceReminderReadBody;
  static constexpr std::string_view name = "ForceReminderReadBody";
  static constexpr auto fields =
      std::tuple{field("updatedAt", &T::updatedAt), field("clientVersion", &T::clientVersion),
                 field("source", &T::source), field("machineUuid", &T::machineUuid)};
};
