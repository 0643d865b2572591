#pragma once
// Loopback stand-ins for the three DeepSeek sites (platform, chat, public API), and a provider context whose DeepSeek
// origins point at them.
#include "core/net/http_client.h"
#include "core/providers/context.h"
#include "core/providers/deepseek_origins.h"
#include "core/time/clock.h"
#include "support/fake_station.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvella::testing {

class FakeDeepSeek {
public:
  FakeDeepSeek(); // on free ports
  FakeDeepSeek(std::uint16_t platform_port, std::uint16_t chat_port, std::uint16_t api_port);

  FakeStation platform;
  FakeStation chat;
  FakeStation api;

  // The three fakes' origins, and the default HTTP options beside them, which the contexts below refer to.
  providers::DeepSeekOrigins origins;
  net::HttpClientOptions http;

  providers::ProviderContext context(const time::Clock& clock) const;
  // Back to the default routes (the two sign-in pages), no recorded requests.
  void reset();
  // The platform signs `name` in with `token` and answers the user summary with `summary_biz_data` for that
  // token only; any other token gets the platform's "invalid token".
  void serve_account(std::string token, std::string_view name, std::string summary_biz_data);

private:
  void install();
};

// A sign-in reply of the envelope's shape that carries a token for the named user.
std::string deepseek_login_reply(std::string_view token, std::string_view name = "");
// A platform user summary reply (code 0, biz_code 0) with the given `biz_data` object.
std::string deepseek_summary_reply(std::string_view biz_data = "{}");

} // namespace quorvella::testing
