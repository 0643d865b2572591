#pragma once
// The forced reminder the program holds while its window is up.
#include "core/json/record.h"

#include <array>
#include <optional>
#include <string>

namespace quorvella {

// "once": shown until read, the read marks keep it away; "always": shown at every start.
enum class ReminderMode { once, always, count };

} // namespace quorvella

template <> struct quorvella::json::Names<quorvella::ReminderMode> {
  static constexpr std::string_view name = "ReminderMode";
  static constexpr std::array<Name<ReminderMode>, 2> table{
      {{ReminderMode::once, "once"}, {ReminderMode::always, "always"}}};
  static_assert(names_each_value_once(table));
};

namespace quorvella {

struct ForceReminderPayload {
  std::string content;
  json::Named<ReminderMode> mode;
  std::string type; // "info", "warning" or "danger"
  std::optional<std::string> updatedAt;

  friend bool operator==(const ForceReminderPayload&, const ForceReminderPayload&) = default;
};

} // namespace quorvella

template <> struct quorvella::json::Record<quorvella::ForceReminderPayload> {
  using T = ForceReminderPayload;
  static constexpr std::string_view name = "ForceReminderPayload";
  static constexpr auto fields = std::tuple{field("content", &T::content), field("mode", &T::mode),
                                            field("type", &T::type), field("updatedAt", &T::updatedAt)};
};
