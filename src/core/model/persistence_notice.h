#pragma once
// The store loader's account of a store file that was restored from a backup or found damaged.
#include "core/json/record.h"

#include <string>

namespace quorvella {

struct PersistenceNotice {
  std::string level; // "error" or "warning"
  std::string message;

  friend bool operator==(const PersistenceNotice&, const PersistenceNotice&) = default;
};

// The answer of get_persistence_notice, in the answer form.
std::string serialize_persistence_notice(const PersistenceNotice& notice);

} // namespace quorvella

template <> struct quorvella::json::Record<quorvella::PersistenceNotice> {
  using T = PersistenceNotice;
  static constexpr std::string_view name = "PersistenceNotice";
  static constexpr auto fields = std::tuple{field("level", &T::level), field("message", &T::message)};
};
