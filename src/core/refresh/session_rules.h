#pragma once
// When a station can, and must, be signed in by the program itself.
#include "core/model/station.h"

namespace quorvella::refresh {

// A known kind in sign-in mode with a user name and a password.
bool station_can_auto_login(const Station& station);
// Can sign in automatically and holds no usable session.
bool station_needs_login(const Station& station);

} // namespace quorvella::refresh
