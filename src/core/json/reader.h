#pragma once
// The single-pass pull reader over JSON bytes. It tracks only a byte index; the line and column of a
// failure are worked out from that index when the message is made. Record, list and any-value
// readers (record.h) drive it; every primitive returns false after recording the first failure.
#include "core/json/number.h"
#include "core/json/value.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvella::json {

// A stretch of input the reader went through once between two values, learned so that the same bytes can be
// passed over in one comparison the next time: the whitespace, separator, key and colon before a record's field,
// the comma and brace before a list's next record, the whitespace and brace that close a record. Bytes that the
// general path has read once without a failure, in the same state, read the same way again.
struct Gap {
  static constexpr std::size_t capacity = 32;
  alignas(16) unsigned char bytes[capacity] = {};
  std::uint32_t mask = 0; // one bit per byte of the stretch
  std::uint8_t size = 0;  // 0: nothing learned
};

class Reader {
public:
  explicit Reader(std::string_view text)
      : begin_(reinterpret_cast<const unsigned char*>(text.data())), p_(begin_), end_(begin_ + text.size()) {}

  // The failure with its " at line {} column {}" suffix.
  std::string message() const;
  const std::string& failure_text() const { return error_; }

  // Scalars and any-JSON values, each after leading whitespace.
  bool read_string(std::string& out);
  // A string, or a number taken as the text it is written with.
  bool read_decimal_text(std::string& out);
  bool read_bool(bool& out);
  bool read_f64(double& out) {
    Number n;
    if (!read_short_number(n) && !read_number_for("f64", n))
      return false;
    out = n.as_f64();
    return true;
  }
  template <class I> bool read_integer(I& out) {
    Number n;
    if (!read_short_number(n) && !read_number_for(integer_kind_name<I>(), n))
      return false;
    std::string text;
    if (number_to_integer(n, out, text))
      return true;
    return fail_at(std::move(text), index());
  }
  bool read_value(Value& out);

  // True with `is_null` set when the next value is the literal null (consumed); otherwise nothing
  // is consumed but whitespace.
  bool read_null(bool& is_null);

  // Opens a list ('[' only) or a record ('[' or '{'); anything else fails with the invalid-type text.
  bool begin_list();
  bool begin_record(std::string_view expecting, bool& is_array);

  enum class Next : std::uint8_t { item, end, failed };
  // Before each element of an array: handles the comma, stops at ']' (not consumed).
  Next next_element(bool& first);
  // Before each member of an object: handles the comma and reads the key; stops at '}' (not consumed). A key whose
  // bytes are exactly those of `expected` (the key the record's field order predicts: plain ASCII, no quote, no
  // backslash) is taken as it stands, and `key` then views `expected` itself.
  Next next_key(bool& first, std::string_view& key, std::string_view expected = {});
  bool colon() {
    if (p_ < end_ && *p_ == ':') {
      ++p_;
      return true;
    }
    return colon_after_ws();
  }
  // Skips the value of an unknown key: syntax only, iterative, no depth limit.
  bool skip_value();
  bool end_list();
  // Just after '[': how many elements of `element_size` bytes to reserve. A scan that does not check the syntax
  // counts them up to the matching ']' (the real read still judges every byte), or estimates them from the first
  // stretch of a long list.
  std::size_t list_size_hint(std::size_t element_size) const;
  bool end_object();

  // Learned stretches (see Gap). `take_gap` consumes the stretch when the next bytes are exactly those learned
  // (only with at least Gap::capacity bytes left; nearer the end the general path reads them); `take_open_gap` also
  // enters the record the stretch opens, at the depth of the list's earlier record that it was learned from, which
  // entered without reaching the limit.
  const unsigned char* position() const { return p_; }
  [[gnu::always_inline]] bool take_gap(const Gap& g) {
    if (g.size == 0 || static_cast<std::size_t>(end_ - p_) < Gap::capacity)
      return false;
#if defined(__SSE2__)
    const __m128i lo = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p_)),
                                      _mm_load_si128(reinterpret_cast<const __m128i*>(g.bytes)));
    const __m128i hi = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p_ + 16)),
                                      _mm_load_si128(reinterpret_cast<const __m128i*>(g.bytes + 16)));
    const std::uint32_t same =
        static_cast<std::uint32_t>(_mm_movemask_epi8(lo)) | (static_cast<std::uint32_t>(_mm_movemask_epi8(hi)) << 16);
    if ((~same & g.mask) != 0)
      return false;
#else
    if (std::memcmp(p_, g.bytes, g.size) != 0)
      return false;
#endif
    p_ += g.size;
    return true;
  }
  [[gnu::always_inline]] bool take_open_gap(const Gap& g) {
    if (!take_gap(g))
      return false;
    --depth_left_;
    return true;
  }
  // Learns the bytes from `from` to the current point (when they fit), after passing over any whitespace when
  // `then_space` is set (the whitespace before a value, which its reader would pass over anyway).
  void learn_gap(Gap& g, const unsigned char* from, bool then_space) {
    if (then_space)
      peek_ws();
    const auto size = static_cast<std::size_t>(p_ - from);
    if (size == 0 || size > Gap::capacity) {
      g.size = 0;
      return;
    }
    std::memcpy(g.bytes, from, size);
    g.size = static_cast<std::uint8_t>(size);
    g.mask = size == 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << size) - 1;
  }
  // After a stretch that closed a record.
  void leave() {
    ++depth_left_;
  }

  // Data failures of a record; the point is where the record reader gives up.
  bool fail_missing(std::string_view key);
  bool fail_duplicate(std::string_view key);
  bool fail_length(std::size_t position, std::string_view expecting);

  // After the top-level value: only whitespace may follow.
  bool finish();

private:
  std::size_t index() const {
    return static_cast<std::size_t>(p_ - begin_);
  }
  std::size_t peek_index() const {
    return p_ < end_ ? index() + 1 : index();
  }
  // The next byte after any whitespace, or -1 at the end. A byte above the blank is never whitespace.
  int peek_ws() {
    if (p_ < end_) {
      if (*p_ > ' ')
        return *p_;
      // One blank before the token, as after a colon of the store form.
      if (*p_ == ' ' && end_ - p_ > 1 && p_[1] > ' ')
        return *++p_;
    }
    return skip_ws();
  }
  int skip_ws();
  static bool is_ws(unsigned char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
  }

  bool colon_after_ws();
  bool fail_at(std::string text, std::size_t point);
  bool fail_peek(std::string_view text) {
    return fail_at(std::string(text), peek_index());
  }
  bool fail_here(std::string_view text) {
    return fail_at(std::string(text), index());
  }

  // The usual number, next with no whitespace before it (a learned stretch took that) and far from the end: read
  // here, without the calls of the general path. False with nothing consumed for any other.
  bool read_short_number(Number& n) {
    return std::endian::native == std::endian::little && end_ - p_ >= 64 &&
           (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) && parse_short_number(n);
  }
  bool read_number_for(std::string_view expecting, Number& n);
  bool parse_number(Number& n);
  // The number from `start` to the current point, whose grammar was checked, by std::from_chars, with the range
  // rules: too large fails, too small reads as zero.
  bool convert_float(const unsigned char* start, Number& n);
  // A number without exponent whose whole part has at most 19 digits and which ends within 32 bytes, with 64 bytes
  // left to look at: false (nothing consumed) for any other, which the general path reads.
  bool parse_short_number(Number& n);
  // The integer class of a number without fraction or exponent; false for a negative one beyond 64 bits.
  static bool take_integer(std::uint64_t magnitude, bool negative, Number& n);
  void skip_digits();
  bool parse_ident(const char* rest);
  // Reads null, true or false, whose first byte `first` is next.
  bool parse_literal(int first);
  // The opening quote is consumed; reads to the closing quote into `out` (or a view into the input).
  bool parse_string(std::string& scratch, std::string_view& out);
  bool parse_escape(std::string& out);
  bool parse_unicode_escape(std::string& out);
  bool decode_hex(std::uint32_t& n);
  bool skip_string();
  bool skip_number();
  bool invalid_type(std::string_view expecting);
  // The elements begun before `stop`; `ended` tells whether the list's closing bracket (or the input's end) came.
  std::size_t count_elements(const unsigned char* stop, bool& ended) const;
  bool enter();
  // Handles the comma before an element or member: gives the byte after it, kAtCloser when the
  // container's closer comes next (not consumed), or kFailed.
  static constexpr int kAtCloser = -2, kFailed = -3;
  int after_separator(int closer, bool& first, std::string_view eof_text, std::string_view expected_text);
  void fix_after_map();

  const unsigned char* begin_;
  const unsigned char* p_;
  const unsigned char* end_;
  int depth_left_ = 128;
  std::string error_;
  std::size_t error_point_ = 0;
  std::string key_scratch_;
  std::string skip_stack_;
};

} // namespace quorvella::json
