/*
 * A linear scan by exact name; the first match is returned.
 */
#include "shell/embedded.h"

namespace quorvella::shell {

std::string_view embedded_script(std::string_view name) {
  for (const auto& s : embedded_scripts())
    if (s.name == name)
      return s.text;
  return {};
}

} // namespace quorvella::shell
