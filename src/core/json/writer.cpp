#include "core/json/writer.h"

#include "core/json/float_text.h"
#include "core/text/unicode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvella::json {
namespace {

// Eight bytes at a time: a text is mostly long runs that need no escape and no UTF-8 check.
constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighs = 0x8080808080808080u;

std::uint64_t word_at(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Whether any byte of the word is zero, below 0x20, '"' or '\\' (exact for "any", not for "which").
bool has_zero_byte(std::uint64_t w) {
  return ((w - kOnes) & ~w & kHighs) != 0;
}
bool needs_escape(std::uint64_t w) {
  return (((w - kOnes * 0x20) & ~w & kHighs) != 0) || has_zero_byte(w ^ (kOnes * '"')) ||
         has_zero_byte(w ^ (kOnes * '\\'));
}

// What a text needs before it is written: a check of its UTF-8 (any byte above 0x7F), escapes.
struct TextNeeds {
  bool check = false;
  bool escape = false;
};

TextNeeds text_needs(std::string_view s) {
#if defined(__SSE2__)
  if (s.size() >= 16) {
    // Sixteen bytes at a time, the last sixteen again for the rest: ids and names are mostly this long.
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), below_space = _mm_set1_epi8(0x1F);
    __m128i high = _mm_setzero_si128(), escape = _mm_setzero_si128();
    auto take = [&](const char* p) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      high = _mm_or_si128(high, v);
      // Unsigned v <= 0x1F exactly when min(v, 0x1F) == v.
      const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, below_space), v);
      escape = _mm_or_si128(
          escape, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)), control));
    };
    std::size_t i = 0;
    for (; i + 16 <= s.size(); i += 16)
      take(s.data() + i);
    if (i < s.size())
      take(s.data() + s.size() - 16);
    return {_mm_movemask_epi8(high) != 0, _mm_movemask_epi8(escape) != 0};
  }
#endif
  std::uint64_t high = 0;
  bool escape = false;
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    const std::uint64_t w = word_at(s.data() + i);
    high |= w;
    escape = escape || needs_escape(w);
  }
  if (i < s.size()) {
    // The last word of the text again, or a short text in a word of letters, which need nothing.
    std::uint64_t w = kOnes * 'a';
    if (s.size() >= 8) {
      w = word_at(s.data() + s.size() - 8);
    } else {
      for (std::size_t k = 0; k < s.size(); ++k)
        reinterpret_cast<char*>(&w)[k] = s[k];
    }
    high |= w;
    escape = escape || needs_escape(w);
  }
  return {(high & kHighs) != 0, escape};
}

// A line break and the indent of up to 32 levels in one copy; deeper levels take more.
constexpr std::string_view kIndent = "\n                                                                ";

} // namespace

void Writer::grow(std::size_t n) {
  const std::size_t want = std::max({used_ + n, 2 * out_.size(), out_.capacity(), peak_, std::size_t{256}});
  peak_ = want;
  // Only the text is carried over; the new room is written before it is handed on, so it needs no
  // zeroing.
  out_.resize(used_);
  out_.resize_and_overwrite(want, [](char*, std::size_t size) { return size; });
}

void Writer::expect_more(std::size_t mark, std::size_t items) {
  if (sink_ != nullptr || items == 0 || used_ <= mark)
    return;
  // An eighth more for longer items than the first; bounded, so that a long first item cannot ask for wild
  // amounts: past the bound the text grows as it goes.
  constexpr std::size_t most = std::size_t{256} << 20;
  const std::size_t each = std::min(used_ - mark, std::size_t{64} << 10);
  const std::size_t bytes = items >= most / each ? most : std::min(most, items * each + items * each / 8);
  if (out_.size() - used_ < bytes)
    grow(bytes);
}

void Writer::newline() {
  std::size_t spaces = 2 * static_cast<std::size_t>(level_);
  if (spaces < kIndent.size()) {
    // The whole indent text in one copy of a fixed size; only its first part counts.
    std::memcpy(room(kIndent.size()), kIndent.data(), kIndent.size());
    used_ += spaces + 1;
    return;
  }
  const std::size_t first = std::min(spaces, kIndent.size() - 1);
  put(kIndent.substr(0, first + 1));
  for (spaces -= first; spaces > 0;) {
    const std::size_t more = std::min(spaces, kIndent.size() - 1);
    put(kIndent.substr(1, more));
    spaces -= more;
  }
}

void Writer::u64(std::uint64_t n) {
  char* at = room(20);
  used_ = static_cast<std::size_t>(std::to_chars(at, at + 20, n).ptr - out_.data());
}

void Writer::i64(std::int64_t n) {
  char* at = room(21);
  used_ = static_cast<std::size_t>(std::to_chars(at, at + 21, n).ptr - out_.data());
}

void Writer::f64(double d) {
  if (std::isfinite(d)) {
    used_ = static_cast<std::size_t>(write_float(room(kFloatChars), d) - out_.data());
  } else {
    put(pretty_ ? std::string_view("0.0") : std::string_view("null"));
  }
}

void Writer::string(std::string_view s) {
  const TextNeeds needs = text_needs(s);
  if (needs.check && !text::is_valid_utf8(s)) {
    escaped(text::to_valid_utf8(s));
  } else if (needs.escape) {
    escaped(s);
  } else {
    char* at = room(s.size() + 2);
    at[0] = '"';
    copy_bytes(at + 1, s.data(), s.size());
    at[s.size() + 1] = '"';
    used_ += s.size() + 2;
  }
}

void Writer::escaped(std::string_view s) {
  static constexpr char hex[] = "0123456789abcdef";
  put('"');
  std::size_t run = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    if (i + 8 <= s.size() && !needs_escape(word_at(s.data() + i))) {
      i += 8;
      continue;
    }
    const std::size_t stop = std::min(i + 8, s.size());
    for (; i < stop; ++i) {
      const auto c = static_cast<unsigned char>(s[i]);
      if (c >= 0x20 && c != '"' && c != '\\')
        continue;
      put(s.substr(run, i - run));
      run = i + 1;
      switch (c) {
      case '"':
        put("\\\"");
        break;
      case '\\':
        put("\\\\");
        break;
      case '\b':
        put("\\b");
        break;
      case '\f':
        put("\\f");
        break;
      case '\n':
        put("\\n");
        break;
      case '\r':
        put("\\r");
        break;
      case '\t':
        put("\\t");
        break;
      default: {
        const char code[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
        put(std::string_view(code, sizeof code));
      }
      }
    }
  }
  put(s.substr(run));
  put('"');
}

std::string Writer::member_prefix(Form form, int level, std::string_view key, bool first) {
  std::string text(first ? "{" : ",");
  if (form == Form::store)
    text.append("\n").append(2 * static_cast<std::size_t>(level + 1), ' ');
  text.append("\"").append(key).append(form == Form::store ? "\": " : "\":");
  return text;
}

std::string Writer::record_end(Form form, int level) {
  if (form == Form::answer)
    return "}";
  return "\n" + std::string(2 * static_cast<std::size_t>(level), ' ') + "}";
}

void Writer::value(const Value& v) {
  switch (v.kind()) {
  case Value::Kind::null:
    null();
    return;
  case Value::Kind::boolean:
    boolean(*v.if_bool());
    return;
  case Value::Kind::u64:
    u64(*v.if_u64());
    return;
  case Value::Kind::i64:
    i64(*v.if_i64());
    return;
  case Value::Kind::f64:
    f64(*v.if_f64());
    return;
  case Value::Kind::string:
    string(*v.if_string());
    return;
  case Value::Kind::array: {
    const auto& items = *v.if_array();
    open('[');
    bool first = true;
    for (const auto& item_value : items) {
      item(first);
      first = false;
      value(item_value);
    }
    close(']', items.empty());
    return;
  }
  case Value::Kind::object: {
    const auto& members = *v.if_object();
    open('{');
    bool first = true;
    for (const auto& [k, member] : members) {
      item(first);
      first = false;
      key(k);
      value(member);
    }
    close('}', members.empty());
    return;
  }
  }
}

} // namespace quorvella::json
