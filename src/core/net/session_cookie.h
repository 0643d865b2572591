#pragma once
#include "core/net/station_failure.h"

#include <expected>
#include <string>
#include <vector>

namespace quorvella::net {

// The first "session=" pair in the Set-Cookie values of a sign-in reply, in their order, without
// the attributes after it; none is `newapi_no_session_cookie`, its detail saying when a value was no header text.
std::expected<std::string, StationFailure> extract_session_cookie(const std::vector<std::string>& set_cookies);

} // namespace quorvella::net
