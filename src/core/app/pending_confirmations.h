#pragma once
// The windows' questions before a link opens in the system's browser: a window has at most one open (a page cannot
// stack dialogs), and after the user declined one it is asked nothing for a few seconds (a page cannot nag).
#include "core/time/clock.h"

#include <chrono>
#include <expected>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace quorvella::app {

// How long a window's link requests are refused without asking after the user declined one; a console's alerts
// are dropped as long after the user dismissed one.
inline constexpr std::chrono::seconds decline_quiet{5};

// The windows whose confirmation is open, and when each last declined one.
class PendingConfirmations {
public:
  explicit PendingConfirmations(const time::Clock& clock) : clock_(clock) {}

  // Refused, with the answer for the page, while the window has a question open or declined one less than
  // `decline_quiet` ago.
  std::expected<void, std::string> begin(const std::string& label);
  void end(const std::string& label, bool declined);

private:
  const time::Clock& clock_;
  std::mutex mutex_;
  std::set<std::string, std::less<>> open_;
  std::map<std::string, std::chrono::system_clock::time_point, std::less<>> declined_at_;
};

} // namespace quorvella::app
