#pragma once
// A text that is shown on one line (a station's name, a station's words): a line break in it would push the rest
// of a row, a title or a dialog down and out of its place.
#include <string>
#include <string_view>

namespace quorvella::text {

// Valid UTF-8 text with each control character as a space: C0 and C1 controls and DEL (the line breaks among
// them) and the line and paragraph separators U+2028 and U+2029. Nothing else changes.
std::string one_line(std::string_view valid);

} // namespace quorvella::text
