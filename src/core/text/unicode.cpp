/*
 * Checks, trims, counts, slices, decodes and encodes UTF-8. The strict checks rest on sequence_at,
 * which judges the bytes at one index; trim, the fault finder and the repair step through the text
 * with it. Counting and slicing only tell lead bytes from continuation bytes and next_code_point
 * does not validate, so they rely on text that is already valid. Character properties come from
 * ICU.
 */
#include "core/text/unicode.h"

#include <unicode/uchar.h>

namespace quorvella::text {
namespace {

// The UTF-8 sequence starting at `i`.
struct Sequence {
  std::size_t length = 0; // of the valid sequence; 0 when the bytes there are not one
  std::size_t bad = 1;    // for an invalid start: the length of the maximal subpart to replace
  bool truncated = false; // for an invalid start: the text ends inside a sequence valid so far
};

// The index must lie inside the text. The lead byte fixes how many bytes must follow, and `bad`
// grows with each accepted one: for E2 82 41 the 82 passes and the 41 does not, so the length is 0
// and `bad` is 2.
Sequence sequence_at(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80)
    return {1};
  std::size_t need = 0;
  // Only the byte right after the lead can have a narrower range: E0 and F0 raise its minimum to
  // shut out overlong forms, ED lowers its maximum to shut out surrogates, F4 to stay within
  // U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    if (c == 0xE0)
      lo = 0xA0;
    if (c == 0xED)
      hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    if (c == 0xF0)
      lo = 0x90;
    if (c == 0xF4)
      hi = 0x8F;
  } else {
    return {};
  }
  Sequence seq;
  for (std::size_t k = 1; k <= need; ++k) {
    if (i + k >= s.size()) {
      seq.truncated = true;
      return seq;
    }
    const unsigned char t = b(i + k);
    const unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
    if (t < l || t > h)
      return seq;
    seq.bad = k + 1;
  }
  return {need + 1};
}

} // namespace

bool is_white_space(char32_t c) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

bool shows_nothing(std::string_view s) {
  for (std::size_t pos = 0; pos < s.size();) {
    const auto c = static_cast<UChar32>(next_code_point(s, pos));
    if (!u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) && !u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
      return false;
  }
  return true;
}

std::string_view trim(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    // next_code_point does not validate, so the sequence is checked before it is decoded.
    if (sequence_at(s, begin).length == 0)
      break;
    std::size_t pos = begin;
    if (!is_white_space(next_code_point(s, pos)))
      break;
    begin = pos;
  }
  std::size_t end = s.size();
  while (end > begin) {
    std::size_t start = end - 1;
    // Walks back over continuation bytes to a possible lead byte, four bytes at most. For "a"
    // followed by E3 80 80, start goes from 3 to 1.
    while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80 && end - start < 4)
      --start;
    // The sequence must end exactly at `end`; a stray continuation byte or a cut sequence stops
    // the trimming and is kept.
    if (sequence_at(s, start).length != end - start)
      break;
    std::size_t pos = start;
    if (!is_white_space(next_code_point(s, pos)))
      break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

std::string trim_copy(std::string_view s) {
  return std::string(trim(s));
}

bool is_blank(std::string_view s) {
  return trim(s).empty();
}

std::optional<Utf8Fault> first_utf8_fault(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const Sequence seq = sequence_at(s, i);
    if (seq.length == 0)
      return Utf8Fault{i, seq.truncated ? std::nullopt : std::optional(seq.bad)};
    i += seq.length;
  }
  return std::nullopt;
}

bool is_valid_utf8(std::string_view s) {
  return !first_utf8_fault(s);
}

std::string to_valid_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const Sequence seq = sequence_at(s, i);
    // A truncated tail has its `bad` set as well, so E2 82 at the end becomes one U+FFFD.
    if (seq.length == 0) {
      out += "\xEF\xBF\xBD";
      i += seq.bad;
    } else {
      out.append(s.substr(i, seq.length));
      i += seq.length;
    }
  }
  return out;
}

std::size_t code_point_count(std::string_view s) {
  std::size_t n = 0;
  for (const char c : s)
    n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::string_view first_code_points(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  for (; i < s.size(); ++i) {
    // Stops at the lead byte after the n-th code point, so the continuation bytes of the last kept
    // one stay with it.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (n == 0)
        break;
      --n;
    }
  }
  return s.substr(0, i);
}

std::string_view last_code_points(std::string_view s, std::size_t n) {
  std::size_t i = s.size();
  while (n > 0 && i > 0)
    n -= (static_cast<unsigned char>(s[--i]) & 0xC0) != 0x80;
  return s.substr(i);
}

char32_t next_code_point(std::string_view s, std::size_t& pos) {
  const auto c = static_cast<unsigned char>(s[pos++]);
  if (c < 0x80)
    return c;
  const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
  // Masks the lead byte to its payload bits: 0x1F, 0x0F or 0x07 for one, two or three further
  // bytes. E2 82 AC builds up as 0x2, 0x82, 0x20AC.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra && pos < s.size(); ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(s[pos++]) & 0x3F);
  return cp;
}

void append_utf8(std::string& out, char32_t c) {
  // The limits are where 7, 11 and 16 payload bits run out, so the shortest form is chosen.
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

} // namespace quorvella::text
