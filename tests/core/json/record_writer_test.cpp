// The record writer's fixed texts (keys and indents made once per level and form) and the whole-text form
// (one string made room for ahead) against the generic writing of the same tree and the joined pieces.
#include "core/json/record.h"
#include "core/json/shapes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvella::json {
namespace {

// Records nested `depth` deep around a list of records: {"v": {"v": ... [{"a":..,"b":..,"c":..,"d":..}, ...]}}.
template <int depth> struct Nest {
  using Type = test::V<typename Nest<depth - 1>::Type>;
  static Type make(const std::vector<test::DefMid>& rows) { return {Nest<depth - 1>::make(rows)}; }
};
template <> struct Nest<0> {
  using Type = std::vector<test::DefMid>;
  static Type make(const std::vector<test::DefMid>& rows) { return rows; }
};

// The same tree as a plain value, which the writer lays out member by member without the records' texts.
Value as_value(const std::vector<test::DefMid>& rows, int depth) {
  Value::Array list;
  for (const auto& r : rows)
    list.push_back(Value(Value::Object{{"a", Value(r.a)}, {"b", Value(r.b)}, {"c", Value(r.c)}, {"d", Value(r.d)}}));
  Value v(std::move(list));
  for (int i = 0; i < depth; ++i)
    v = Value(Value::Object{{"v", std::move(v)}});
  return v;
}

template <int depth> void expect_same_as_value(const std::vector<test::DefMid>& rows) {
  const auto record = Nest<depth>::make(rows);
  for (const Form form : {Form::store, Form::answer}) {
    const std::string expected = write(as_value(rows, depth), form);
    EXPECT_EQ(write(record, form), expected) << "depth " << depth;
    std::string joined;
    write(record, form, [&joined](std::string& piece) { joined += piece; });
    EXPECT_EQ(joined, expected) << "depth " << depth;
  }
}

template <int... depth> void expect_every_depth(const std::vector<test::DefMid>& rows) {
  (expect_same_as_value<depth>(rows), ...);
}

TEST(RecordWriter, RecordTextsMatchTheGenericLayoutAtEveryLevelInBothForms) {
  // Past the levels whose texts are kept (8), they are made as needed.
  const std::vector<std::vector<test::DefMid>> lists = {
      {}, {{1, -2, 3, 4}}, {{0, 0, 0, 0}, {-9223372036854775807 - 1, 9223372036854775807, 10, 99}}};
  for (const auto& rows : lists)
    expect_every_depth<0, 1, 2, 3, 6, 7, 8, 9, 12>(rows);
  EXPECT_EQ(write(test::V<test::One>{{5}}, Form::store), "{\n  \"v\": {\n    \"a\": 5\n  }\n}");
  EXPECT_EQ(write(test::V<test::One>{{5}}, Form::answer), R"({"v":{"a":5}})");
}

// Lists whose first element is much shorter or much longer than the rest, where the room made ahead from the
// first one is too little or too much: the whole text is still exactly the pieces joined.
TEST(RecordWriter, TheWholeTextIsThePiecesJoinedHoweverTheFirstElementMisleads) {
  const struct {
    const char* name;
    std::size_t first, rest, count;
  } cases[] = {
      {"empty", 0, 0, 0},      {"one", 10, 0, 1}, {"short first", 1, 3000, 2000}, {"long first", 200000, 3, 20000},
      {"even", 40, 40, 30000},
  };
  for (const auto& c : cases) {
    test::V<std::vector<test::V<std::string>>> doc;
    for (std::size_t i = 0; i < c.count; ++i)
      doc.v.push_back({std::string(i == 0 ? c.first : c.rest, static_cast<char>('a' + i % 26))});
    for (const Form form : {Form::store, Form::answer}) {
      std::string joined;
      std::size_t longest = 0;
      write(doc, form, [&](std::string& piece) {
        longest = std::max(longest, piece.size());
        joined += piece;
      });
      EXPECT_EQ(write(doc, form), joined) << c.name;
      // A piece is handed on at the first member or element past the size.
      EXPECT_LT(longest, Writer::kPieceBytes + std::max(c.first, c.rest) + 64) << c.name;
      EXPECT_EQ(read<decltype(doc)>(joined).value().v.size(), c.count) << c.name;
    }
  }
}

} // namespace
} // namespace quorvella::json
