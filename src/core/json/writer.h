#pragma once
// The JSON writer: the pretty store form (two-space indent, "key": value, one member or element per
// line, no final line break) and the compact answer form (no whitespace). It always emits valid
// UTF-8: invalid sequences in a text become U+FFFD.
#include "core/json/value.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvella::json {

enum class Form : std::uint8_t { store, answer };

class Writer {
public:
  explicit Writer(Form form) : pretty_(form == Form::store) {}

  void null() { out_ += "null"; }
  void boolean(bool b) { out_ += b ? "true" : "false"; }
  void u64(std::uint64_t n);
  void i64(std::int64_t n);
  // A non-finite value has no JSON number: the store form writes 0.0 (a saved store must load
  // again), the answer form null.
  void f64(double d);
  void string(std::string_view s);
  void value(const Value& v);

  void open(char bracket) {
    out_ += bracket;
    ++level_;
  }
  // Before each member or element; `first` for the first one of its container.
  void item(bool first) {
    if (!first)
      out_ += ',';
    if (pretty_)
      newline();
  }
  // A key of our own records: plain ASCII, written without escaping.
  void record_key(std::string_view key) {
    out_ += '"';
    out_ += key;
    out_ += pretty_ ? "\": " : "\":";
  }
  void key(std::string_view key) {
    string(key);
    out_ += pretty_ ? ": " : ":";
  }
  void close(char bracket, bool empty) {
    --level_;
    if (pretty_ && !empty)
      newline();
    out_ += bracket;
  }

  std::string take() { return std::move(out_); }
  void reserve(std::size_t n) { out_.reserve(n); }

private:
  void newline() {
    out_ += '\n';
    out_.append(2 * static_cast<std::size_t>(level_), ' ');
  }
  void escaped(std::string_view s);

  bool pretty_;
  int level_ = 0;
  std::string out_;
};

} // namespace quorvella::json
