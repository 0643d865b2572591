#pragma once
// The program's dispatcher: an exact-name table of its commands, each call run as a task of its own.
#include "core/bridge/call.h"
#include "core/commands/command_context.h"
#include "core/commands/command_params.h"

#include <span>
#include <string_view>

namespace quorvella::commands {

// A body that answers later (from another thread) through `reply`, exactly once, and may look at its caller.
using DeferredHandler = void (*)(CommandContext& env, const bridge::CommandCall& call,
                                 std::function<void(bridge::Answer)> reply);

struct CommandRow {
  CommandRow(std::string_view name, Command command)
      : name(name), run(std::move(command.run)), signature(std::move(command.signature)) {}
  CommandRow(std::string_view name, DeferredHandler deferred, Signature signature)
      : name(name), deferred(deferred), signature(std::move(signature)) {}

  std::string_view name;
  Handler run;                        // unset when the row answers later
  DeferredHandler deferred = nullptr; // set instead of `run`
  Signature signature;                // what the pages' types of the command are written from
};

// Every command of the program, one row each.
std::span<const CommandRow> command_table();

// The row whose name equals `name` byte for byte, or nullptr.
const CommandRow* find_command(std::string_view name);

class CommandDispatcher final : public bridge::Dispatcher {
public:
  explicit CommandDispatcher(CommandContext env) : env_(std::move(env)) {}
  // Only matches the name and starts the task; never reads an argument and never waits.
  bool dispatch(bridge::CommandCall& call) override;

private:
  CommandContext env_;
};

} // namespace quorvella::commands
