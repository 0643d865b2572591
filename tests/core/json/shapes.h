#pragma once
// Small records that show the reader's rules: DefMid (defaulted fields between required ones), One,
// and a one-field record {v} of each kind.
#include "core/json/record.h"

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

} // namespace quorvella::json::test

namespace quorvella::json {

template <> struct Record<test::DefMid> {
  using T = test::DefMid;
  static constexpr std::string_view name = "DefMid";
  static inline const auto fields =
      std::tuple{field("a", &T::a), field("b", &T::b, 0), field("c", &T::c), field("d", &T::d, 0)};
};
template <> struct Record<test::One> {
  static constexpr std::string_view name = "One";
  static inline const auto fields = std::tuple{field("a", &test::One::a)};
};
template <class K> struct Record<test::V<K>> {
  static constexpr std::string_view name = "V";
  static inline const auto fields = std::tuple{field("v", &test::V<K>::v)};
};

} // namespace quorvella::json
