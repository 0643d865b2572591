#pragma once
// Where the bridge hands the program's own commands. The shell has already checked the caller against the
// access list and parsed the arguments: one JSON value (an object, as a rule) or the raw bytes the page passed.
#include "core/json/value.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvella::bridge {

// The compact JSON text of the command's value, or the message the page's call is rejected with.
using Answer = std::expected<std::string, std::string>;

// A call whose page passed an ArrayBuffer or a typed array in place of an argument object.
struct RawBytes {
  std::vector<std::uint8_t> bytes;
};
using Payload = std::variant<json::Value, RawBytes>;

struct CommandCall {
  std::string name;
  Payload args;                      // the arguments, parsed by the shell
  std::string window_label;          // the calling window
  std::function<void(Answer)> reply; // call exactly once, from any thread
};

class Dispatcher {
public:
  virtual ~Dispatcher() = default;
  // True when `call.name` is a command of the program: the call then belongs to it and it answers.
  // False for any other name: the shell answers with `unknown_command_text`.
  virtual bool dispatch(CommandCall& call) = 0;
};

std::string unknown_command_text(std::string_view name);

// The shell's argument refusals: "invalid args `{key}` for command `{command}`: {reason}", and its reason for
// a missing key, "command {command} missing required key {key}".
std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason);
std::string missing_key_text(std::string_view command, std::string_view key);
// The arguments of a call that are not one JSON object, where the shell's own commands are concerned.
std::string not_an_object_text(std::string_view command);
// The argument object of a call (an empty one for a JSON value that is no object), or, when it carries bytes,
// the refusal of `key`, the first JSON argument its command reads.
std::expected<std::reference_wrapper<const json::Value>, std::string>
argument_object(const Payload& payload, std::string_view command, std::string_view key);
// A command that needs the shared state, called before the setup hook registered it.
std::string not_registered_text(std::string_view command);

} // namespace quorvella::bridge
