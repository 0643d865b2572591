#pragma once
#include <expected>
#include <string>
#include <vector>

namespace quorvella::net {

// The first "session=" pair in the Set-Cookie values of a sign-in reply, in their order, without
// the attributes after it.
std::expected<std::string, std::string> extract_session_cookie(const std::vector<std::string>& set_cookies);

} // namespace quorvella::net
