#pragma once
// The console windows' script bodies, compiled in from the .js files beside this header (scripts/).
#include <span>
#include <string_view>

namespace quorvella::console {

struct EmbeddedText {
  std::string_view name; // file name, e.g. "session.js"
  std::string_view text;
};

std::span<const EmbeddedText> embedded_texts();

} // namespace quorvella::console
