#include "core/providers/deepseek_origins.h"

#include "core/providers/deepseek_origins_config.h"

namespace quorvella::providers {

DeepSeekOrigins shipped_deepseek_origins() {
  return {build_settings::deepseek_platform_origin, build_settings::deepseek_chat_origin,
          build_settings::deepseek_api_origin};
}

std::string origin_host(const std::string& origin) {
  const auto mark = origin.find("://");
  return mark == std::string::npos ? origin : origin.substr(mark + 3);
}

} // namespace quorvella::providers
