#pragma once
// The JSON writer: the pretty store form (two-space indent, "key": value, one member or element per
// line, no final line break) and the compact answer form (no whitespace). It always emits valid
// UTF-8: invalid sequences in a text become U+FFFD. The text goes out in pieces through a sink, so a
// large document never sits in memory whole.
#include "core/json/value.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace quorvella::json {

enum class Form : std::uint8_t { store, answer };

// Copies `n` bytes; up to 64 of them by a few overlapping loads and stores instead of a call, since most pieces of
// a document (keys, indents, ids, short texts) are that short.
inline void copy_bytes(char* to, const char* from, std::size_t n) {
  if (n > 64) {
    std::memcpy(to, from, n);
  } else if (n >= 16) {
    // Sixteen bytes from each end, and the middle ones of a text over 32.
    char a[16], b[16];
    std::memcpy(a, from, 16);
    std::memcpy(b, from + (n - 16), 16);
    if (n > 32) {
      char c[16], d[16];
      std::memcpy(c, from + 16, 16);
      std::memcpy(d, from + (n - 32), 16);
      std::memcpy(to + 16, c, 16);
      std::memcpy(to + (n - 32), d, 16);
    }
    std::memcpy(to, a, 16);
    std::memcpy(to + (n - 16), b, 16);
  } else if (n >= 8) {
    std::uint64_t a, b;
    std::memcpy(&a, from, 8);
    std::memcpy(&b, from + (n - 8), 8);
    std::memcpy(to, &a, 8);
    std::memcpy(to + (n - 8), &b, 8);
  } else if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, from, 4);
    std::memcpy(&b, from + (n - 4), 4);
    std::memcpy(to, &a, 4);
    std::memcpy(to + (n - 4), &b, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i)
      to[i] = from[i];
  }
}

// Takes each next piece of the text, in order. It may move the bytes out of the string; the writer
// clears it afterwards and reuses its memory.
using Sink = std::function<void(std::string& piece)>;

class Writer {
public:
  // A piece is handed on once it passes this size, at the next member or element.
  static constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

  // The text in pieces through `sink`.
  Writer(Form form, const Sink& sink) : pretty_(form == Form::store), sink_(&sink), piece_bytes_(kPieceBytes) {}
  // The whole text in one string, taken at the end: no pieces to join, no copy of the text. It is written into
  // `storage`'s memory, whose content is dropped, as far as its capacity goes.
  explicit Writer(Form form, std::string storage = {})
      : pretty_(form == Form::store), sink_(nullptr), piece_bytes_(SIZE_MAX), out_(std::move(storage)) {
    out_.clear();
  }

  Form form() const { return pretty_ ? Form::store : Form::answer; }
  int level() const { return level_; }

  void null() { put("null"); }
  void boolean(bool b) { put(b ? std::string_view("true") : std::string_view("false")); }
  void u64(std::uint64_t n);
  void i64(std::int64_t n);
  // A non-finite value has no JSON number: the store form writes 0.0 (a saved store must load
  // again), the answer form null.
  void f64(double d);
  void string(std::string_view s);
  void value(const Value& v);

  void open(char bracket) {
    put(bracket);
    ++level_;
  }
  // Before each member or element; `first` for the first one of its container.
  void item(bool first) {
    next_piece();
    if (!first)
      put(',');
    if (pretty_)
      newline();
  }
  void key(std::string_view key) {
    string(key);
    put(pretty_ ? std::string_view(": ") : std::string_view(":"));
  }
  void close(char bracket, bool empty) {
    --level_;
    if (pretty_ && !empty)
      newline();
    put(bracket);
  }

  // A record's members by ready texts of their keys and indents (record.h): before the first member the text
  // holds the opening brace too, before each next one the comma; close_text ends the record.
  void member_text(std::string_view text, bool first) {
    if (first) {
      ++level_;
    } else {
      next_piece();
    }
    put(text);
  }
  void close_text(std::string_view text) {
    --level_;
    put(text);
  }
  // Those texts for a record at `level`, the level the writer is at before its first member (keys of our own
  // records are plain ASCII, written without escaping).
  static std::string member_prefix(Form form, int level, std::string_view key, bool first);
  static std::string record_end(Form form, int level);

  // Where the text stands, for expect_more.
  std::size_t mark() const { return used_; }
  // In the whole-text form: that `items` more items follow, each about as long as the text since `mark`; room
  // for them is made in one step instead of by doubling as they come. Nothing in pieces.
  void expect_more(std::size_t mark, std::size_t items);

  // Pieces: hands on what is left; call once at the end.
  void flush() {
    if (used_ == 0 || sink_ == nullptr)
      return;
    out_.resize(used_);
    (*sink_)(out_);
    out_.clear();
    used_ = 0;
  }
  // The whole text: call once at the end.
  std::string take() {
    out_.resize(used_);
    used_ = 0;
    return std::move(out_);
  }

private:
  // A piece is handed on only between members and elements.
  void next_piece() {
    if (used_ >= piece_bytes_)
      flush();
  }
  // The text is written straight into out_'s memory: its first used_ bytes are the text, the rest is
  // room, so the many small pieces of a document cost a copy each and no call.
  char* room(std::size_t n) {
    if (out_.size() - used_ < n)
      grow(n);
    return out_.data() + used_;
  }
  void put(char c) {
    *room(1) = c;
    ++used_;
  }
  void put(std::string_view s) {
    copy_bytes(room(s.size()), s.data(), s.size());
    used_ += s.size();
  }
  void grow(std::size_t n);
  void newline();
  void escaped(std::string_view s);

  bool pretty_;
  int level_ = 0;
  const Sink* sink_;        // none for the whole text
  std::size_t piece_bytes_; // the size past which a piece is handed on
  std::string out_;
  std::size_t used_ = 0;
  std::size_t peak_ = 0; // the most room out_ had, taken again at once after a sink moved it out
};

} // namespace quorvella::json
