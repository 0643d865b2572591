#pragma once
// A text field whose known values form a closed set, named by an enum. Each enum declares its names once:
//
//   template <> struct json::Names<StationType> {
//     static constexpr std::string_view name = "StationType"; // the type's name where other languages see it
//     static constexpr std::array<json::Name<StationType>, 3> table{{{StationType::newapi, "newapi"}, ...}};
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
