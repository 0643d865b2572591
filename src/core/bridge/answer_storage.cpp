#include "core/bridge/answer_storage.h"

#include <mutex>

namespace quorvella::bridge {
namespace {

struct Kept {
  std::mutex mutex;
  std::string storage;
};

Kept& kept() {
  static Kept k;
  return k;
}

} // namespace

std::string take_answer_storage() {
  Kept& k = kept();
  std::string taken;
  {
    std::lock_guard lock(k.mutex);
    taken.swap(k.storage);
  }
  taken.clear();
  return taken;
}

void keep_answer_storage(std::string text) {
  const std::size_t capacity = text.capacity();
  if (capacity < kept_answer_storage_least || capacity > kept_answer_storage_most)
    return;
  Kept& k = kept();
  std::lock_guard lock(k.mutex);
  // The smaller of the two leaves with `text`.
  if (capacity > k.storage.capacity())
    k.storage.swap(text);
}

} // namespace quorvella::bridge
