/*
 * Asks the platform for a user summary with one GET and unwraps the answer layer by layer. The
 * token is cleaned first, then the reply text is parsed into an envelope whose `code` guards
 * `data`, whose `biz_code` in turn guards `biz_data`. The first layer that fails ends the call
 * with its own failure, so a summary comes back only when both codes are 0.
 */
#include "core/providers/deepseek_summary.h"

#include "core/input/cleaners.h"
#include "core/net/reply_reading.h"
#include "core/providers/deepseek_headers.h"
#include "core/text/fill.h"

namespace quorvella::providers {
namespace {

// The platform's refusal, in its words when there are any.
net::StationFailure platform_refusal(const std::string& message) {
  return net::refusal_of(net::FailureKind::request_refused, message);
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

std::expected<DeepSeekUserSummary, net::StationFailure> fetch_deepseek_platform_summary(const ProviderContext& ctx,
                                                                                        std::string_view token) {
  const std::string cleaned = input::normalize_token_input(token);
  // A token that cleans to nothing fails here, before a client is built or a request is sent.
  if (cleaned.empty())
    return std::unexpected(net::failure_of(net::FailureKind::deepseek_platform_token_missing));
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
    return std::unexpected(net::failure_of(net::FailureKind::unreadable_reply,
                                           text::fill("解析 DeepSeek 平台用户汇总失败: {}\n响应前200字符: {}",
                                                      {envelope.error(), net::body_preview(reply->text)})));
  }
  // The code is checked before `data`, so a refusal that carries no data still reports the
  // platform's message and not a missing member.
  if (envelope->code != 0)
    return std::unexpected(platform_refusal(envelope->msg));
  if (!envelope->data)
    return std::unexpected(net::failure_of(net::FailureKind::unreadable_reply, "DeepSeek 平台响应缺少 data"));
  auto& data = *envelope->data;
  // The outer code can be 0 while this one refuses, so both are tested.
  if (data.biz_code != 0)
    return std::unexpected(platform_refusal(data.biz_msg));
  if (!data.biz_data)
    return std::unexpected(net::failure_of(net::FailureKind::unreadable_reply, "DeepSeek 平台响应缺少 biz_data"));
  // Moves the summary out of the local envelope, which ends with this call.
  return std::move(*data.biz_data);
}

} // namespace quorvella::providers
