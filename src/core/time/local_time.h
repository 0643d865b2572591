#pragma once
#include <chrono>
#include <string>

namespace quorvella::time {

// "HH:MM" of the time in the machine's time zone, as the user reads the clock on the screen.
std::string local_hour_minute(std::chrono::system_clock::time_point at);

} // namespace quorvella::time
