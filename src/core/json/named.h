#pragma once
// A text field whose known values form a closed set, named by an enum. Each enum ends with `count`, the number of
// values before it, and declares its names once, checked where they are declared:
//
//   enum class StationType { newapi, sub2api, deepseek, count };
//   template <> struct json::Names<StationType> {
//     static constexpr std::string_view name = "StationType"; // the type's name where other languages see it
//     static constexpr std::array<json::Name<StationType>, 3> table{{{StationType::newapi, "newapi"}, ...}};
//     static_assert(json::names_each_value_once(table));
//   };
//
// A `Named<E>` holds a known value, or any other text exactly as it was read, so a stored file that holds a text
// the program has no name for still reads, and writes back byte for byte. It reads and writes as a JSON string.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quorvella::json {

template <class E> struct Name {
  E value;
  std::string_view text;
};

template <class E> struct Names;

// True when `table` has one row for each value of an enum E that ends with `count`, in any order, each row's value
// being its member `value`: a table with a row per kind, say, fails the assertion beside it when a kind is added.
template <class Row, std::size_t N, class E>
consteval bool each_value_once(const std::array<Row, N>& table, E Row::*value) {
  if (N != static_cast<std::size_t>(std::to_underlying(E::count)))
    return false;
  for (std::size_t i = 0; i < N; ++i) {
    if (static_cast<std::size_t>(std::to_underlying(table[i].*value)) >= N)
      return false;
    for (std::size_t j = 0; j < i; ++j)
      if (table[i].*value == table[j].*value)
        return false;
  }
  return true;
}

// True when `table` (of `Name<E>`, or rows like it) names each value of E before `count` exactly once, every one by
// a text of its own: a value added to the enum without its name, or named twice, fails the assertion beside the
// table.
template <class Row, std::size_t N> consteval bool names_each_value_once(const std::array<Row, N>& table) {
  if (!each_value_once(table, &Row::value))
    return false;
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (table[i].text == table[j].text)
        return false;
  return true;
}

template <class E>
concept named_enum = requires {
  Names<E>::name;
  Names<E>::table;
};

template <named_enum E> constexpr std::string_view name_of(E value) {
  for (const auto& name : Names<E>::table)
    if (name.value == value)
      return name.text;
  return {};
}

template <named_enum E> class Named {
public:
  using Enum = E;
  Named() = default;
  Named(E value) : known_(value) {}
  // The known value whose name is exactly `text`, else `text` kept as it stands.
  explicit Named(std::string_view text) {
    for (const auto& name : Names<E>::table) {
      if (name.text == text) {
        known_ = name.value;
        return;
      }
    }
    unknown_ = std::string(text);
  }

  // The value when the text is one of the names.
  std::optional<E> known() const { return known_; }
  // The name of the known value, or the text as it was read.
  std::string_view text() const { return known_ ? name_of(*known_) : std::string_view(unknown_); }

  friend bool operator==(const Named&, const Named&) = default;
  friend bool operator==(const Named& named, E value) { return named.known_ == value; }

private:
  std::optional<E> known_;
  std::string unknown_; // empty while `known_` holds a value, so equal values compare equal
};

} // namespace quorvella::json
