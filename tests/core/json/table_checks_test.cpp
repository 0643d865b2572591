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

} // namespace
} // namespace quorvella::json
