#pragma once
// The JSON writer: the pretty store form (two-space indent, "key": value, one member or element per
// line, no final line break) and the compact answer form (no whitespace). It always emits valid
// UTF-8: invalid sequences in a text become U+FFFD. The text goes out in pieces through a sink, so a
// large document never sits in memory whole.
#include "core/json/value.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quorvella::json {

enum class Form : std::uint8_t { store, answer };

// Takes each next piece of the text, in order. It may move the bytes out of the string; the writer
// clears it afterwards and reuses its memory.
using Sink = std::function<void(std::string& piece)>;

class Writer {
public:
  // A piece is handed on once it passes this size, at the next member or element.
  static constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

  Writer(Form form, const Sink& sink) : pretty_(form == Form::store), sink_(sink) {}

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
    if (out_.size() >= kPieceBytes)
      flush();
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

  // Hands on what is left; call once at the end.
  void flush() {
    if (out_.empty())
      return;
    sink_(out_);
    out_.clear();
  }

private:
  void newline() {
    out_ += '\n';
    out_.append(2 * static_cast<std::size_t>(level_), ' ');
  }
  void escaped(std::string_view s);

  bool pretty_;
  int level_ = 0;
  const Sink& sink_;
  std::string out_;
};

} // namespace quorvella::json
