#pragma once
// Sending an event of the table (event_table.h) to every application window. Apart from the table because Qt spells
// `emit` as a keyword: the shell includes the table only.
#include "core/app/event_table.h"
#include "core/app/shell.h"

#include <type_traits>

namespace quorvella::app {

template <class Payload>
Status emit(Shell& shell, const Event<Payload>& event, const std::type_identity_t<Payload>& payload) {
  return shell.emit_to_app_windows(event_text(event, payload));
}

} // namespace quorvella::app
