/*
 * Holds the parts of record reading that do not depend on the record's type: the failure texts and
 * the conversions from a parsed Value to a string, a boolean or a Number. from_kind calls the
 * conversions; on a wrong kind they return false, set `error` from found_text and leave the output
 * as it was. length_text is built once per record table and later becomes the `expecting` part of
 * length_error_text.
 */
#include "core/json/record_reading.h"

#include "core/text/fill.h"

namespace quorvella::json::detail {

std::string length_text(std::string_view name, std::size_t fields) {
  return text::fill("struct {} with {} {}", {name, std::to_string(fields), fields == 1 ? "element" : "elements"});
}

std::string missing_field_text(std::string_view key) {
  return text::fill("missing field `{}`", {key});
}

// For an array that is too short, `position` is the index of the first element that cannot be left
// out; for one that is too long, it is the array's size, so three items for two fields give
// "invalid length 3, expected fewer elements in array".
std::string length_error_text(std::size_t position, std::string_view expecting) {
  return text::fill("invalid length {}, expected {}", {std::to_string(position), expecting});
}

std::string found_text(const Value& v) {
  switch (v.kind()) {
  case Value::Kind::null:
    return "null";
  case Value::Kind::boolean:
    return *v.if_bool() ? "boolean `true`" : "boolean `false`";
  case Value::Kind::u64:
    // The initializers follow the order class, u, i, f; only the member that the class names
    // carries the value.
    return found_number({Number::Class::u64, *v.if_u64(), 0, 0});
  case Value::Kind::i64:
    return found_number({Number::Class::i64, 0, *v.if_i64(), 0});
  case Value::Kind::f64:
    return found_number({Number::Class::f64, 0, 0, *v.if_f64()});
  case Value::Kind::string:
    return found_string(*v.if_string());
  case Value::Kind::array:
    return "sequence";
  case Value::Kind::object:
    return "map";
  }
  return {};
}

bool text_from_value(const Value& v, std::string& out, std::string& error) {
  if (const auto* s = v.if_string()) {
    out = *s;
    return true;
  }
  error = invalid_type_text(found_text(v), "a string");
  return false;
}

// A number is written back as JSON text, while a string is copied as it stands; other kinds fail
// as in text_from_value.
bool decimal_text_from_value(const Value& v, std::string& out, std::string& error) {
  switch (v.kind()) {
  case Value::Kind::u64:
  case Value::Kind::i64:
  case Value::Kind::f64:
    out = to_json(v);
    return true;
  default:
    return text_from_value(v, out, error);
  }
}

bool bool_from_value(const Value& v, bool& out, std::string& error) {
  if (const auto* b = v.if_bool()) {
    out = *b;
    return true;
  }
  error = invalid_type_text(found_text(v), "a boolean");
  return false;
}

// Keeps the class the value was parsed with; from_kind then converts n to the field's type through
// as_f64 or number_to_integer.
bool number_from_value(const Value& v, std::string_view expecting, Number& n, std::string& error) {
  if (const auto* u = v.if_u64()) {
    n = {Number::Class::u64, *u, 0, 0};
  } else if (const auto* i = v.if_i64()) {
    n = {Number::Class::i64, 0, *i, 0};
  } else if (const auto* f = v.if_f64()) {
    n = {Number::Class::f64, 0, 0, *f};
  } else {
    error = invalid_type_text(found_text(v), expecting);
    return false;
  }
  return true;
}

} // namespace quorvella::json::detail
