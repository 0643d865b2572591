// The storage kept between large answers: the larger one within the bounds is kept, handed out empty, once.
#include "core/bridge/answer_storage.h"
#include "core/json/record.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvella::bridge {
namespace {

std::string with_capacity(std::size_t capacity) {
  std::string s;
  s.reserve(capacity);
  s.assign(100, 'x');
  return s;
}

TEST(AnswerStorage, KeepsTheLargestWithinTheBoundsAndHandsItOutEmptyOnce) {
  const struct {
    std::vector<std::size_t> kept; // capacities given back, in order
    std::size_t taken;             // the capacity handed out next (0: none kept)
  } cases[] = {
      {{}, 0},
      {{kept_answer_storage_least}, kept_answer_storage_least},
      {{kept_answer_storage_least - 1}, 0},
      {{kept_answer_storage_most + 1}, 0},
      {{1 << 20, 4 << 20}, 4 << 20},
      {{4 << 20, 1 << 20}, 4 << 20},
      {{4 << 20, kept_answer_storage_most + 1}, 4 << 20},
  };
  for (const auto& c : cases) {
    AnswerStorage storage;
    for (std::size_t capacity : c.kept)
      storage.keep(with_capacity(capacity));
    const std::string taken = storage.take();
    EXPECT_TRUE(taken.empty());
    if (c.taken == 0)
      EXPECT_LT(taken.capacity(), kept_answer_storage_least);
    else
      EXPECT_GE(taken.capacity(), c.taken);
    EXPECT_LT(storage.take().capacity(), kept_answer_storage_least) << "handed out twice";
  }
}

TEST(AnswerStorage, ATextWrittenIntoKeptStorageUsesItsMemoryAndReadsAsWithout) {
  const std::vector<std::string> doc(2000, "一个较长的站点名称 \"quoted\"");
  const std::string plain = json::write(doc, json::Form::answer);

  AnswerStorage storage;
  std::string kept = with_capacity(2 * plain.size());
  const char* memory = kept.data();
  storage.keep(std::move(kept));
  const std::string written = json::write(doc, json::Form::answer, storage.take());
  EXPECT_EQ(written, plain);
  EXPECT_EQ(written.data(), memory);

  // Too small storage is outgrown; the text is still the same.
  EXPECT_EQ(json::write(doc, json::Form::answer, with_capacity(16)), plain);
}

} // namespace
} // namespace quorvella::bridge
