#pragma once
// The stations whose automatic refresh waits because the station asked for a pause (a Retry-After), until when.
// Kept in memory for the run; a refresh the user asks for still asks the station.
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace quorvella::app {

class RefreshHolds {
public:
  using TimePoint = std::chrono::system_clock::time_point;

  // Holds the station until `until`, or, with nothing, lets it go.
  void set(const std::string& station_id, std::optional<TimePoint> until);
  // True while the station's hold lasts at `now`.
  bool held(std::string_view station_id, TimePoint now) const;

private:
  mutable std::mutex mutex_;
  std::map<std::string, TimePoint, std::less<>> until_;
};

} // namespace quorvella::app
