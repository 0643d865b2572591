#pragma once
// Small records that show the reader's rules: DefMid (defaulted fields between required ones), One,
// and a one-field record {v} of each kind; and Colour, a closed set of two names.
#include "core/json/named.h"
#include "core/json/record.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvella::json::test {

struct DefMid {
  std::int64_t a = 0, b = 0, c = 0, d = 0;
};
struct One {
  std::int64_t a = 0;
};
template <class T> struct V { T v{}; };
enum class Colour { red, dark_blue, count };

} // namespace quorvella::json::test

namespace quorvella::json {

template <> struct Names<test::Colour> {
  static constexpr std::string_view name = "Colour";
  static constexpr std::array<Name<test::Colour>, 2> table{
      {{test::Colour::red, "red"}, {test::Colour::dark_blue, "dark-blue"}}};
  static_assert(names_each_value_once(table));
};

template <> struct Record<test::DefMid> {
  using T = test::DefMid;
  static constexpr std::string_view name = "DefMid";
  static constexpr auto fields =
      std::tuple{field("a", &T::a), field("b", &T::b, 0), field("c", &T::c), field("d", &T::d, 0)};
};
template <> struct Record<test::One> {
  static constexpr std::string_view name = "One";
  static constexpr auto fields = std::tuple{field("a", &test::One::a)};
};
template <class K> struct Record<test::V<K>> {
  static constexpr std::string_view name = "V";
  static constexpr auto fields = std::tuple{field("v", &test::V<K>::v)};
};

} // namespace quorvella::json
