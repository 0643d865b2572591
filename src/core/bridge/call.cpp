/*
 * Builds the bridge's refusal texts and picks the argument object out of a call's payload, so that
 * commands can look up their keys without caring what the page actually passed.
 */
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

// The reference points into `payload` or at a static object, so `payload` must outlive its use.
// With key "id" and command "f", raw bytes are refused with "invalid args `id` for command `f`:
// command f expected a value for key id but…".
std::expected<std::reference_wrapper<const json::Value>, std::string>
argument_object(const Payload& payload, std::string_view command, std::string_view key) {
  if (std::holds_alternative<RawBytes>(payload))
    return std::unexpected(invalid_args_text(
        key, command,
        text::fill("command {} expected a value for key {} but the IPC call used a bytes payload", {command, key})));
  const auto& value = std::get<json::Value>(payload);
  // A value that is no object has no keys: its command finds every argument missing.
  static const json::Value no_keys{json::Value::Object{}};
  return std::cref(value.if_object() ? value : no_keys);
}

std::string not_registered_text(std::string_view command) {
  return text::fill("command {} cannot read its parameter `state`: the shared state is not registered yet", {command});
}

} // namespace quorvella::bridge
