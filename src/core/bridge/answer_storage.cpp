/*
 * Passes one string buffer from answer to answer, with a mutex so that taking and keeping may
 * happen on different threads.
 */
#include "core/bridge/answer_storage.h"

namespace quorvella::bridge {

std::string AnswerStorage::take() {
  std::string taken;
  {
    std::lock_guard lock(mutex_);
    // Swapping leaves the slot empty, so two takers never share a buffer.
    taken.swap(storage_);
  }
  taken.clear();
  return taken;
}

void AnswerStorage::keep(std::string text) {
  const std::size_t capacity = text.capacity();
  if (capacity < kept_answer_storage_least || capacity > kept_answer_storage_most)
    return;
  std::lock_guard lock(mutex_);
  // The smaller of the two leaves with `text`.
  if (capacity > storage_.capacity())
    storage_.swap(text);
}

} // namespace quorvella::bridge
