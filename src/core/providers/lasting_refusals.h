#pragma once
// Refusals that neither a retry nor a fresh sign-in can mend: the user has to change the station's credentials, or
// look at the station in a browser. The refresh shows them on the card as they are instead of a general sentence,
// and asks the station no more.
#include "core/net/reply_reading.h"
#include "core/text/unicode.h"

#include <array>
#include <string>
#include <string_view>

namespace quorvella::providers {

inline constexpr std::string_view two_step_sign_in_refused = "该账号已开启两步验证，无法用账号密码登录，请改用手动凭证";
inline constexpr std::string_view deepseek_api_key_refused =
    "DeepSeek API Key 无效或已失效，请在 DeepSeek 平台重新创建 API Key";

inline constexpr std::array<std::string_view, 3> lasting_refusals{two_step_sign_in_refused, deepseek_api_key_refused,
                                                                  net::web_page_reply};

// A sign-in the station refused in its own words, which are kept between these two.
inline constexpr std::string_view sign_in_refused_opening = "登录被站点拒绝：";
inline constexpr std::string_view sign_in_refused_closing = "。请检查账号密码，或改用手动凭证";

// The station's message trimmed; one that says nothing gives "登录失败".
inline std::string sign_in_refused(std::string_view station_message) {
  const std::string_view said = text::trim(station_message);
  return std::string(sign_in_refused_opening) + std::string(said.empty() ? "登录失败" : said) +
         std::string(sign_in_refused_closing);
}

// The refusal an error text ends with (words may have been put before it), or an empty view.
constexpr std::string_view lasting_refusal_in(std::string_view error) {
  for (const auto refusal : lasting_refusals)
    if (error.ends_with(refusal))
      return refusal;
  if (const auto at = error.find(sign_in_refused_opening);
      at != std::string_view::npos && error.ends_with(sign_in_refused_closing))
    return error.substr(at);
  return {};
}

} // namespace quorvella::providers
