#include "core/text/outside_words.h"

#include "core/text/one_line.h"
#include "core/text/unicode.h"

#include <algorithm>
#include <vector>

namespace quorvella::text {
namespace {

constexpr std::size_t kKeptTail = 50;
constexpr char32_t kIsolateStart = 0x2068;
constexpr char32_t kIsolateEnd = 0x2069;

// LRE, RLE, PDF, LRO, RLO and the four isolate controls.
bool is_direction_control(char32_t c) {
  return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

// What a message keeps of the program's own making: the first-strong isolates around outside words.
enum class Kept { nothing, isolates };

std::string cleaned(std::string_view raw, Kept kept) {
  const std::string valid = to_valid_utf8(raw);
  std::string plain;
  plain.reserve(valid.size());
  for (std::size_t pos = 0; pos < valid.size();) {
    const char32_t c = next_code_point(valid, pos);
    const bool isolate_mark = c == kIsolateStart || c == kIsolateEnd;
    if (!is_direction_control(c) || (kept == Kept::isolates && isolate_mark))
      append_utf8(plain, c);
  }
  return one_line(plain);
}

// Its first `limit` - 51 and last 50 code points joined by "…" when it is longer than `limit`.
std::string cut(std::string_view kept, std::size_t limit) {
  if (code_point_count(kept) <= limit)
    return std::string(kept);
  const std::size_t tail = limit > kKeptTail + 1 ? kKeptTail : 0;
  const std::size_t head = limit > tail ? limit - tail - 1 : 0;
  std::string out(first_code_points(kept, head));
  out += "…";
  out += last_code_points(kept, tail);
  return out;
}

// Only whole runs of U+2068 … U+2069 stay, none inside another: an end without its start and a start without its
// end are dropped, so no run reaches past the message into what stands beside it.
std::string balanced_isolates(std::string_view text) {
  constexpr std::size_t none = std::string_view::npos;
  std::vector<std::size_t> dropped; // byte offsets of the marks that go
  std::size_t open = none;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t at = pos;
    const char32_t c = next_code_point(text, pos);
    if (c == kIsolateStart && open == none) {
      open = at;
    } else if (c == kIsolateEnd && open != none) {
      open = none;
    } else if (c == kIsolateStart || c == kIsolateEnd) {
      dropped.push_back(at);
    }
  }
  if (open != none)
    dropped.push_back(open);
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t at = pos;
    const char32_t c = next_code_point(text, pos);
    if (std::ranges::find(dropped, at) == dropped.end())
      append_utf8(out, c);
  }
  return out;
}

} // namespace

std::string outside_words(std::string_view raw, std::size_t limit) {
  const std::string line = cleaned(raw, Kept::nothing);
  const std::string_view kept = trim(line);
  if (shows_nothing(kept))
    return {};
  return cut(kept, limit);
}

std::string outside_name(std::string_view raw) {
  return cut(cleaned(raw, Kept::nothing), outside_words_limit);
}

std::string isolated(std::string_view words) {
  std::string out = "\u2068";
  out += words;
  out += "\u2069";
  return out;
}

std::string bounded_message(std::string_view message) {
  const std::string text = cleaned(message, Kept::isolates);
  const std::string_view kept = trim(text);
  // Longer than any the program makes: the outside text it then is.
  if (code_point_count(kept) > outside_message_limit)
    return outside_words(kept, outside_message_limit);
  return balanced_isolates(kept);
}

} // namespace quorvella::text
