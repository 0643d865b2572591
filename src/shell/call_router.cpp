#include "shell/call_router.h"

#include "core/context/access_list.h"
#include "shell/shell_commands.h"

namespace quorvella::shell {
namespace {

// The call's arguments: its JSON text read as one value, or its bytes as they came.
std::expected<bridge::Payload, std::string> payload_of(const std::string& name, const CallBody& body) {
  if (const auto* bytes = std::get_if<QByteArray>(&body))
    return bridge::RawBytes{{bytes->begin(), bytes->end()}};
  auto parsed = json::parse_value(std::get<QString>(body).toStdString());
  if (!parsed)
    return std::unexpected(bridge::not_an_object_text(name));
  return std::move(*parsed);
}

} // namespace

void CallRouter::route(const std::string& label, AppWindow* app_window, const std::string& name, const CallBody& body,
                       std::function<void(bridge::Answer)> reply) const {
  auto payload = payload_of(name, body);
  if (!payload)
    return reply(std::unexpected(std::move(payload.error())));
  if (name.starts_with(context::shell_command_prefix)) {
    if (!app_window)
      return reply(std::unexpected(bridge::unknown_command_text(name)));
    // The shell's own commands take one argument object and nothing else.
    const auto* object = std::get_if<json::Value>(&*payload);
    if (!object || !object->if_object())
      return reply(std::unexpected(bridge::not_an_object_text(name)));
    run_shell_command(shell_, *app_window, name, *object, std::move(reply));
    return;
  }
  // Whether the arguments are an object is for the command's parameters to say: one that reads none runs.
  bridge::CommandCall call{name, std::move(*payload), label, reply};
  if (!dispatch(call))
    reply(std::unexpected(bridge::unknown_command_text(name)));
}

} // namespace quorvella::shell
