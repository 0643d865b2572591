#pragma once
// How command bodies answer, and the steps that every change of the live data shares.
#include "core/app/app_state.h"
#include "core/bridge/call.h"
#include "core/commands/command_context.h"
#include "core/model/app_data.h"

#include <expected>
#include <string>
#include <vector>

namespace quorvella::commands {

inline bridge::Answer null_answer() {
  return std::string("null");
}

// Null, or the text of the window operation that failed.
inline bridge::Answer status_answer(const app::Status& done) {
  if (!done)
    return std::unexpected(done.error());
  return null_answer();
}

// A copy of the whole document, taken under `app_data`, or the message of the step that failed.
using DataCopy = std::expected<AppData, std::string>;

// The answer of the commands that answer the whole document; written after the lock is released, into the
// storage of the last large answer read.
inline bridge::Answer app_data_answer(CommandContext& env, const DataCopy& copy) {
  if (!copy)
    return std::unexpected(copy.error());
  return app_data_to_json(*copy, env.answer_storage.take());
}

// Writes the held data to the state's store file.
std::expected<void, std::string> save_held(CommandContext& env, app::AppState& state, app::DataSlot::Guard& held);

// "stations-changed" with a null payload to the application windows; a failure to send is ignored.
void announce_stations_changed(app::Shell& shell);

// Saves the held data, announces the change and copies it for the answer: the common end of the commands that
// change the station list while they hold `app_data`.
DataCopy save_announce_copy(CommandContext& env, app::AppState& state, app::DataSlot::Guard& held);

// Appends `item` to the held data's `list`, then saves, announces and copies like save_announce_copy. A failed save
// takes the item back out, so that trying again does not store it twice.
template <class T>
DataCopy append_save_announce_copy(CommandContext& env, app::AppState& state, app::DataSlot::Guard& held,
                                   std::vector<T> AppData::*list, T item) {
  ((*held).*list).push_back(std::move(item));
  if (auto saved = save_held(env, state, held); !saved) {
    ((*held).*list).pop_back();
    return std::unexpected(saved.error());
  }
  announce_stations_changed(env.shell);
  return clone_app_data(*held);
}

} // namespace quorvella::commands
