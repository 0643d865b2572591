#pragma once
// Why a text is no absolute URL, as a short description for messages.
#include <optional>
#include <string>
#include <string_view>

namespace quorvella::url {

// Nothing when `text` parses as an absolute URL, else a short description of the fault.
std::optional<std::string> absolute_url_fault(std::string_view text);

} // namespace quorvella::url
