#pragma once
// Checks and reductions of the station addresses that users type or paste: a station is reached at
// its origin (scheme, host, non-default port), whatever page of its site the user copied.
#include "core/url/url.h"

#include <expected>
#include <string>
#include <string_view>

namespace quorvella::url {

// The origin of an address ("https://" assumed when it names no scheme); a text that is no URL comes
// back trimmed without trailing "/". Never fails.
std::string station_origin(std::string_view address);

// The origin of a typed address ("https://" assumed when it names no scheme), or the user's message.
std::expected<std::string, std::string> normalize_base_url(std::string_view address);

// An http or https link with a host and without account or password, parsed whole; or the message.
std::expected<Url, std::string> validate_station_url(std::string_view link);

} // namespace quorvella::url
