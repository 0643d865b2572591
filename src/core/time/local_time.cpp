#include "core/time/local_time.h"

#include <array>
#include <ctime>

namespace quorvella::time {

std::string local_hour_minute(std::chrono::system_clock::time_point at) {
  const std::time_t t = std::chrono::system_clock::to_time_t(at);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr)
    return "--:--";
  std::array<char, 8> out{};
  std::strftime(out.data(), out.size(), "%H:%M", &local);
  return out.data();
}

} // namespace quorvella::time
