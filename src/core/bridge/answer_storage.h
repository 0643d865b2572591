#pragma once
// Memory for the text of the next large answer. Blocks of this size are mapped afresh for each allocation and
// handed back to the system when freed, and writing tens of megabytes into fresh pages costs a page fault for
// every page, several times the writing itself. So the storage of a large answer, once the page has read it, is
// kept, and the next large answer is written into it. One is kept per run, in its services.
#include <cstddef>
#include <mutex>
#include <string>

namespace quorvella::bridge {

// Storage smaller than this comes from the allocator's own free lists anyway; larger than the other bound it is
// not worth keeping resident.
inline constexpr std::size_t kept_answer_storage_least = std::size_t{64} << 10;
inline constexpr std::size_t kept_answer_storage_most = std::size_t{256} << 20;

class AnswerStorage {
public:
  // The kept storage, empty, with its capacity; a plain empty string when none is kept. Whoever takes it owns it.
  std::string take();
  // Keeps `text`'s storage for the next large answer when its capacity lies within the bounds above and exceeds
  // that of the storage kept; otherwise it is freed.
  void keep(std::string text);

private:
  std::mutex mutex_;
  std::string storage_;
};

} // namespace quorvella::bridge
