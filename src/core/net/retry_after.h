#pragma once
// How long a station asks not to be asked again: the Retry-After of a 429 or 503.
#include <chrono>
#include <optional>
#include <string_view>

namespace quorvella::net {

// The longest hold a station can ask for.
inline constexpr std::chrono::seconds longest_retry_after{3600};

// The time a Retry-After value holds until, seen at `now`: delta-seconds or an HTTP date (IMF-fixdate, the
// obsolete RFC 850 and asctime forms), at most `longest_retry_after` after now. A value that reads as neither, and
// one that holds nothing (zero, a date that has passed), give nothing.
std::optional<std::chrono::system_clock::time_point> retry_after_until(std::string_view value,
                                                                       std::chrono::system_clock::time_point now);

} // namespace quorvella::net
