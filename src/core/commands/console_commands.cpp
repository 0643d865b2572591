/*
 * Opens a station's console, or asks the user about an external link. The first body gets its
 * parameters already read and returns its answer. The second belongs to a deferred row, which has
 * no parameter readers, so it reads its arguments and the shared state itself and then hands
 * `reply` on to the link question.
 */
#include "core/commands/console_commands.h"

#include "core/commands/answers.h"
#include "core/commands/command_args.h"
#include "core/console/external_link.h"
#include "core/console/launch.h"

namespace quorvella::commands {

bridge::Answer open_station_console(CommandContext& env, std::string id, app::AppState& state) {
  return status_answer(console::launch_station_console({env.shell, env.providers, env.refresh.store}, state, id));
}

void confirm_open_external_url(CommandContext& env, const bridge::CommandCall& call,
                               std::function<void(bridge::Answer)> reply) {
  console::ExternalLinkRequest request;
  // "url" is named because it is the first key read, as an ordinary row would do when the
  // arguments are not an object.
  auto args = bridge::argument_object(call.args, call.name, "url");
  if (!args)
    return reply(std::unexpected(args.error()));
  for (auto [key, out] : {std::pair{"url", &request.url}, std::pair{"stationName", &request.station_name},
                          std::pair{"reason", &request.reason}}) {
    auto value = required_arg<std::string>(*args, call.name, key);
    if (!value)
      return reply(std::unexpected(value.error()));
    *out = std::move(*value);
  }
  // The windows' questions are the shared state's; the registry keeps it for the rest of the run, after the answer.
  const auto state = env.registry.get();
  // Looked up after the arguments, so a bad argument is refused first even when no state is
  // registered yet.
  if (!state)
    return reply(std::unexpected(bridge::not_registered_text(call.name)));
  console::confirm_open_external_url(env.shell, state.get(), state->link_questions, call.window_label, request,
                                     std::move(reply));
}

} // namespace quorvella::commands
