/*
 * Builds the JavaScript texts for console windows by putting an argument list behind an embedded
 * function. Each session builder lists its storage writes and passes them to session_script, which
 * encodes them as a JSON array and returns the text together with the origin it is meant for. The
 * link guard takes the same route through called, without any writes.
 */
#include "core/console/console_scripts.h"

#include "core/console/script_texts.h"
#include "core/input/cleaners.h"
#include "core/json/value.h"
#include "core/url/station_address.h"

#include <algorithm>
#include <vector>

namespace quorvella::console {
namespace {

// An unknown name yields an empty text instead of an error, so the names used below must match the
// embedded ones. Trailing newlines and spaces are cut so that the argument list directly follows
// the function.
std::string_view body(std::string_view file) {
  auto texts = embedded_texts();
  auto it = std::ranges::find(texts, file, &EmbeddedText::name);
  std::string_view text = it == texts.end() ? std::string_view() : it->text;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.remove_suffix(1);
  return text;
}

// Quotes and backslashes are escaped, so a value cannot end its own literal: a"b becomes "a\"b".
std::string literal(std::string_view text) {
  return json::to_json(json::Value(text));
}

// The body called with its arguments, each already a JSON text.
std::string called(std::string_view file, const std::vector<std::string>& args) {
  std::string out(body(file));
  out += '(';
  // Arguments are joined unquoted, so 1 and 2 give (1, 2); after the body.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i)
      out += ", ";
    out += args[i];
  }
  out += ");";
  return out;
}

// One entry for the script to plant, sent as an array of four: store, key, value and the blank
// flag.
struct Write {
  std::string_view store; // "cookie", "localStorage", "sessionStorage"
  std::string_view key;
  // Inserted into the list as it stands, whereas store and key are quoted there; a raw string here
  // would break the script.
  std::string value; // a JSON text: a string literal, or the expiry's number
  bool only_when_non_blank = false;
};

SessionScript session_script(std::string_view kind, std::string origin, std::string_view target_path,
                             const std::vector<Write>& writes) {
  std::string list = "[";
  for (std::size_t i = 0; i < writes.size(); ++i) {
    const Write& w = writes[i];
    if (i)
      list += ", ";
    list += "[" + literal(w.store) + ", " + literal(w.key) + ", " + w.value + ", " +
            (w.only_when_non_blank ? "true" : "false") + "]";
  }
  list += "]";
  // The origin is used for two literals here and moved into the result only afterwards.
  std::string text = called(
      "session.js", {literal(kind), literal(origin), literal(origin + std::string(target_path)), std::move(list)});
  return {std::move(origin), std::move(text)};
}

} // namespace

SessionScript build_newapi_console_script(std::string_view base_url, std::string_view cookie,
                                          std::string_view new_api_user, std::string_view user_json,
                                          std::string_view status_json, std::string_view quota_display_type,
                                          std::string_view quota_per_unit, std::string_view system_name) {
  // The cookie entry has an empty key because its value is the whole cookie text.
  return session_script("NewAPI", url::station_origin(base_url), "/console",
                        {
                            {"cookie", "", literal(cookie)},
                            {"localStorage", "new-api-user", literal(new_api_user), true},
                            {"localStorage", "user", literal(user_json), true},
                            {"localStorage", "status", literal(status_json), true},
                            {"localStorage", "quota_display_type", literal(quota_display_type), true},
                            {"localStorage", "quota_per_unit", literal(quota_per_unit), true},
                            {"localStorage", "system_name", literal(system_name), true},
                        });
}

SessionScript build_sub2api_console_script(std::string_view base_url, std::string_view access_token,
                                           std::string_view user_json, std::string_view refresh_token,
                                           std::int64_t expires_at_ms) {
  // The expiry is written without literal, so the script receives a number and not a string.
  return session_script("Sub2API", url::station_origin(base_url), "/dashboard",
                        {
                            {"localStorage", "auth_token", literal(access_token)},
                            {"localStorage", "auth_user", literal(user_json)},
                            {"localStorage", "refresh_token", literal(refresh_token), true},
                            {"localStorage", "token_expires_at", std::to_string(expires_at_ms)},
                        });
}

SessionScript build_deepseek_console_script(std::string_view platform_origin, std::string_view token) {
  // The front end's own compact form, "__version" first.
  const std::string entry = "{\"__version\":\"0\",\"value\":" + literal(input::normalize_token_input(token)) + "}";
  // Encoded a second time because web storage holds strings. For token abc, entry is the object
  // text {"__version":"0","value":"abc"}, and this turns it into one quoted string with its inner
  // quotes escaped.
  const std::string text = literal(entry);
  return session_script("DeepSeek", url::station_origin(platform_origin), "/usage",
                        {
                            {"localStorage", "userToken", text},
                            {"sessionStorage", "userToken", text},
                        });
}

std::string build_console_link_guard_script(std::string_view origin, std::string_view display_name) {
  return called("link_guard.js", {literal(origin), literal(display_name)});
}

} // namespace quorvella::console
