#pragma once
#include <chrono>
#include <string>

namespace quorvella::time {

// "HH:MM" of the time on the user's clock, `utc_offset` ahead of UTC there (the platform's local_utc_offset).
std::string local_hour_minute(std::chrono::system_clock::time_point at, std::chrono::seconds utc_offset);

} // namespace quorvella::time
