// The checks that stop the build when a table misses what it declares: a name table against its enum's values, a
// field table against its record's members. Each is asserted here on tables that are right and on tables that are
// wrong, so a check that passed everything would fail this file's build.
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
namespace test {
enum class Shade { light, dark, count };
} // namespace test

template <> struct Names<test::Shade> {
  static constexpr std::string_view name = "Shade";
  static constexpr std::array<Name<test::Shade>, 2> table{{{test::Shade::light, "light"}, {test::Shade::dark, "dark"}}};
  static_assert(names_each_value_once(table));
};

namespace {

using test::Shade;
using Shades1 = std::array<Name<Shade>, 1>;
using Shades2 = std::array<Name<Shade>, 2>;
using Shades3 = std::array<Name<Shade>, 3>;

static_assert(names_each_value_once(Shades2{{{Shade::light, "light"}, {Shade::dark, "dark"}}}));
static_assert(names_each_value_once(Shades2{{{Shade::dark, "dark"}, {Shade::light, "light"}}}), "any order");
static_assert(!names_each_value_once(Shades1{{{Shade::light, "light"}}}), "a value without its name");
static_assert(!names_each_value_once(Shades2{{{Shade::light, "light"}, {Shade::light, "pale"}}}), "named twice");
static_assert(!names_each_value_once(Shades2{{{Shade::light, "light"}, {Shade::dark, "light"}}}), "one text twice");
static_assert(!names_each_value_once(Shades2{{{Shade::light, "light"}, {Shade::count, "dark"}}}), "the count named");
static_assert(!names_each_value_once(Shades3{
                  {{Shade::light, "light"}, {Shade::dark, "dark"}, {static_cast<Shade>(-1), "none"}}}),
              "a value outside the enum");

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
  Named<Shade> shade;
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

} // namespace
} // namespace quorvella::json
