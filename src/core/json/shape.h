#pragma once
// The JSON shape of a C++ type, read off the same field tables the reader and writer use: what another
// language needs to type the program's records (the pages' types are written from it).
#include "core/json/record.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quorvella::json {

struct Shape;

struct FieldShape {
  std::string_view key;
  const Shape* shape;
  bool has_fallback; // a missing key takes a fallback when read
};

struct Shape {
  enum class Kind : std::uint8_t { text, named, boolean, number, any, null, optional, list, record };
  Kind kind;
  const Shape* element = nullptr;                // of optional and list
  std::string_view name;                         // of a record or a named text
  std::vector<FieldShape> (*fields)() = nullptr; // of a record
  std::vector<std::string_view> names{};         // of a named text: its known values
};

template <class T> const Shape& shape_of();

namespace detail {

template <class R, std::size_t... I> std::vector<FieldShape> field_shapes(std::index_sequence<I...>) {
  std::vector<FieldShape> out;
  (
      [&] {
        const auto& f = std::get<I>(Record<R>::fields);
        using M = std::remove_cvref_t<decltype(std::declval<R>().*(f.member))>;
        out.push_back({f.key, &shape_of<M>(), std::remove_cvref_t<decltype(f)>::has_fallback});
      }(),
      ...);
  return out;
}

template <class R> std::vector<FieldShape> record_fields() {
  return field_shapes<R>(std::make_index_sequence<field_count<R>>{});
}

} // namespace detail

template <class T> const Shape& shape_of() {
  using K = Shape::Kind;
  if constexpr (std::is_same_v<T, std::string>) {
    static const Shape s{K::text, nullptr, {}, nullptr};
    return s;
  } else if constexpr (detail::is_named<T>::value) {
    static const Shape s = [] {
      Shape named{K::named, nullptr, Names<typename T::Enum>::name, nullptr};
      for (const auto& n : Names<typename T::Enum>::table)
        named.names.push_back(n.text);
      return named;
    }();
    return s;
  } else if constexpr (std::is_same_v<T, bool>) {
    static const Shape s{K::boolean, nullptr, {}, nullptr};
    return s;
  } else if constexpr (std::is_same_v<T, double> || detail::is_integer<T>) {
    static const Shape s{K::number, nullptr, {}, nullptr};
    return s;
  } else if constexpr (std::is_same_v<T, Value>) {
    static const Shape s{K::any, nullptr, {}, nullptr};
    return s;
  } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
    static const Shape s{K::null, nullptr, {}, nullptr};
    return s;
  } else if constexpr (detail::is_optional<T>::value) {
    static const Shape s{K::optional, &shape_of<typename T::value_type>(), {}, nullptr};
    return s;
  } else if constexpr (detail::is_vector<T>::value) {
    static const Shape s{K::list, &shape_of<typename T::value_type>(), {}, nullptr};
    return s;
  } else {
    static_assert(detail::record<T>, "a shape is of a JSON kind or of a record with a table");
    static const Shape s{K::record, nullptr, Record<T>::name, &detail::record_fields<T>};
    return s;
  }
}

} // namespace quorvella::json
