/*
 * Copies the linked-in site addresses into owned strings and cuts an origin down to its host.
 */
#include "core/providers/deepseek_origins.h"

#include "origins/outside_origins.h"

namespace quorvella::providers {

DeepSeekOrigins shipped_deepseek_origins() {
  const auto& o = origins::outside_origins();
  return {std::string(o.deepseek_platform), std::string(o.deepseek_chat), std::string(o.deepseek_api)};
}

std::string origin_host(const std::string& origin) {
  const auto mark = origin.find("://");
  return mark == std::string::npos ? origin : origin.substr(mark + 3);
}

} // namespace quorvella::providers
