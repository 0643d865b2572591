#include "core/bridge/call.h"

#include "core/text/fill.h"

namespace quorvella::bridge {

std::string unknown_command_text(std::string_view name) {
  return text::fill("Command {} not found", {name});
}

std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason) {
  return text::fill("invalid args `{}` for command `{}`: {}", {key, command, reason});
}

std::string missing_key_text(std::string_view command, std::string_view key) {
  return text::fill("command {} missing required key {}", {command, key});
}

std::string not_an_object_text(std::string_view command) {
  return text::fill("invalid args for command `{}`: the arguments are not a JSON object", {command});
}

std::string not_registered_text(std::string_view command) {
  return text::fill("command {} cannot read its parameter `state`: the shared state is not registered yet", {command});
}

} // namespace quorvella::bridge
