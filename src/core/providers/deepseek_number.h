#pragma once
#include <optional>
#include <string_view>

namespace quorvella::providers {

// A DeepSeek amount or token text: trimmed, then read whole by the strict decimal grammar. Unreadable and non-finite
// texts give nothing, so no infinity or NaN enters a figure.
std::optional<double> deepseek_number(std::string_view text);

} // namespace quorvella::providers
