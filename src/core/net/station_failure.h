#pragma once
// What went wrong on the way to a station (the client, the providers, the refresh, the sign-in command): a kind,
// whose one row (`net/failure_kinds.h`) alone gives the sentence, whether the refresh tries again, whether a fresh
// sign-in may follow and whether a Retry-After holds the station, and apart from it the texts the sentence shows,
// each bounded by `text::outside_words` where it was read. Nothing reads a text to decide anything.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quorvella::net {

enum class FailureKind {
  sign_in_refused,               // the station refused the credentials, in its words or none
  request_refused,               // the station, or what stands in front of it, refused a data call, in words or none
  session_expired,               // the stored session is no longer taken
  session_refused_after_sign_in, // the session this refresh's sign-in was given is refused at once
  two_step_sign_in,              // the account asks for a second step a password sign-in can't give
  deepseek_api_key_refused,      // the DeepSeek API refused the key
  deepseek_chat_token_refused,   // the DeepSeek platform does not take the chat site's token
  web_page,                      // a page where data was expected: a browser check or a sign-in proxy
  rate_limited,                  // 429
  moved,                         // a permanent redirect to another origin
  service_error,                 // 5xx
  unexpected_status,             // any other status outside 2xx
  timed_out,
  name_lookup,
  connection,
  certificate,
  network,                         // any other failure of the transfer or of the client
  unreadable_reply,                // a reply that does not read as what was asked for, or lacks what it must hold
  sub2api_token_missing,           // a Sub2API station without a bearer token
  deepseek_api_key_missing,        // a DeepSeek station in key mode without a key
  deepseek_sign_in_missing,        // a DeepSeek station in sign-in mode without its sign-in token
  deepseek_platform_token_missing, // the DeepSeek platform asked with a blank token
  newapi_no_session_cookie,        // a NewAPI sign-in that set no session cookie
  sub2api_no_access_token,         // a Sub2API sign-in that gave no access token
  deepseek_no_token,               // a DeepSeek sign-in that gave no token
  unsupported_kind,                // a stored station kind the program does not know
  count
};

struct StationFailure {
  FailureKind kind = FailureKind::network;
  // The station's own words: one bounded line, empty when it gave none (or none that shows).
  std::string words;
  unsigned status = 0;
  // Where a moved station now is, bounded like words.
  std::string origin;
  // The DeepSeek chat site whose token the platform refused, and the platform's host.
  std::string deepseek_chat_host;
  std::string deepseek_platform_host;
  // The stored kind the program does not know, bounded like words (`text::outside_name`).
  std::string stored_kind;
  // The Retry-After value of a 429 or 503, as sent (cut to a header's length).
  std::string retry_after;
  // Until when the refresh holds the station's automatic refreshes, once it has read `retry_after`.
  std::optional<std::chrono::system_clock::time_point> held_until;
  // How far the user's clock is ahead of UTC at `held_until`, read from the platform with it: the sentence gives
  // the hold's end as the user reads the time.
  std::chrono::seconds held_until_utc_offset{0};
  // The technical description ("HTTP 404 Not Found {url}\n{preview}", the client's failure text): for whoever
  // looks into a failure. Bounded; never shown on a card and never read to decide.
  std::string detail;
};

// Neither another attempt nor another sign-in in the same refresh can go otherwise.
bool ends_attempts(FailureKind kind);
// One fresh sign-in may answer it, for a station that signs in by itself.
bool asks_fresh_sign_in(FailureKind kind);
// The station's Retry-After, when it sent one, holds its automatic refreshes.
bool held_by_retry_after(FailureKind kind);

StationFailure failure_of(FailureKind kind, std::string detail = {});
// The words go through `text::outside_words`; words that show nothing are none.
StationFailure refusal_of(FailureKind kind, std::string_view words, std::string detail = {});

} // namespace quorvella::net
