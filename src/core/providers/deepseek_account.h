#pragma once
// The account text of a DeepSeek sign-in split for the login body, and the body's device id.
#include <expected>
#include <string>
#include <string_view>

namespace quorvella::providers {

struct DeepSeekAccount {
  std::string email;
  std::string mobile;
  std::string area_code; // "+" and digits for a phone number; empty for an e-mail address
};

// An e-mail address when the trimmed text holds "@"; otherwise a phone number, "+86" unless it starts with "+" and
// digits.
DeepSeekAccount parse_deepseek_account(std::string_view account);

// The ASCII digits 0-9 at the start of the text.
std::string_view leading_ascii_digits(std::string_view s);

// 32 random bytes in standard Base64 with padding (44 characters). Fails only when the system's random source does.
std::expected<std::string, std::string> deepseek_device_id();

} // namespace quorvella::providers
