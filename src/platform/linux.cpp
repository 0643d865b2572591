// Linux implementation of the platform layer.
#include <cstring>

#include "platform/os_error.h"

namespace quorvella::platform {

std::string os_error_text(int code) {
  char buf[256];
  // GNU strerror_r may return a static text instead of filling the buffer.
  const char* msg = strerror_r(code, buf, sizeof buf);
  return std::string(msg) + " (os error " + std::to_string(code) + ")";
}

}  // namespace quorvella::platform
