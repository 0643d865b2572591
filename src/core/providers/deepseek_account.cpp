/*
 * Splits the typed account into the e-mail or phone fields of the sign-in body, and draws the
 * random device id sent with them.
 */
#include "core/providers/deepseek_account.h"

#include "core/crypto/base64.h"
#include "core/crypto/random.h"
#include "core/text/unicode.h"

namespace quorvella::providers {

std::string_view leading_ascii_digits(std::string_view s) {
  std::size_t n = 0;
  while (n < s.size() && s[n] >= '0' && s[n] <= '9')
    ++n;
  return s.substr(0, n);
}

DeepSeekAccount parse_deepseek_account(std::string_view account) {
  const std::string_view t = text::trim(account);
  if (t.find('@') != std::string_view::npos)
    return {std::string(t), "", ""};
  // "+1-5550100" gives area code "+1" and mobile "5550100": the digits end at the hyphen, and one
  // hyphen is dropped with the blanks around it.
  if (t.starts_with('+')) {
    const std::string_view digits = leading_ascii_digits(t.substr(1));
    if (!digits.empty()) {
      std::string_view number = text::trim(t.substr(1 + digits.size()));
      if (number.starts_with('-'))
        number = text::trim(number.substr(1));
      return {"", std::string(number), "+" + std::string(digits)};
    }
  }
  return {"", std::string(t), "+86"};
}

std::expected<std::string, std::string> deepseek_device_id() {
  auto bytes = crypto::random_bytes(32);
  if (!bytes)
    return std::unexpected(bytes.error());
  return crypto::base64_encode(*bytes);
}

} // namespace quorvella::providers
