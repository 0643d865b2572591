/*
 * Signs in to DeepSeek with an account and password and returns a token with a display name.
 * login_deepseek tries the platform first; whatever goes wrong there is dropped and the chat site
 * gets its turn, whose failures are the ones the caller sees. Each stage opens its own client,
 * visits the sign-in page for its cookies and then posts the credentials with that same client. A
 * platform token is returned as it is, a chat token only after the platform's user summary has
 * been fetched with it.
 */
#include "core/providers/deepseek_login.h"

#include "core/json/value.h"
#include "core/net/http_client.h"
#include "core/net/preview_mask.h"
#include "core/net/reply_reading.h"
#include "core/providers/deepseek_account.h"
#include "core/providers/deepseek_headers.h"
#include "core/providers/deepseek_origins.h"
#include "core/providers/deepseek_summary.h"
#include "core/replies/deepseek.h"
#include "core/text/fill.h"
#include "core/text/unicode.h"

#include <array>
#include <utility>
#include <vector>

namespace quorvella::providers {
namespace {

// Each stage has a client of its own, so its cookie store starts empty and dies with the stage: the platform's cookies
// never reach the chat site.
std::expected<net::HttpClient, net::StationFailure> stage_client(const ProviderContext& ctx) {
  // A copy, because the context's options are shared and must not gain a cookie store for other
  // requests.
  net::HttpClientOptions options = ctx.http;
  options.cookie_store = true;
  return net::build_http_client(options);
}

// Only the cookies the sign-in page sets matter, so a reply of any status will do.
std::expected<void, net::StationFailure> visit_sign_in_page(net::HttpClient& client, const std::string& origin) {
  std::vector<net::Header> headers = {
      {"accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
      {"accept-language", "zh-CN,zh;q=0.9"},
      {"cache-control", "no-store"},
      {"pragma", "no-cache"},
      {"user-agent", std::string(kDeepSeekUserAgent)},
  };
  // Has to go through the client that posts the credentials later, since the cookies live in that
  // client.
  auto reply = client.send({net::Method::get, origin + "/sign_in", std::move(headers), std::nullopt});
  if (!reply)
    return std::unexpected(reply.error());
  return {};
}

// Compact, keys in ascending byte order; every key is sent, empty when it does not apply.
std::string sign_in_body(const DeepSeekAccount& account, const std::string& device_id, std::string_view password) {
  // For an e-mail address, mobile and area_code go out as empty strings; for a phone number, email
  // does.
  return json::to_json(json::Value::Object{
      {"area_code", account.area_code},
      {"device_id", device_id},
      {"email", account.email},
      {"mobile", account.mobile},
      {"os", "web"},
      {"password", password},
  });
}

std::vector<net::Header> platform_post_headers(const std::string& origin) {
  // Origin and referer name the site whose sign-in page the stage has just visited, so they must
  // follow the origin that is posted to.
  return {
      {"accept", "*/*"},          {"content-type", "application/json"},
      {"origin", origin},         {"referer", origin + "/sign_in"},
      {"x-app-version", "1.0.0"}, {"user-agent", std::string(kDeepSeekUserAgent)},
  };
}

std::vector<net::Header> chat_post_headers(const std::string& origin) {
  return {
      {"accept", "*/*"},
      {"content-type", "application/json"},
      {"origin", origin},
      {"referer", origin + "/sign_in"},
      {"x-client-locale", "zh_CN"},
      {"x-client-platform", "web"},
      {"x-client-version", "2.0.0"},
      {"x-app-version", "2.0.0"},
      {"x-client-timezone-offset", "28800"},
      {"user-agent", std::string(kDeepSeekUserAgent)},
  };
}

// What one platform endpoint's reply means for the stage.
struct PlatformOutcome {
  // next_endpoint lets the loop go on, and stop ends the platform stage without a token. signed_in
  // must come with sign_in filled, because the loop returns that value without testing it.
  enum class Kind { next_endpoint, stop, signed_in } kind;
  std::optional<DeepSeekSignIn> sign_in = std::nullopt;
};

// The endpoints do not all answer in the envelope's shape; look for the token anywhere.
PlatformOutcome search_reply(const std::string& body) {
  // A body that is not JSON, or holds no token, is not final: the next endpoint may still answer.
  auto value = json::parse_value(body);
  if (!value)
    return {PlatformOutcome::Kind::next_endpoint};
  if (auto found = find_deepseek_token(*value))
    return {PlatformOutcome::Kind::signed_in, std::move(found)};
  return {PlatformOutcome::Kind::next_endpoint};
}

PlatformOutcome judge_platform_reply(const net::HttpReply& reply) {
  using Kind = PlatformOutcome::Kind;
  if (reply.status < 200 || reply.status > 299)
    return {Kind::next_endpoint};
  const std::string body = reply.text();
  auto envelope = deserialize_deepseek_login_envelope(body);
  if (!envelope)
    return search_reply(body);
  // The layers are read from the outside in. A nonzero code at any layer moves on to the next
  // endpoint, while a code of 0 with the object below it missing stops the stage: code 1 goes on,
  // code 0 without data does not.
  if (envelope->code != 0)
    return {Kind::next_endpoint};
  if (!envelope->data)
    return {Kind::stop};
  if (envelope->data->biz_code != 0)
    return {Kind::next_endpoint};
  if (!envelope->data->biz_data)
    return {Kind::stop};
  const auto& biz = *envelope->data->biz_data;
  if (biz.code != 0)
    return {Kind::next_endpoint};
  if (!biz.user)
    return {Kind::stop};
  // The expected place is blank, but the token may sit elsewhere in the reply, so the whole body
  // is searched before the endpoint is given up.
  if (text::is_blank(biz.user->token))
    return search_reply(body);
  return {Kind::signed_in, DeepSeekSignIn{biz.user->token, deepseek_display_name(*biz.user)}};
}

// The site's refusal, in its own words when there are any.
net::StationFailure login_refusal(const std::string& message) {
  return net::refusal_of(net::FailureKind::sign_in_refused, message);
}

} // namespace

std::optional<DeepSeekSignIn> login_deepseek_platform(const ProviderContext& ctx, std::string_view account,
                                                      std::string_view password) {
  const std::string& origin = ctx.deepseek.platform;
  auto client = stage_client(ctx);
  // Every failure of this stage looks the same to the caller: an empty result, which sends it on
  // to the chat site.
  if (!client || !visit_sign_in_page(*client, origin))
    return std::nullopt;
  const DeepSeekAccount parts = parse_deepseek_account(account);
  // Drawn once before the loop, so each endpoint tried is given the same device id.
  const auto device_id = deepseek_device_id();
  if (!device_id)
    return std::nullopt;

  static constexpr std::array<std::string_view, 3> kEndpoints = {"/auth-api/v0/users", "/auth-api/v0/users/login",
                                                                 "/api/v0/users/login"};
  // Tried in this order until one signs in or stops. When all three refuse, the credentials have
  // been posted three times before the chat site gets them.
  for (const auto path : kEndpoints) {
    auto reply = client->send({net::Method::post, origin + std::string(path), platform_post_headers(origin),
                               sign_in_body(parts, *device_id, password)});
    // A failed transfer ends the stage at once; the remaining endpoints share the same origin.
    if (!reply)
      return std::nullopt;
    auto outcome = judge_platform_reply(*reply);
    if (outcome.kind == PlatformOutcome::Kind::signed_in)
      return std::move(outcome.sign_in);
    if (outcome.kind == PlatformOutcome::Kind::stop)
      return std::nullopt;
  }
  return std::nullopt;
}

std::expected<DeepSeekSignIn, net::StationFailure>
login_deepseek_chat(const ProviderContext& ctx, std::string_view account, std::string_view password) {
  const std::string& origin = ctx.deepseek.chat;
  auto client = stage_client(ctx);
  if (!client)
    return std::unexpected(client.error());
  if (auto visited = visit_sign_in_page(*client, origin); !visited)
    return std::unexpected(visited.error());
  const DeepSeekAccount parts = parse_deepseek_account(account);
  const auto device_id = deepseek_device_id();
  // Shares the kind used for other client failures, with the random source's error kept as the
  // detail.
  if (!device_id)
    return std::unexpected(net::failure_of(net::FailureKind::network, device_id.error()));

  const std::string url = origin + "/api/v0/users/login";
  auto reply = net::read_checked_reply(
      *client, {net::Method::post, url, chat_post_headers(origin), sign_in_body(parts, *device_id, password)},
      net::ReplyRole::login);
  if (!reply)
    return std::unexpected(reply.error());
  // There is one endpoint here and no fallback after it, so each way the reply can fall short gets
  // a failure of its own.
  auto envelope = deserialize_deepseek_login_envelope(reply->text);
  // Masking runs over the whole reply before the preview is cut, so the detail is made from the
  // masked text and not from the raw reply.
  if (!envelope)
    return std::unexpected(
        net::failure_of(net::FailureKind::unreadable_reply,
                        text::fill("解析 DeepSeek 登录响应失败: {}\n响应前200字符: {}",
                                   {envelope.error(), net::body_preview(net::mask_token_values(reply->text))})));
  // At each layer the code is tested before the part below it. A refusal may come without that
  // part, and testing for the part first would report an unreadable reply and lose the site's
  // words.
  if (envelope->code != 0)
    return std::unexpected(login_refusal(envelope->msg));
  if (!envelope->data)
    return std::unexpected(net::failure_of(net::FailureKind::unreadable_reply, "DeepSeek 登录失败：响应缺少 data"));
  const auto& data = *envelope->data;
  if (data.biz_code != 0)
    return std::unexpected(login_refusal(data.biz_msg));
  if (!data.biz_data)
    return std::unexpected(net::failure_of(net::FailureKind::unreadable_reply, "DeepSeek 登录失败：响应缺少 biz_data"));
  const auto& biz = *data.biz_data;
  if (biz.code != 0)
    return std::unexpected(login_refusal(biz.msg));
  if (!biz.user)
    return std::unexpected(net::failure_of(net::FailureKind::unreadable_reply, "DeepSeek 登录失败：响应缺少 user"));
  // Unlike the platform stage, a blank token does not start a search through the rest of the body;
  // it ends the sign-in.
  if (text::is_blank(biz.user->token))
    return std::unexpected(net::failure_of(net::FailureKind::deepseek_no_token));
  return DeepSeekSignIn{biz.user->token, deepseek_display_name(*biz.user)};
}

std::expected<DeepSeekSignIn, net::StationFailure> login_deepseek(const ProviderContext& ctx, std::string_view account,
                                                                  std::string_view password) {
  if (auto platform = login_deepseek_platform(ctx, account, password))
    return std::move(*platform);
  // Reached after any platform failure, a refused password included, so the chat site has the last
  // word on the credentials.
  auto chat = login_deepseek_chat(ctx, account, password);
  if (!chat)
    return std::unexpected(chat.error());
  // A chat token only helps when the platform, where the balance is read, takes it too.
  auto checked = fetch_deepseek_platform_summary(ctx, chat->token);
  if (checked)
    return std::move(*chat);
  // Only request_refused is taken as a verdict on the token. A time-out or a service error is
  // passed on unchanged, so a passing fault is not blamed on the token.
  if (checked.error().kind != net::FailureKind::request_refused)
    return std::unexpected(checked.error());
  // A new failure that carries over only the detail; the two hosts are filled in so that the
  // sentence can name both sites.
  net::StationFailure refused = net::failure_of(net::FailureKind::deepseek_chat_token_refused, checked.error().detail);
  refused.deepseek_chat_host = origin_host(ctx.deepseek.chat);
  refused.deepseek_platform_host = origin_host(ctx.deepseek.platform);
  return std::unexpected(std::move(refused));
}

} // namespace quorvella::providers
