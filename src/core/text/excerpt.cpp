#include "core/text/excerpt.h"

#include "core/text/unicode.h"

namespace quorvella::text {

std::string excerpt(std::string_view s) {
  if (code_point_count(s) <= excerpt_head + excerpt_tail)
    return std::string(s);
  std::string out(first_code_points(s, excerpt_head));
  out += "…";
  out += last_code_points(s, excerpt_tail);
  return out;
}

} // namespace quorvella::text
