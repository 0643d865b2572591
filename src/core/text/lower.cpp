/*
 * Lower-cases through ICU's UTF-16 string, so invalid UTF-8 comes back as U+FFFD.
 */
#include "core/text/lower.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace quorvella::text {

std::string to_lower(std::string_view s) {
  auto u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<std::int32_t>(s.size())));
  // The root locale turns "I" into "i" even on a Turkish system.
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

} // namespace quorvella::text
