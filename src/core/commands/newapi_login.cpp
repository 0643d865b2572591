/*
 * Normalises the station address, signs in there and answers the resulting credentials as JSON,
 * stopping with a refusal at the first step that fails.
 */
#include "core/commands/newapi_login.h"

#include "core/input/cleaners.h"
#include "core/net/failure_message.h"
#include "core/providers/newapi.h"
#include "core/url/station_address.h"

namespace quorvella::commands {

bridge::Answer login_newapi(CommandContext& env, NewApiLoginInput input) {
  auto origin = url::normalize_base_url(input.baseUrl);
  if (!origin)
    return std::unexpected(origin.error());
  auto signed_in = providers::login_newapi_station(env.providers, *origin, input.username, input.password);
  if (!signed_in)
    return std::unexpected(net::failure_message(signed_in.error()));
  // The answer's `username` is the display name from the sign-in, not the name that was typed in.
  const NewApiLoginAnswer answer{input::normalize_cookie_input(signed_in->session_cookie), signed_in->user_id,
                                 signed_in->display_name};
  return json::write(answer, json::Form::answer);
}

} // namespace quorvella::commands
