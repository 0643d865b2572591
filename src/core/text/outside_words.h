#pragma once
// What the program keeps of words that come from outside (a station's refusal, a host it moved to): a station can
// send sixteen megabytes of them, and a text kept whole is stored, copied to every page and drawn at every start.
// They are bounded once, where they are read, and put into the program's own sentences as isolated runs, so
// that nothing in them can reorder the sentence around them.
#include <cstddef>
#include <string>
#include <string_view>

namespace quorvella::text {

// The most code points of outside words that are kept.
inline constexpr std::size_t outside_words_limit = 200;
// The most code points a message made of one of the program's sentences and such words can reach; a stored
// message longer than this was not made so and is cut (see `bounded_message`).
inline constexpr std::size_t outside_message_limit = 260;

// One line of at most `limit` code points: invalid UTF-8 mended, control characters (line breaks, C1, U+2028 and
// U+2029) as spaces, the bidirectional embedding, override and isolate controls dropped, White_Space trimmed at
// both ends. A longer text keeps its beginning and end: its first `limit` - 51 and last 50 code points joined by
// "…". Words that show nothing (only White_Space and default-ignorable code points such as U+200B and U+FEFF) are
// none: the empty text.
std::string outside_words(std::string_view raw, std::size_t limit = outside_words_limit);

// A stored name shown inside a sentence (a station kind the program does not know): `outside_words`, but with its
// spaces at both ends kept, since they may be what is wrong with it.
std::string outside_name(std::string_view raw);

// The words between first-strong isolate (U+2068) and pop directional isolate (U+2069), for a sentence of the
// program's own; `words` must come from `outside_words`.
std::string isolated(std::string_view words);

// A message as the store keeps it: one line, like `outside_words`, but for whole runs of U+2068 … U+2069 (the
// program's sentences put outside words in them); an isolate mark without its other end is dropped too. A message
// longer than `outside_message_limit` code points was not made by the program and is `outside_words` of it at
// that limit.
std::string bounded_message(std::string_view message);

} // namespace quorvella::text
