/*
 * Turns JSON bytes into strings, booleans, value trees and the steps of walking a list or record,
 * as a caller asks for each in turn. Every step works on the same cursor, which first passes over
 * whitespace, then looks at one byte to choose a branch and consumes what it accepts. Opening a
 * container takes one level from a shared depth budget and closing it gives the level back, so the
 * opening, stepping and closing calls have to be paired. A failure stores its text and byte
 * position and comes back as false or a failed state, which callers pass up at once.
 */
#include "core/json/reader.h"

#include "core/json/reader_bytes.h"
#include "core/json/reader_texts.h"
#include "core/text/fill.h"
#include "core/text/hex.h"
#include "core/text/unicode.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvella::json {
namespace {

// The closing quote of a short text of plain ASCII bytes (no escape, control or byte above 0x7F) at `q`, found
// within 64 bytes that can be read whole; otherwise null, and the general string reader takes it.
const unsigned char* plain_ascii_end(const unsigned char* q, const unsigned char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
  const __m128i below_space = _mm_set1_epi8(0x1F);
  for (int k = 0; k < 4 && end - q >= 16; ++k, q += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, below_space), v);
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)), control);
    // The sign bits of v itself mark bytes above 0x7F, so those stop the scan too. Bit k stands
    // for byte k, and the lowest set bit is therefore the first stop in the text.
    const unsigned stops = static_cast<unsigned>(_mm_movemask_epi8(hit) | _mm_movemask_epi8(v));
    if (stops != 0) {
      const unsigned char* at = q + std::countr_zero(stops);
      // Any other first stop gives null even if a quote follows in the same block: an escape, a
      // control byte or a non-ASCII byte needs the decoding and checks of parse_string.
      return *at == '"' ? at : nullptr;
    }
  }
#else
  static_cast<void>(q);
  static_cast<void>(end);
#endif
  return nullptr;
}

// Whether the n bytes at `a` are those at `b`: a few loads for the short keys of records, not a call.
bool same_bytes(const unsigned char* a, const char* b, std::size_t n) {
  auto load = [](const void* p, auto word) {
    std::memcpy(&word, p, sizeof word);
    return word;
  };
  // Two loads that may overlap cover every length in the range: for n = 11 they compare bytes 0 to
  // 7 and 3 to 10. Neither reads outside the n bytes.
  if (n >= 8 && n <= 16)
    return load(a, std::uint64_t{}) == load(b, std::uint64_t{}) &&
           load(a + n - 8, std::uint64_t{}) == load(b + n - 8, std::uint64_t{});
  if (n >= 4 && n < 8)
    return load(a, std::uint32_t{}) == load(b, std::uint32_t{}) &&
           load(a + n - 4, std::uint32_t{}) == load(b + n - 4, std::uint32_t{});
  return std::memcmp(a, b, n) == 0;
}

// How many of the word's bytes, from the first, are blanks.
int leading_blanks(std::uint64_t w) {
  // A blank becomes a zero byte, so the lowest set bit lies in the first byte that is not blank.
  // Three blanks and then a quote (0x22) leave 0x02 in byte 3, whose lowest set bit is 25, and 25
  // / 8 = 3. This holds only where the first byte is the word's lowest, hence the kWordWise test
  // in skip_ws.
  const std::uint64_t other = w ^ 0x2020202020202020u;
  return other == 0 ? 8 : std::countr_zero(other) / 8;
}

} // namespace

std::string Reader::message() const {
  const std::size_t point = std::min(error_point_, static_cast<std::size_t>(end_ - begin_));
  std::size_t start = point;
  while (start > 0 && begin_[start - 1] != '\n')
    --start;
  const auto line = 1 + std::count(begin_, begin_ + start, '\n');
  return text::fill("{} at line {} column {}", {error_, std::to_string(line), std::to_string(point - start)});
}

// A second call would replace the first text and point, so after a false result no other reading
// step may run. The return value is there to let callers fail in one statement.
bool Reader::fail_at(std::string text, std::size_t point) {
  error_ = std::move(text);
  error_point_ = point;
  return false;
}

int Reader::skip_ws() {
  for (;;) {
    // The indent of the store form: long runs of blanks after a line break.
    if constexpr (kWordWise) {
      // Once a line break is consumed below, the outer loop comes back here for the next line's
      // indent. The last 7 bytes or fewer go one at a time, as a whole word would read past the
      // end.
      while (end_ - p_ >= 8) {
        const int blanks = leading_blanks(word_at(p_));
        p_ += blanks;
        if (blanks < 8)
          break;
      }
    }
    if (p_ == end_)
      return -1;
    if (!is_ws(*p_))
      return *p_;
    ++p_;
  }
}

bool Reader::enter() {
  // The budget is lowered before the test, so from 128 a nesting of 127 containers opens and the
  // next one fails, with its bracket not consumed.
  if (--depth_left_ == 0)
    return fail_peek(kRecursionLimit);
  ++p_;
  return true;
}

bool Reader::parse_ident(const char* rest) {
  for (; *rest; ++rest) {
    if (p_ == end_)
      return fail_here(kEofValue);
    // The byte is consumed before it is judged, so fail_here's index already counts it. fail_peek
    // adds one for a byte still unread, and both thus give the column of the offending byte.
    if (*p_++ != static_cast<unsigned char>(*rest))
      return fail_here(kExpectedIdent);
  }
  return true;
}

bool Reader::parse_literal(int first) {
  ++p_;
  return parse_ident(first == 'n' ? "ull" : first == 't' ? "rue" : "alse");
}

bool Reader::read_null(bool& is_null) {
  // At the end of the input this is false and the call still succeeds; the reader called next
  // reports the missing value.
  is_null = peek_ws() == 'n';
  return !is_null || parse_literal('n');
}

bool Reader::read_bool(bool& out) {
  const int c = peek_ws();
  if (c == 't' || c == 'f') {
    out = c == 't';
    return parse_literal(c);
  }
  if (c < 0)
    return fail_peek(kEofValue);
  return invalid_type("a boolean");
}

bool Reader::read_string(std::string& out) {
  const int c = peek_ws();
  if (c != '"')
    return c < 0 ? fail_peek(kEofValue) : invalid_type("a string");
  ++p_;
  if (const unsigned char* close = plain_ascii_end(p_, end_)) {
    out = std::string(reinterpret_cast<const char*>(p_), static_cast<std::size_t>(close - p_));
    p_ = close + 1;
    return true;
  }
  std::string_view view;
  // `out` serves as the scratch buffer, so a failure after an escape can leave part of the text in
  // it.
  if (!parse_string(out, view))
    return false;
  // Without escapes the view points into the input and must be copied. With escapes it views `out`
  // itself, which already holds the text.
  if (view.data() != out.data())
    out = std::string(view); // a new string of the right size, cheaper than reshaping the old one
  return true;
}

bool Reader::read_decimal_text(std::string& out) {
  if (!is_number_start(peek_ws()))
    return read_string(out);
  const unsigned char* start = p_;
  // The number is parsed only to check it and find its end; the text is kept as written, so 1.50
  // stays "1.50".
  Number n;
  if (!parse_number(n))
    return false;
  out.assign(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p_ - start));
  return true;
}

// `start` marks the first byte not yet copied. In a\nb the run "a" goes to the scratch at the
// backslash, the escape adds a line break, `start` moves to b, and the closing quote adds "b". The
// resulting view lasts only as long as the scratch or the input it points into stays unchanged.
bool Reader::parse_string(std::string& scratch, std::string_view& out) {
  const unsigned char* start = p_;
  unsigned char high = 0;
  bool copied = false;
  for (;;) {
    p_ = next_string_stop(p_, end_, high);
    if (p_ == end_)
      return fail_here(kEofString);
    if (*p_ == '"') {
      if (copied) {
        scratch.append(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p_ - start));
        out = scratch;
      } else {
        out = std::string_view(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p_ - start));
      }
      ++p_;
      // Escapes always produce valid sequences; raw bytes above 0x7F need the check.
      if ((high & 0x80) && !text::is_valid_utf8(out))
        return fail_here(kInvalidCodePoint);
      return true;
    }
    if (*p_ == '\\') {
      if (!copied) {
        scratch.clear();
        copied = true;
      }
      scratch.append(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p_ - start));
      ++p_;
      if (!parse_escape(scratch))
        return false;
      start = p_;
      continue;
    }
    ++p_;
    return fail_here(kControl);
  }
}

bool Reader::parse_escape(std::string& out) {
  if (p_ == end_)
    return fail_here(kEofString);
  switch (*p_++) {
  case '"':
    out += '"';
    return true;
  case '\\':
    out += '\\';
    return true;
  case '/':
    out += '/';
    return true;
  case 'b':
    out += '\b';
    return true;
  case 'f':
    out += '\f';
    return true;
  case 'n':
    out += '\n';
    return true;
  case 'r':
    out += '\r';
    return true;
  case 't':
    out += '\t';
    return true;
  case 'u':
    return parse_unicode_escape(out);
  default:
    return fail_here(kInvalidEscape);
  }
}

bool Reader::decode_hex(std::uint32_t& n) {
  // With fewer than four bytes left the string cannot be complete, whatever those bytes are, so
  // the failure is placed at the end of the input.
  if (end_ - p_ < 4) {
    p_ = end_;
    return fail_here(kEofString);
  }
  n = 0;
  for (int k = 0; k < 4; ++k) {
    const int v = text::hex_digit_value(static_cast<char>(*p_++));
    if (v < 0)
      return fail_here(kInvalidEscape);
    n = n * 16 + static_cast<std::uint32_t>(v);
  }
  return true;
}

bool Reader::parse_unicode_escape(std::string& out) {
  std::uint32_t high = 0;
  if (!decode_hex(high))
    return false;
  // A low surrogate is valid only as the second half of a pair, which is read further down.
  if (high >= 0xDC00 && high <= 0xDFFF)
    return fail_here(kLoneSurrogate);
  if (high < 0xD800 || high > 0xDBFF) {
    text::append_utf8(out, high);
    return true;
  }
  for (const char expected : {'\\', 'u'}) {
    if (p_ == end_)
      return fail_here(kEofString);
    if (*p_++ != expected)
      return fail_here(kEndOfHexEscape);
  }
  std::uint32_t low = 0;
  if (!decode_hex(low))
    return false;
  if (low < 0xDC00 || low > 0xDFFF)
    return fail_here(kLoneSurrogate);
  // Each half carries ten bits. For D83D and DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  text::append_utf8(out, 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
  return true;
}

// Reads the unexpected value so that the message can name it; a syntax error inside that value is
// reported instead. Lists and records are named by their bracket alone and not entered.
bool Reader::invalid_type(std::string_view expecting) {
  const int c = p_ < end_ ? *p_ : 0;
  std::string found;
  if (is_literal_start(c)) {
    if (!parse_literal(c))
      return false;
    found = c == 'n' ? "null" : c == 't' ? "boolean `true`" : "boolean `false`";
  } else if (is_number_start(c)) {
    Number n;
    if (!parse_number(n))
      return false;
    found = found_number(n);
  } else if (c == '"') {
    ++p_;
    std::string_view s;
    // This overwrites key_scratch_, so a key view from next_key that points there is no longer
    // good.
    if (!parse_string(key_scratch_, s))
      return false;
    found = found_string(s);
  } else if (c == '[' || c == '{') {
    found = c == '[' ? "sequence" : "map";
  } else {
    return fail_peek(kExpectedValue);
  }
  return fail_at(invalid_type_text(found, expecting), index());
}

bool Reader::begin_list() {
  const int c = peek_ws();
  if (c == '[')
    return enter();
  return c < 0 ? fail_peek(kEofValue) : invalid_type("a sequence");
}

bool Reader::begin_record(std::string_view expecting, bool& is_array) {
  const int c = peek_ws();
  if (c == '[' || c == '{') {
    is_array = c == '[';
    return enter();
  }
  return c < 0 ? fail_peek(kEofValue) : invalid_type(expecting);
}

int Reader::after_separator(int closer, bool& first, std::string_view eof_text, std::string_view expected_text) {
  int c = peek_ws();
  if (c == closer)
    return kAtCloser;
  // A comma before the first element is not consumed but returned as the next byte, so [,1] fails
  // where a value is read. After a later comma the byte returned may be the closer itself, which
  // the callers report as a trailing comma.
  if (c == ',' && !first) {
    ++p_;
    return peek_ws();
  }
  if (c < 0) {
    fail_peek(eof_text);
    return kFailed;
  }
  if (!first) {
    fail_peek(expected_text);
    return kFailed;
  }
  first = false;
  return c;
}

Reader::Next Reader::next_element(bool& first) {
  const int c = after_separator(']', first, kEofList, kExpectedListEnd);
  if (c == kAtCloser)
    return Next::end;
  if (c == kFailed)
    return Next::failed;
  if (c == ']' || c < 0) {
    fail_peek(c == ']' ? kTrailingComma : kEofValue);
    return Next::failed;
  }
  return Next::item;
}

Reader::Next Reader::next_key(bool& first, std::string_view& key, std::string_view expected) {
  const int c = after_separator('}', first, kEofObject, kExpectedObjectEnd);
  if (c == kAtCloser)
    return Next::end;
  if (c == kFailed)
    return Next::failed;
  if (c == '"') {
    ++p_;
    // Those bytes hold no escape, control byte or invalid sequence: the string reader would give them unchanged.
    const std::size_t size = expected.size();
    // The length test comes first so that p_[size] can be read. The quote there rules out longer
    // keys: with "id" expected, "idx" has an x in that place and goes to parse_string.
    if (size != 0 && static_cast<std::size_t>(end_ - p_) > size && p_[size] == '"' &&
        same_bytes(p_, expected.data(), size)) {
      p_ += size + 1;
      key = expected;
      return Next::item;
    }
    return parse_string(key_scratch_, key) ? Next::item : Next::failed;
  }
  fail_peek(c == '}' ? kTrailingComma : c < 0 ? kEofValue : kKeyMustBeString);
  return Next::failed;
}

bool Reader::colon_after_ws() {
  const int c = peek_ws();
  if (c == ':') {
    ++p_;
    return true;
  }
  return fail_peek(c < 0 ? kEofObject : kExpectedColon);
}

bool Reader::end_list() {
  int c = peek_ws();
  if (c == ']') {
    ++p_;
    ++depth_left_;
    return true;
  }
  // Reached when a caller stops before the list is used up: after two elements of [1,2,3] the rest
  // counts as trailing characters, while [1,2,] is a trailing comma.
  if (c == ',') {
    ++p_;
    c = peek_ws();
    return fail_peek(c == ']' ? kTrailingComma : kTrailingCharacters);
  }
  return fail_peek(c < 0 ? kEofList : kTrailingCharacters);
}

bool Reader::end_object() {
  const int c = peek_ws();
  if (c == '}') {
    ++p_;
    ++depth_left_;
    return true;
  }
  return fail_peek(c == ',' ? kTrailingComma : c < 0 ? kEofObject : kTrailingCharacters);
}

void Reader::fix_after_map() {
  // Passing over a closing brace puts the failure just after the record; if something else comes
  // next, the point stays in front of it.
  if (peek_ws() == '}')
    ++p_;
}

bool Reader::fail_missing(std::string_view key) {
  fix_after_map();
  return fail_at(text::fill("missing field `{}`", {key}), index());
}

bool Reader::fail_duplicate(std::string_view key) {
  std::string text = text::fill("duplicate field `{}`", {key});
  fix_after_map();
  return fail_at(std::move(text), index());
}

bool Reader::fail_length(std::size_t position, std::string_view expecting) {
  if (peek_ws() == ']')
    ++p_;
  return fail_at(text::fill("invalid length {}, expected {}", {std::to_string(position), expecting}), index());
}

bool Reader::finish() {
  return peek_ws() < 0 || fail_peek(kTrailingCharacters);
}

bool Reader::read_value(Value& out) {
  const int c = peek_ws();
  if (c < 0)
    return fail_peek(kEofValue);
  if (is_literal_start(c)) {
    if (c == 'n') {
      out = Value();
    } else {
      out = Value(c == 't');
    }
    return parse_literal(c);
  }
  if (is_number_start(c)) {
    Number n;
    if (!parse_number(n))
      return false;
    if (n.cls == Number::Class::u64) {
      out = Value(n.u);
    } else if (n.cls == Number::Class::i64) {
      out = Value(n.i);
    } else {
      out = Value(n.f);
    }
    return true;
  }
  if (c == '"') {
    ++p_;
    std::string s;
    std::string_view view;
    if (!parse_string(s, view))
      return false;
    if (view.data() != s.data())
      s.assign(view);
    out = Value(std::move(s));
    return true;
  }
  if (c == '[') {
    // Each nested container recurses through read_value, so this depth check also bounds the call
    // stack.
    if (!enter())
      return false;
    Value::Array items;
    bool first = true;
    for (;;) {
      const Next next = next_element(first);
      if (next == Next::failed)
        return false;
      if (next == Next::end)
        break;
      if (!read_value(items.emplace_back()))
        return false;
    }
    // next_element leaves the bracket unread; this consumes it and gives back the depth level.
    // `out` is assigned only after that, so a list that fails leaves it as it was.
    if (!end_list())
      return false;
    out = Value(std::move(items));
    return true;
  }
  if (c == '{') {
    if (!enter())
      return false;
    Value::Object members;
    bool first = true;
    for (;;) {
      std::string_view key_view;
      const Next next = next_key(first, key_view);
      if (next == Next::failed)
        return false;
      if (next == Next::end)
        break;
      // The key needs its own copy, since reading the member may reuse key_scratch_ for the keys
      // of a nested object.
      std::string key(key_view);
      Value member;
      if (!colon() || !read_value(member))
        return false;
      // The last of several equal keys wins: {"a":1,"a":2} gives 2.
      members.insert_or_assign(std::move(key), std::move(member));
    }
    if (!end_object())
      return false;
    out = Value(std::move(members));
    return true;
  }
  return fail_peek(kExpectedValue);
}

} // namespace quorvella::json
