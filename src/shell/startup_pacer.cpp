/*
 * Counts two steps, the first page's load and its first call after its data was delivered, and
 * starts the hidden pages once when both are in or the longest wait has passed.
 */
#include "shell/startup_pacer.h"

#include <utility>

namespace quorvella::shell {

bool StartupPacer::first_page_call(std::string_view name) {
  if (first_data_ == FirstData::answered) {
    first_data_ = FirstData::rendered;
    step();
  }
  if (first_data_ != FirstData::not_asked || name != "get_app_data")
    return false;
  first_data_ = FirstData::asked;
  return true;
}

void StartupPacer::first_data_delivered() {
  first_data_ = FirstData::answered;
}

void StartupPacer::step() {
  if (--steps_left_ == 0)
    load_hidden();
}

void StartupPacer::load_hidden() {
  if (!std::exchange(hidden_loading_, true))
    load_hidden_pages_();
}

} // namespace quorvella::shell
