#include "core/net/session_cookie.h"

#include "core/text/unicode.h"

#include <string_view>

namespace quorvella::net {
namespace {

bool is_header_text(std::string_view v) {
  for (unsigned char c : v) {
    if (c != '\t' && (c < 0x20 || c > 0x7E))
      return false;
  }
  return true;
}

} // namespace

std::expected<std::string, StationFailure> extract_session_cookie(const std::vector<std::string>& set_cookies) {
  // A value that is not header text is skipped rather than ending the search, so one odd cookie of
  // the station does not hide the session that follows it.
  bool skipped_invalid = false;
  for (const std::string& value : set_cookies) {
    if (!is_header_text(value)) {
      skipped_invalid = true;
      continue;
    }
    std::string_view rest = value;
    while (true) {
      const std::size_t semi = rest.find(';');
      const std::string_view piece = text::trim(rest.substr(0, semi));
      if (piece.starts_with("session="))
        return std::string(piece);
      if (semi == std::string_view::npos)
        break;
      rest.remove_prefix(semi + 1);
    }
  }
  return std::unexpected(
      failure_of(FailureKind::newapi_no_session_cookie, skipped_invalid ? "failed to convert header to a str" : ""));
}

} // namespace quorvella::net
