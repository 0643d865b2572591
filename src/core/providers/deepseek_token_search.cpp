/*
 * Reads a sign-in's token and name out of JSON replies whose shape may vary. `find_deepseek_token`
 * tries four fixed pointers in order and, when none holds a usable text, falls back to a
 * depth-first walk of the whole reply. Both ways judge a candidate by `token_text`, so a short or
 * non-string "token" does not end the search.
 */
#include "core/providers/deepseek_token_search.h"

#include "core/text/unicode.h"

#include <array>
#include <string_view>

namespace quorvella::providers {
namespace {

constexpr std::string_view kFallbackName = "DeepSeek";
// The JSON reader refuses documents nested deeper than this, so every value it gives is searched whole.
constexpr int kMaxSearchDepth = 128;

// The trimmed text of a string long enough to be a token.
std::optional<std::string> token_text(const json::Value& value) {
  const std::string* s = value.if_string();
  if (!s)
    return std::nullopt;
  const std::string_view t = text::trim(*s);
  // Exactly 10 bytes is still too short; the count is taken after trimming, so padding can't lift
  // a text over the limit.
  if (t.size() <= 10)
    return std::nullopt;
  return std::string(t);
}

std::optional<std::string> search(const json::Value& value, int depth) {
  if (depth > kMaxSearchDepth)
    return std::nullopt;
  if (const auto* array = value.if_array()) {
    for (const auto& element : *array) {
      if (auto found = search(element, depth + 1))
        return found;
    }
  } else if (const auto* object = value.if_object()) {
    for (const auto& [key, member] : *object) {
      if (key == "token") {
        if (auto found = token_text(member))
          return found;
      }
      // Runs for "token" members too: when the member is no usable text, an object or array under
      // that key is still searched.
      if (auto found = search(member, depth + 1))
        return found;
    }
  }
  return std::nullopt;
}

} // namespace

std::string deepseek_display_name(const LoginUser& user) {
  if (user.id_profile) {
    if (auto name = text::trim(user.id_profile->name); !name.empty())
      return std::string(name);
  }
  if (auto email = text::trim(user.email); !email.empty())
    return std::string(email);
  if (auto mobile = text::trim(user.mobile_number); !mobile.empty())
    return std::string(mobile);
  if (!text::is_blank(user.id))
    return user.id;
  return std::string(kFallbackName);
}

std::optional<DeepSeekSignIn> find_deepseek_token(const json::Value& reply) {
  static constexpr std::array<std::string_view, 4> kTokenPointers = {"/data/biz_data/user/token",
                                                                     "/data/biz_data/token", "/data/token", "/token"};
  // A pointer that finds nothing, or a text too short, leaves the turn to the next one.
  for (const auto pointer : kTokenPointers) {
    const json::Value* found = json::pointer(reply, pointer);
    if (!found)
      continue;
    if (auto token = token_text(*found)) {
      std::string name(kFallbackName);
      // The name has one fixed path, whichever pointer gave the token; absent or blank, it stays
      // "DeepSeek".
      if (const json::Value* n = json::pointer(reply, "/data/biz_data/user/id_profile/name")) {
        if (const std::string* s = n->if_string(); s && !text::is_blank(*s))
          name = std::string(text::trim(*s));
      }
      return DeepSeekSignIn{std::move(*token), std::move(name)};
    }
  }
  if (auto token = find_token_recursive(reply))
    return DeepSeekSignIn{std::move(*token), std::string(kFallbackName)};
  return std::nullopt;
}

std::optional<std::string> find_token_recursive(const json::Value& value) {
  // The root counts as depth 1, so containers down to depth 128 are entered.
  return search(value, 1);
}

} // namespace quorvella::providers
