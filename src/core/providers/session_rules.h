#pragma once
// When a station can, and must, be signed in by the program itself.
#include "core/model/station.h"
#include "core/net/station_failure.h"

#include <string_view>

namespace quorvella::providers {

// A known kind in sign-in mode with a user name and a password.
bool station_can_auto_login(const Station& station);
// Can sign in automatically and holds no usable session.
bool station_needs_login(const Station& station);
// A failed fetch that one fresh sign-in should answer: a failure whose kind asks for one, of a station that can
// sign in by itself and whose kind signs in again (no DeepSeek station).
bool is_auth_failure(const Station& station, const net::StationFailure& failure);

} // namespace quorvella::providers
