#pragma once
// Cleaners for what users paste into forms, what stations hand back at sign-in and what imported
// files hold: each reduces its text to the one form the program stores and sends.
#include <expected>
#include <string>
#include <string_view>

namespace quorvella::input {

// Reduces a pasted cookie (bare value, "Cookie:" header line, or a "-b '...'" fragment of a command
// line) to "session=<value>" when the text holds "session=", else to the cleaned text itself.
// May return the empty text, which callers treat as "no cookie".
std::string normalize_cookie_input(std::string_view text);

// Cleans a pasted bearer token or API key: quotes, backslashes and one "Bearer "/"bearer " prefix go.
std::string normalize_token_input(std::string_view text);

} // namespace quorvella::input
