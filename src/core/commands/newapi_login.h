#pragma once
// Signing in to a NewAPI station for its credentials, storing nothing.
#include "core/bridge/call.h"
#include "core/commands/command_context.h"
#include "core/json/record.h"
#include "core/model/command_inputs.h"

#include <string>

namespace quorvella::commands {

// The answer of login_newapi.
struct NewApiLoginAnswer {
  std::string cookie; // the "session=" pair alone
  std::string newApiUser;
  std::string username;
};

bridge::Answer login_newapi(CommandContext& env, NewApiLoginInput input);

} // namespace quorvella::commands

template <> struct quorvella::json::Record<quorvella::commands::NewApiLoginAnswer> {
  using T = quorvella::commands::NewApiLoginAnswer;
  static constexpr std::string_view name = "NewApiLoginResult";
  static constexpr auto fields =
      std::tuple{field("cookie", &T::cookie), field("newApiUser", &T::newApiUser), field("username", &T::username)};
};
