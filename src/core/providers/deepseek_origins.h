#pragma once
// The three fixed sites of the DeepSeek service, as scheme "://" host without a trailing slash.
#include <string>

namespace quorvella::providers {

struct DeepSeekOrigins {
  std::string platform;
  std::string chat;
  std::string api;
};

// The origins this program was linked with; nothing at run time can change them.
DeepSeekOrigins shipped_deepseek_origins();

// The host part of an origin: the text after its "://" (the whole text when it has none).
std::string origin_host(const std::string& origin);

} // namespace quorvella::providers
