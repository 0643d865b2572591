/*
 * Finds the row whose name matches a call and runs its body in a spawned task, so the caller
 * learns only whether the name was known. The answer goes back through the call's own reply,
 * either returned by `run` or sent later by `deferred`, and refusals and exceptions take the same
 * path.
 */
#include "core/commands/command_dispatcher.h"

#include "core/runtime/task_failure.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

namespace quorvella::commands {

std::expected<State::type, std::string> State::read(const ParamSource& s) const {
  if (auto registered = s.env.registry.get())
    return std::ref(*registered); // the registry keeps the state for the rest of the run
  return std::unexpected(bridge::not_registered_text(s.command));
}

const CommandRow* find_command(std::string_view name) {
  const auto table = command_table();
  const auto it = std::ranges::find(table, name, &CommandRow::name);
  return it == table.end() ? nullptr : &*it;
}

bool CommandDispatcher::dispatch(bridge::CommandCall& call) {
  const CommandRow* row = find_command(call.name);
  if (!row)
    return false;
  // Moved only once a row is found, so an unknown call stays intact for the caller. Shared because
  // a deferred answer may come after the task's body has returned.
  auto owned = std::make_shared<bridge::CommandCall>(std::move(call));
  env_.spawn(std::string(row->name), [this, row, owned] {
    // The page gets exactly one answer, whatever happens in the body.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    auto reply = [owned, answered](bridge::Answer answer) {
      if (!answered->exchange(true))
        owned->reply(std::move(answer));
    };
    // The task boundary.
    try {
      if (row->deferred)
        row->deferred(env_, *owned, reply);
      else
        reply(row->run(env_, row->name, owned->args));
    } catch (const std::exception& e) {
      const std::string message = e.what();
      // If the body had already answered before it threw, the flag drops this second answer.
      reply(std::unexpected(runtime::task_panicked_text(row->name, &message)));
    } catch (...) {
      reply(std::unexpected(runtime::task_panicked_text(row->name, nullptr)));
    }
  });
  return true;
}

} // namespace quorvella::commands
