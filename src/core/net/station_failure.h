#pragma once
// What went wrong on the way to a station (the client, the providers, the refresh, the sign-in command): a kind,
// which alone decides whether the refresh tries again and whether a fresh sign-in may follow, and apart from it the
// station's own words, already bounded by `text::outside_words` where the reply was read. Nothing reads the words to
// decide anything; `failure_message` puts them, isolated, into the program's sentence.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quorvella::net {

enum class FailureKind {
  sign_in_refused,               // the station refused the credentials in its words
  request_refused,               // the station, or what stands in front of it, refused a data call in its words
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
  network,          // any other failure of the transfer or of the client
  unreadable_reply, // a reply that does not read as what was asked for
  stated,           // a sentence of the program's own in `words` (a missing credential, a missing member)
};

struct StationFailure {
  FailureKind kind = FailureKind::network;
  // The station's words (one bounded line), or the program's sentence of a `stated` failure.
  std::string words;
  unsigned status = 0;
  // Where a moved station now is, bounded like words; for a DeepSeek chat token, the platform's host.
  std::string origin;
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

StationFailure failure_of(FailureKind kind, std::string detail = {});
// The words go through `text::outside_words`.
StationFailure refusal_of(FailureKind kind, std::string_view words, std::string detail = {});
// A sentence of the program's own, as it is.
StationFailure stated_failure(std::string sentence);

} // namespace quorvella::net
