#pragma once
// An any-JSON value tree. Numbers keep the class they were read with (unsigned, signed, float),
// and objects are ordered by the bytes of their keys, the last of repeated keys winning.
#include <concepts>
#include <cstdint>
#include <expected>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvella::json {

class Value {
public:
  using Array = std::vector<Value>;
  using Object = std::map<std::string, Value, std::less<>>;
  enum class Kind { null, boolean, u64, i64, f64, string, array, object };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  template <std::integral I>
  requires(!std::same_as<I, bool> && !std::same_as<I, char>) Value(I n) {
    // Non-negative integers are unsigned, as parsing makes them.
    if constexpr (std::is_signed_v<I>) {
      if (n < 0) {
        v_ = static_cast<std::int64_t>(n);
      } else {
        v_ = static_cast<std::uint64_t>(n);
      }
    } else {
      v_ = static_cast<std::uint64_t>(n);
    }
  }
  Value(double d) : v_(d) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(Array a) : v_(std::move(a)) {}
  Value(Object o) : v_(std::move(o)) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool is_null() const { return kind() == Kind::null; }

  const bool* if_bool() const { return std::get_if<bool>(&v_); }
  const std::uint64_t* if_u64() const { return std::get_if<std::uint64_t>(&v_); }
  const std::int64_t* if_i64() const { return std::get_if<std::int64_t>(&v_); }
  const double* if_f64() const { return std::get_if<double>(&v_); }
  const std::string* if_string() const { return std::get_if<std::string>(&v_); }
  const Array* if_array() const { return std::get_if<Array>(&v_); }
  const Object* if_object() const { return std::get_if<Object>(&v_); }
  Array* if_array() { return std::get_if<Array>(&v_); }
  Object* if_object() { return std::get_if<Object>(&v_); }

  // Member of an object, or nullptr (also when this is no object).
  const Value* find(std::string_view key) const;

  friend bool operator==(const Value&, const Value&) = default;

private:
  std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object> v_;
};

// Parses one JSON document (only whitespace around it); the error carries " at line {} column {}".
std::expected<Value, std::string> parse_value(std::string_view text);

// JSON Pointer lookup ("" is the whole value, "/a/0" the first element of member "a"); nullptr when
// the path names nothing.
const Value* pointer(const Value& root, std::string_view path);

// Compact JSON text of the value, object keys in ascending byte order.
std::string to_json(const Value& value);

} // namespace quorvella::json
