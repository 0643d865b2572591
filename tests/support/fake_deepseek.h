#pragma once
// Loopback stand-ins for the three DeepSeek sites (platform, chat, public API), and a provider context whose DeepSeek
// origins point at them.
#include "core/providers/context.h"
#include "core/time/clock.h"
#include "support/fake_station.h"

#include <string>
#include <string_view>

namespace quorvella::testing {

class FakeDeepSeek {
public:
  FakeDeepSeek();

  FakeStation platform;
  FakeStation chat;
  FakeStation api;

  providers::ProviderContext context(const time::Clock& clock) const;
};

// A sign-in reply of the envelope's shape that carries a token for the named user.
std::string deepseek_login_reply(std::string_view token, std::string_view name = "");
// A platform user summary reply (code 0, biz_code 0) with the given `biz_data` object.
std::string deepseek_summary_reply(std::string_view biz_data = "{}");

} // namespace quorvella::testing
