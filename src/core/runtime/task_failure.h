#pragma once
// The text of a task that ended by an exception instead of a value; it names the task.
#include <string>
#include <string_view>

namespace quorvella::runtime {

// `task "{name}" panicked with message "{message}"`, or `task "{name}" panicked` when the exception carried no
// message (not a std::exception).
std::string task_panicked_text(std::string_view name, const std::string* message);

} // namespace quorvella::runtime
