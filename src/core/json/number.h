#pragma once
// A JSON number as read, with its class, and the rules by which each integer field kind takes it.
#include "core/json/found.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace quorvella::json {

struct Number {
  enum class Class : std::uint8_t { u64, i64, f64 };
  Class cls = Class::u64;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double f = 0;

  double as_f64() const {
    switch (cls) {
    case Class::u64:
      return static_cast<double>(u);
    case Class::i64:
      return static_cast<double>(i);
    case Class::f64:
      break;
    }
    return f;
  }
};

// "integer `5`", "floating point `1.5`": the found-value text of a number in reader messages.
std::string found_number(const Number& n);

template <class I> constexpr std::string_view integer_kind_name() {
  if constexpr (std::is_same_v<I, std::int64_t>)
    return "i64";
  if constexpr (std::is_same_v<I, std::int32_t>)
    return "i32";
  if constexpr (std::is_same_v<I, std::uint64_t>)
    return "u64";
  if constexpr (std::is_same_v<I, std::uint32_t>)
    return "u32";
}

// Takes the number into an integer field of type I; on failure gives the message text.
template <class I> bool number_to_integer(const Number& n, I& out, std::string& error) {
  constexpr auto name = integer_kind_name<I>();
  using L = std::numeric_limits<I>;
  switch (n.cls) {
  case Number::Class::u64:
    if (n.u <= static_cast<std::uint64_t>(L::max())) {
      out = static_cast<I>(n.u);
      return true;
    }
    break;
  case Number::Class::i64:
    // Parsed text gives this class only to negative numbers; built values may hold any.
    if (n.i >= 0 ? static_cast<std::uint64_t>(n.i) <= static_cast<std::uint64_t>(L::max())
                 : L::is_signed && n.i >= static_cast<std::int64_t>(L::min())) {
      out = static_cast<I>(n.i);
      return true;
    }
    break;
  case Number::Class::f64:
    error = invalid_type_text(found_number(n), name);
    return false;
  }
  error = invalid_value_text(found_number(n), name);
  return false;
}

} // namespace quorvella::json
