#include "core/text/outside_words.h"

#include "core/text/one_line.h"
#include "core/text/unicode.h"

namespace quorvella::text {
namespace {

constexpr std::size_t kKeptTail = 50;

// LRE, RLE, PDF, LRO, RLO and the four isolate controls.
bool is_direction_control(char32_t c) {
  return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

std::string outside_words(std::string_view raw, std::size_t limit) {
  const std::string valid = to_valid_utf8(raw);
  std::string plain;
  plain.reserve(valid.size());
  for (std::size_t pos = 0; pos < valid.size();)
    if (const char32_t c = next_code_point(valid, pos); !is_direction_control(c))
      append_utf8(plain, c);
  const std::string line = one_line(plain);
  const std::string_view kept = trim(line);
  if (code_point_count(kept) <= limit)
    return std::string(kept);
  const std::size_t tail = limit > kKeptTail + 1 ? kKeptTail : 0;
  const std::size_t head = limit > tail ? limit - tail - 1 : 0;
  std::string out(first_code_points(kept, head));
  out += "…";
  out += last_code_points(kept, tail);
  return out;
}

std::string isolated(std::string_view words) {
  std::string out = "\u2068";
  out += words;
  out += "\u2069";
  return out;
}

std::string bounded_message(std::string_view message) {
  if (is_valid_utf8(message) && code_point_count(message) <= outside_message_limit)
    return std::string(message);
  return outside_words(message, outside_message_limit);
}

} // namespace quorvella::text
