#include "core/commands/command_dispatcher.h"

#include "core/runtime/task_failure.h"

#include <algorithm>
#include <exception>
#include <memory>

namespace quorvella::commands {

std::expected<State::type, std::string> State::read(const ParamSource& s) const {
  if (auto registered = s.env.registry.get())
    return std::ref(*registered); // the registry keeps the state for the rest of the run
  return std::unexpected(not_registered_text(s.command));
}

const CommandRow* find_command(std::string_view name) {
  const auto table = command_table();
  const auto it = std::ranges::find(table, name, &CommandRow::name);
  return it == table.end() ? nullptr : &*it;
}

bool CommandDispatcher::dispatch(CommandCall& call) {
  const CommandRow* row = find_command(call.name);
  if (!row)
    return false;
  auto owned = std::make_shared<CommandCall>(std::move(call));
  env_.spawn(std::string(row->name), [this, row, owned] {
    Answer answer;
    // The task boundary: whatever happens in the body, the page gets exactly one answer.
    try {
      answer = row->run(env_, row->name, owned->args);
    } catch (const std::exception& e) {
      const std::string message = e.what();
      answer = std::unexpected(runtime::task_panicked_text(row->name, &message));
    } catch (...) {
      answer = std::unexpected(runtime::task_panicked_text(row->name, nullptr));
    }
    owned->reply(std::move(answer));
  });
  return true;
}

} // namespace quorvella::commands
