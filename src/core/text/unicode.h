#pragma once
// Text helpers shared by the whole program. Text is UTF-8 in std::string; lengths that users see
// are counted in code points, and trimming uses the Unicode White_Space set.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvella::text {

// Removes White_Space characters at both ends. Invalid UTF-8 at an end is kept, never split.
std::string_view trim(std::string_view s);
// The view would outlive a temporary string; trim a named string or use trim_copy.
std::string_view trim(std::string&& s) = delete;
std::string trim_copy(std::string_view s);
// True when the text is empty after trimming.
bool is_blank(std::string_view s);
bool is_white_space(char32_t c);
// True when valid UTF-8 text draws as nothing: every code point White_Space or Default_Ignorable_Code_Point (a
// zero-width space, a byte-order mark, a joiner), the empty text included.
bool shows_nothing(std::string_view s);

// Strict UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF, no truncated sequences).
bool is_valid_utf8(std::string_view s);
// Where strict UTF-8 text first goes wrong: the index of the invalid sequence and the length of its maximal
// subpart, or no length when the text ends inside a sequence that was valid so far.
struct Utf8Fault {
  std::size_t index;
  std::optional<std::size_t> length;
};
std::optional<Utf8Fault> first_utf8_fault(std::string_view s);
// Replaces each maximal invalid subpart with U+FFFD (the WHATWG decoder's rule).
std::string to_valid_utf8(std::string_view s);

// Number of code points of valid UTF-8 text.
std::size_t code_point_count(std::string_view s);
// The first `n` code points of valid UTF-8 text.
std::string_view first_code_points(std::string_view s, std::size_t n);
// The last `n` code points of valid UTF-8 text.
std::string_view last_code_points(std::string_view s, std::size_t n);

// Decodes the code point at `pos` of valid UTF-8 text and advances `pos`.
char32_t next_code_point(std::string_view s, std::size_t& pos);
void append_utf8(std::string& out, char32_t c);

} // namespace quorvella::text
