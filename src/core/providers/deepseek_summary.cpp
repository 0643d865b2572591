#include "core/providers/deepseek_summary.h"

#include "core/input/cleaners.h"
#include "core/net/reply_reading.h"
#include "core/providers/deepseek_headers.h"
#include "core/text/fill.h"
#include "core/text/lower.h"
#include "core/text/unicode.h"

namespace quorvella::providers {
namespace {

constexpr std::string_view kRequestFailed = "DeepSeek 平台请求失败";

std::string or_request_failed(const std::string& message) {
  return text::is_blank(message) ? std::string(kRequestFailed) : message;
}

} // namespace

std::vector<net::Header> deepseek_platform_headers(const std::string& platform_origin, std::string_view token) {
  return {
      {"accept", "application/json"},
      {"origin", platform_origin},
      {"referer", platform_origin + "/usage"},
      {"x-app-version", "1.0.0"},
      {"user-agent", std::string(kDeepSeekUserAgent)},
      {"authorization", "Bearer " + std::string(token), true},
  };
}

bool deepseek_token_refused(std::string_view message) {
  const std::string lower = text::to_lower(message);
  return lower.find("invalid token") != std::string::npos || lower.find("authorization failed") != std::string::npos;
}

std::expected<DeepSeekUserSummary, std::string> fetch_deepseek_platform_summary(const ProviderContext& ctx,
                                                                                std::string_view token) {
  const std::string cleaned = input::normalize_token_input(token);
  if (cleaned.empty())
    return std::unexpected("缺少 DeepSeek 登录 Token");
  auto client = net::build_http_client(ctx.http);
  if (!client)
    return std::unexpected(client.error());

  const std::string url = ctx.deepseek.platform + "/api/v0/users/get_user_summary";
  auto reply = net::read_checked_reply(
      *client, {net::Method::get, url, deepseek_platform_headers(ctx.deepseek.platform, cleaned), std::nullopt});
  if (!reply)
    return std::unexpected(reply.error());
  auto envelope = deserialize_deepseek_platform_envelope(reply->text);
  if (!envelope) {
    return std::unexpected(text::fill("解析 DeepSeek 平台用户汇总失败: {}\n响应前200字符: {}",
                                      {envelope.error(), net::body_preview(reply->text)}));
  }
  if (envelope->code != 0)
    return std::unexpected(or_request_failed(envelope->msg));
  if (!envelope->data)
    return std::unexpected("DeepSeek 平台响应缺少 data");
  auto& data = *envelope->data;
  if (data.biz_code != 0) {
    std::string message = or_request_failed(data.biz_msg);
    if (deepseek_token_refused(message)) {
      message = text::fill("{}\n请在站点里重新登录（平台登录），或切换为 API Key 模式。", {message});
    }
    return std::unexpected(std::move(message));
  }
  if (!data.biz_data)
    return std::unexpected("DeepSeek 平台响应缺少 biz_data");
  return std::move(*data.biz_data);
}

} // namespace quorvella::providers
