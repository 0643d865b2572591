#pragma once
#include <string>

namespace quorvella::platform {

// The text of a failed system call as users see it: "{message} (os error {code})".
std::string os_error_text(int code);

} // namespace quorvella::platform
