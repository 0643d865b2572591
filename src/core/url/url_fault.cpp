#include "core/url/url_fault.h"

#include "core/url/url.h"

namespace quorvella::url {
namespace {

// A scheme is an ASCII letter followed by letters, digits, "+", "-" or ".", and then ":".
bool has_scheme(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0)
    return false;
  const auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!alpha(text[0]))
    return false;
  for (const char c : text.substr(1, colon - 1))
    if (!alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
      return false;
  return true;
}

} // namespace

std::optional<std::string> absolute_url_fault(std::string_view text) {
  if (parse(text))
    return std::nullopt;
  return has_scheme(text) ? "invalid URL" : "relative URL without a base";
}

} // namespace quorvella::url
