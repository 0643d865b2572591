#pragma once
// The forced reminder the program holds while its window is up.
#include "core/json/record.h"

#include <optional>
#include <string>

namespace quorvella {

struct ForceReminderPayload {
  std::string content;
  std::string mode; // "once" or "always"
  std::string type; // "info", "warning" or "danger"
  std::optional<std::string> updatedAt;

  friend bool operator==(const ForceReminderPayload&, const ForceReminderPayload&) = default;
};

} // namespace quorvella

template <> struct quorvella::json::Record<quorvella::ForceReminderPayload> {
  using T = ForceReminderPayload;
  static constexpr std::string_view name = "ForceReminderPayload";
  static inline const auto fields = std::tuple{field("content", &T::content), field("mode", &T::mode),
                                               field("type", &T::type), field("updatedAt", &T::updatedAt)};
};
