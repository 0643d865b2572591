#pragma once
// Refusals that neither a retry nor a fresh sign-in can mend: the user has to change the station's credentials. The
// refresh shows them on the card as they are instead of a general sentence.
#include <array>
#include <string_view>

namespace quorvella::providers {

inline constexpr std::string_view two_step_sign_in_refused = "该账号已开启两步验证，无法用账号密码登录，请改用手动凭证";
inline constexpr std::string_view deepseek_api_key_refused =
    "DeepSeek API Key 无效或已失效，请在 DeepSeek 平台重新创建 API Key";

inline constexpr std::array<std::string_view, 2> lasting_refusals{two_step_sign_in_refused, deepseek_api_key_refused};

// The refusal an error text ends with (words may have been put before it), or an empty view.
constexpr std::string_view lasting_refusal_in(std::string_view error) {
  for (const auto refusal : lasting_refusals)
    if (error.ends_with(refusal))
      return refusal;
  return {};
}

} // namespace quorvella::providers
