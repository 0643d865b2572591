#pragma once
// Who signed in, read from a DeepSeek sign-in reply: the display name of the reply's user record, and the token
// wherever a reply of another shape put it.
#include "core/json/value.h"
#include "core/replies/deepseek.h"

#include <optional>
#include <string>

namespace quorvella::providers {

// Profile name, e-mail, phone number, id (untrimmed), else "DeepSeek": the first that is not blank.
std::string deepseek_display_name(const LoginUser& user);

struct DeepSeekSignIn {
  std::string token;
  std::string display_name;
};

// The token at the known places of a reply, else anywhere in it; a text counts when it is longer than 10 bytes once
// trimmed.
std::optional<DeepSeekSignIn> find_deepseek_token(const json::Value& reply);

// Depth-first search for a "token" member, object members in key order. Containers deeper than the JSON reader's
// nesting limit are not entered, so no value can exhaust the stack.
std::optional<std::string> find_token_recursive(const json::Value& value);

} // namespace quorvella::providers
