#pragma once
// Field tables: how a record declares its members as JSON keys, once, for the one generic reader and writer
// (record_reading.h, record_writing.h) and the shapes the pages' types are written from (shape.h).
//
// A record is a plain struct whose members are spelled as their JSON keys, declared once as a table:
//
//   template <> struct json::Record<Station> {
//     static constexpr std::string_view name = "Station";          // "struct Station" in messages
//     static constexpr auto fields = std::tuple{
//         json::field("id", &Station::id),                          // required
//         json::field("authMode", &Station::authMode, ""),          // defaulted when missing
//         ...};
//   };
//
// The kind of a field follows from its member type: std::string (text), bool, double (f64),
// std::int64_t, std::int32_t, std::uint64_t, std::uint32_t, std::optional<X> (null or missing is
// absent), std::vector<X> (a list), json::NullableList<X> (a list; null reads as empty), json::DecimalText (a
// string, or a number as written), json::Named<E> (a string of a closed set, see named.h), json::Value (any JSON,
// required, null kept) and other records. A record is an aggregate and its table has a row for every member and
// names each member and each key once: a table that misses a member, or names one twice, does not build
// (`checked_field_count`).
#include "core/json/named.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorvella::json {

template <class T> struct Record;

// An amount that some senders quote and others write as a JSON number: the string as it stands, or the number's own
// text ("110", "1.5e2"), so that one decimal rule reads both. Anything else is refused as "a string".
struct DecimalText {
  std::string text;
};

// A list whose sender writes null when it is empty (a nil slice in Go): null reads as the empty list. The key itself
// is as required as a plain list's.
template <class T> struct NullableList : std::vector<T> { using List = std::vector<T>; };

// The fallback of a field that has none: its key is required.
struct NoFallback {};

// The fallback that leaves a missing member empty: an empty text, a kind of no name. A text member cannot be a
// constant itself, so this stands for it in a table.
struct Empty {};
inline constexpr Empty empty{};

// One row: the key, the member, and what a missing key (or a missing trailing array element) takes. The fallback is
// kept as written (a text literal, a number, an empty list) and made the member's value when needed, so that every
// table is a constant the build can check.
template <class R, class M, class D = NoFallback> struct Field {
  static constexpr bool has_fallback = !std::is_same_v<D, NoFallback>;
  std::string_view key;
  M R::*member;
  D fallback;
};

template <class R, class M> constexpr Field<R, M> field(std::string_view key, M R::*member) {
  return {key, member, {}};
}

template <class R, class M, class D>
constexpr Field<R, M, std::decay_t<D>> field(std::string_view key, M R::*member, D&& fallback) {
  static_assert(std::is_same_v<std::decay_t<D>, Empty> || std::is_constructible_v<M, std::decay_t<D>>,
                "a field's fallback makes a value of its member");
  return {key, member, std::forward<D>(fallback)};
}

namespace detail {

template <class T> struct is_optional : std::false_type {};
template <class T> struct is_optional<std::optional<T>> : std::true_type {};
template <class T> struct is_vector : std::false_type {};
template <class T> struct is_vector<std::vector<T>> : std::true_type {};
template <class T> struct is_nullable_list : std::false_type {};
template <class T> struct is_nullable_list<NullableList<T>> : std::true_type {};
template <class T> struct is_named : std::false_type {};
template <class E> struct is_named<Named<E>> : std::true_type {};
template <class T>
concept record = requires {
  Record<T>::name;
};

template <class T>
constexpr bool is_integer = std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::int32_t> ||
                            std::is_same_v<T, std::uint64_t> || std::is_same_v<T, std::uint32_t>;

template <class R> using FieldTuple = std::remove_cvref_t<decltype(Record<R>::fields)>;

// Stands in for any member's value, only where nothing is evaluated.
struct AnyMember {
  template <class M> operator M() const;
};

// True when R can be built from n values, one member each; fewer than its members leave the rest defaulted.
template <class R, std::size_t... I> constexpr bool built_from(std::index_sequence<I...>) {
  return requires {
    R{(static_cast<void>(I), AnyMember{})...};
  };
}

// The value a missing member takes from its row's fallback.
template <class M, class D> M fallback_value(const D& fallback) {
  if constexpr (std::is_same_v<D, Empty>) {
    return M{};
  } else {
    return M(fallback);
  }
}

template <class A, class B> constexpr bool same_member(A a, B b) {
  if constexpr (std::is_same_v<A, B>) {
    return a == b;
  } else {
    return false;
  }
}

// True when no two rows name one member, nor one key. A row copied and given only a new key would read that key into
// the member the first row reads and write the member twice; one key twice would be written twice and read once.
template <class Fields> constexpr bool names_each_member_and_key_once(const Fields& fields) {
  return []<std::size_t... I>(const Fields& f, std::index_sequence<I...>) {
    const std::array<std::string_view, sizeof...(I)> keys{std::get<I>(f).key...};
    for (std::size_t i = 0; i < keys.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (keys[i] == keys[j])
          return false;
    [[maybe_unused]] auto named_before = [&f]<std::size_t K>(std::integral_constant<std::size_t, K>) {
      return [&f]<std::size_t... J>(std::index_sequence<J...>) {
        return (same_member(std::get<K>(f).member, std::get<J>(f).member) || ...);
      }
      (std::make_index_sequence<K>{});
    };
    return !(named_before(std::integral_constant<std::size_t, I>{}) || ...);
  }
  (fields, std::make_index_sequence<std::tuple_size_v<Fields>>{});
}

// A record's table has a row for each of its members, each member and each key named once: a member added without a
// row, or a row that repeats another's member or key, stops the build here, since the member would not be read,
// written, copied or sent as its table says.
template <class R> consteval std::size_t checked_field_count() {
  constexpr std::size_t rows = std::tuple_size_v<FieldTuple<R>>;
  static_assert(std::is_aggregate_v<R>, "a record with a field table is a plain aggregate");
  static_assert(built_from<R>(std::make_index_sequence<rows>{}) && !built_from<R>(std::make_index_sequence<rows + 1>{}),
                "a record's field table needs one row for each of its members");
  static_assert(names_each_member_and_key_once(Record<R>::fields),
                "a record's field table names each member once and each key once");
  return rows;
}
template <class R> constexpr std::size_t field_count = checked_field_count<R>();

} // namespace detail
} // namespace quorvella::json
