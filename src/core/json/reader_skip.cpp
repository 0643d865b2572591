/*
 * Moves the reader past one JSON value without building it, yet still checks its grammar;
 * read_record_rest uses this for keys its table does not know. skip_value is the entry and hands
 * strings and numbers to the other two. All three advance the shared p_ and return false on
 * failure. skip_string expects the opening quote to be consumed already, skip_number the minus
 * sign.
 */
#include "core/json/reader.h"
#include "core/json/reader_bytes.h"
#include "core/json/reader_texts.h"

namespace quorvella::json {

bool Reader::skip_string() {
  for (;;) {
    unsigned char ignored = 0;
    p_ = next_string_stop(p_, end_, ignored);
    if (p_ == end_)
      return fail_here(kEofString);
    if (*p_ == '"') {
      ++p_;
      return true;
    }
    if (*p_ != '\\')
      return fail_here(kControl);
    ++p_;
    if (p_ == end_)
      return fail_here(kEofString);
    switch (*p_++) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
      break;
    case 'u': {
      // The decoded value is dropped, and no partner is looked for when it is half of a surrogate
      // pair.
      std::uint32_t ignored = 0;
      if (!decode_hex(ignored))
        return false;
      break;
    }
    default:
      return fail_here(kInvalidEscape);
    }
  }
}

// Checks only the form and computes nothing, so 1e999 passes here although parse_number refuses it
// as out of range.
bool Reader::skip_number() {
  if (p_ == end_)
    return fail_here(kInvalidNumber);
  const unsigned char first = *p_++;
  if (first == '0') {
    if (p_ < end_ && is_digit(*p_))
      return fail_peek(kInvalidNumber);
  } else if (is_digit(first)) {
    while (p_ < end_ && is_digit(*p_))
      ++p_;
  } else {
    return fail_here(kInvalidNumber);
  }
  if (p_ < end_ && *p_ == '.') {
    const unsigned char* digits = ++p_;
    while (p_ < end_ && is_digit(*p_))
      ++p_;
    if (p_ == digits)
      return fail_peek(kInvalidNumber);
  }
  if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
    ++p_;
    if (p_ < end_ && (*p_ == '+' || *p_ == '-'))
      ++p_;
    if (p_ == end_ || !is_digit(*p_)) {
      if (p_ < end_)
        ++p_;
      return fail_here(kInvalidNumber);
    }
    while (p_ < end_ && is_digit(*p_))
      ++p_;
  }
  return true;
}

// Loops instead of recursing: an outer round takes one scalar or opening bracket, then the inner
// loop consumes closing brackets and at most one comma until another value is due.
bool Reader::skip_value() {
  // The open brackets of the skipped value; its depth is bounded only by memory.
  std::string& open = skip_stack_;
  open.clear();
  for (;;) {
    const int c = peek_ws();
    bool accept_comma = true;
    if (c < 0) {
      return fail_peek(kEofValue);
    } else if (is_literal_start(c)) {
      if (!parse_literal(c))
        return false;
    } else if (is_number_start(c)) {
      if (c == '-')
        ++p_;
      if (!skip_number())
        return false;
    } else if (c == '"') {
      ++p_;
      if (!skip_string())
        return false;
    } else if (c == '[' || c == '{') {
      open += static_cast<char>(c);
      ++p_;
      // Nothing stands in the new bracket yet, so it may close at once but not start with a comma.
      // In [1,] the comma is taken after the 1, and the next outer round fails at ']' with
      // kExpectedValue.
      accept_comma = false;
    } else {
      return fail_peek(kExpectedValue);
    }
    if (open.empty())
      return true;
    for (;;) {
      const int d = peek_ws();
      const char frame = open.back();
      if (d == ',' && accept_comma) {
        ++p_;
        break;
      }
      if ((d == ']' && frame == '[') || (d == '}' && frame == '{')) {
        ++p_;
        open.pop_back();
        if (open.empty())
          return true;
        accept_comma = true;
        continue;
      }
      if (d < 0)
        return fail_peek(frame == '[' ? kEofList : kEofObject);
      if (accept_comma)
        return fail_peek(frame == '[' ? kExpectedListEnd : kExpectedObjectEnd);
      break;
    }
    // Inside an object a key and its colon come before the value, so {"a":1,} fails here with
    // kKeyMustBeString.
    if (open.back() == '{') {
      const int k = peek_ws();
      if (k != '"')
        return fail_peek(k < 0 ? kEofObject : kKeyMustBeString);
      ++p_;
      if (!skip_string() || !colon())
        return false;
    }
  }
}

} // namespace quorvella::json
