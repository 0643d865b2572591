#pragma once
// What a dialog shows of a text from outside (a page's address or message, a station's name): a page can send a
// megabyte, and laying that out would hold up the program's main thread for a minute.
#include <cstddef>
#include <string>
#include <string_view>

namespace quorvella::text {

inline constexpr std::size_t excerpt_head = 200;
inline constexpr std::size_t excerpt_tail = 50;
inline constexpr std::size_t excerpt_lines = 20;

// The text itself up to `excerpt_head` + `excerpt_tail` code points; a longer one is cut in the middle: its first
// `excerpt_head` and last `excerpt_tail` code points joined by "…". Whole UTF-8 sequences only.
std::string excerpt(std::string_view s);

// For a text whose end says the most (a host name): the text itself up to `excerpt_head` + `excerpt_tail` code
// points; a longer one is "…" followed by that many of its last code points.
std::string end_excerpt(std::string_view s);

// The excerpt of a text of many lines, which would run a box off the screen: at most `excerpt_lines` lines, a longer
// one cut after its last line with "…". A line ends at "\n", "\r\n", "\r", U+2028 or U+2029, as the boxes break
// lines there.
std::string lines_excerpt(std::string_view s);

} // namespace quorvella::text
