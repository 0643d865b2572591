/*
 * Builds the abnormal-end text, choosing its form by whether `message` is null; an empty message
 * still gets its pair of quotes.
 */
#include "core/runtime/task_failure.h"

#include "core/text/fill.h"

namespace quorvella::runtime {

std::string task_panicked_text(std::string_view name, const std::string* message) {
  if (!message)
    return text::fill("task \"{}\" panicked", {name});
  return text::fill("task \"{}\" panicked with message \"{}\"", {name, *message});
}

} // namespace quorvella::runtime
