#pragma once
#include <string_view>

namespace quorvella::providers {

// The desktop browser the DeepSeek sites are spoken to as.
inline constexpr std::string_view kDeepSeekUserAgent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/148.0.0.0 "
    "Safari/537.36";

} // namespace quorvella::providers
