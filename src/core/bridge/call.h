#pragma once
// Where the bridge hands the program's own commands. The shell has already checked the caller against the
// access list and parsed the arguments, which are one JSON object.
#include "core/json/value.h"

#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace quorvella::bridge {

// The compact JSON text of the command's value, or the message the page's call is rejected with.
using Answer = std::expected<std::string, std::string>;

struct CommandCall {
  std::string name;
  json::Value args;                  // the argument object, parsed by the shell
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
// The arguments of a call that are not one JSON object.
std::string not_an_object_text(std::string_view command);
// A command that needs the shared state, called before the setup hook registered it.
std::string not_registered_text(std::string_view command);

} // namespace quorvella::bridge
