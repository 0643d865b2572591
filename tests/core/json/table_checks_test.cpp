// The checks that stop the build when a table misses what it declares: a name table against its enum's values, a
// field table against its record's members, each member and each key of a field table named once. Each is asserted here
// on tables that are right and on tables that are wrong, so a check that passed everything would fail this file's
// build.
#include "core/json/named.h"
#include "core/json/record.h"
#include "core/json/shapes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvella::json {
namespace {

using test::Colour;
using Colours1 = std::array<Name<Colour>, 1>;
using Colours2 = std::array<Name<Colour>, 2>;
using Colours3 = std::array<Name<Colour>, 3>;

static_assert(names_each_value_once(Colours2{{{Colour::red, "red"}, {Colour::dark_blue, "dark-blue"}}}));
static_assert(names_each_value_once(Colours2{{{Colour::dark_blue, "dark-blue"}, {Colour::red, "red"}}}), "any order");
static_assert(!names_each_value_once(Colours1{{{Colour::red, "red"}}}), "a value without its name");
static_assert(!names_each_value_once(Colours2{{{Colour::red, "red"}, {Colour::red, "rose"}}}), "named twice");
static_assert(!names_each_value_once(Colours2{{{Colour::red, "red"}, {Colour::dark_blue, "red"}}}), "one text twice");
static_assert(!names_each_value_once(Colours2{{{Colour::red, "red"}, {Colour::count, "dark-blue"}}}),
              "the count named");
static_assert(!names_each_value_once(Colours3{
                  {{Colour::red, "red"}, {Colour::dark_blue, "dark-blue"}, {static_cast<Colour>(-1), "none"}}}),
              "a value outside the enum");

// A table of rows that say something for each value, read by another member than `value`.
struct ColourRow {
  Colour kind;
  int shade;
};
static_assert(each_value_once(std::array<ColourRow, 2>{{{Colour::dark_blue, 1}, {Colour::red, 0}}}, &ColourRow::kind));
static_assert(!each_value_once(std::array<ColourRow, 1>{{{Colour::red, 0}}}, &ColourRow::kind),
              "a value without its row");
static_assert(!each_value_once(std::array<ColourRow, 2>{{{Colour::red, 0}, {Colour::red, 1}}}, &ColourRow::kind),
              "a value with two rows");

// A member of every field kind, nested records among them, counts once.
struct EveryKind {
  std::string text;
  bool flag = false;
  double f64 = 0;
  std::int64_t i64 = 0;
  std::uint32_t u32 = 0;
  std::optional<std::string> maybe;
  std::vector<test::One> records;
  NullableList<double> nullable;
  DecimalText amount;
  Named<Colour> colour;
  Value any;
  test::DefMid nested;
  std::optional<test::One> maybe_record;
};

template <class R, std::size_t N>
constexpr bool counted_as = detail::built_from<R>(std::make_index_sequence<N>{}) &&
                            !detail::built_from<R>(std::make_index_sequence<N + 1>{});

static_assert(counted_as<EveryKind, 13>);
static_assert(counted_as<test::DefMid, 4>);
static_assert(counted_as<test::One, 1>);
static_assert(!counted_as<EveryKind, 12>, "a table one row short");

using test::DefMid;
static_assert(detail::names_each_member_and_key_once(std::tuple{}), "no rows");
static_assert(detail::names_each_member_and_key_once(std::tuple{field("a", &DefMid::a), field("b", &DefMid::b, 0),
                                                                field("c", &DefMid::c)}),
              "members of one type, each its own key");
static_assert(detail::names_each_member_and_key_once(std::tuple{
                  field("text", &EveryKind::text, ""), field("flag", &EveryKind::flag),
                  field("amount", &EveryKind::amount, empty), field("any", &EveryKind::any)}),
              "members of other types");
static_assert(!detail::names_each_member_and_key_once(std::tuple{field("a", &DefMid::a), field("used_a", &DefMid::a)}),
              "a row copied with only a new key");
static_assert(!detail::names_each_member_and_key_once(std::tuple{field("a", &DefMid::a), field("b", &DefMid::b),
                                                                 field("c", &DefMid::c), field("d", &DefMid::a, 0)}),
              "the last row repeats the first one's member, with a fallback of its own");
static_assert(!detail::names_each_member_and_key_once(std::tuple{field("a", &DefMid::a), field("a", &DefMid::b)}),
              "one key for two members");
static_assert(!detail::names_each_member_and_key_once(std::tuple{
                  field("text", &EveryKind::text), field("flag", &EveryKind::flag), field("text", &EveryKind::maybe)}),
              "one key for members of two types");
static_assert(!detail::names_each_member_and_key_once(std::tuple{field("a", &DefMid::a), field("a", &DefMid::a)}),
              "a row twice");

} // namespace
} // namespace quorvella::json
