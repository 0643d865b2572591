#pragma once
#include <string>
#include <string_view>

namespace quorvella::text {

// Full Unicode lower-casing (locale-independent), for matching words in messages whatever their case.
std::string to_lower(std::string_view s);

} // namespace quorvella::text
