#include "core/net/station_failure.h"

#include "core/text/outside_words.h"

namespace quorvella::net {

bool ends_attempts(FailureKind kind) {
  switch (kind) {
  case FailureKind::sign_in_refused:
  case FailureKind::request_refused:
  case FailureKind::session_refused_after_sign_in:
  case FailureKind::two_step_sign_in:
  case FailureKind::deepseek_api_key_refused:
  case FailureKind::deepseek_chat_token_refused:
  case FailureKind::web_page:
  case FailureKind::rate_limited:
  case FailureKind::moved:
    return true;
  case FailureKind::session_expired:
  case FailureKind::service_error:
  case FailureKind::unexpected_status:
  case FailureKind::timed_out:
  case FailureKind::name_lookup:
  case FailureKind::connection:
  case FailureKind::certificate:
  case FailureKind::network:
  case FailureKind::unreadable_reply:
  case FailureKind::stated:
    return false;
  }
  return false;
}

bool asks_fresh_sign_in(FailureKind kind) {
  switch (kind) {
  case FailureKind::session_expired:
    return true;
  case FailureKind::sign_in_refused:
  case FailureKind::request_refused:
  case FailureKind::session_refused_after_sign_in:
  case FailureKind::two_step_sign_in:
  case FailureKind::deepseek_api_key_refused:
  case FailureKind::deepseek_chat_token_refused:
  case FailureKind::web_page:
  case FailureKind::rate_limited:
  case FailureKind::moved:
  case FailureKind::service_error:
  case FailureKind::unexpected_status:
  case FailureKind::timed_out:
  case FailureKind::name_lookup:
  case FailureKind::connection:
  case FailureKind::certificate:
  case FailureKind::network:
  case FailureKind::unreadable_reply:
  case FailureKind::stated:
    return false;
  }
  return false;
}

StationFailure failure_of(FailureKind kind, std::string detail) {
  StationFailure f;
  f.kind = kind;
  f.detail = std::move(detail);
  return f;
}

StationFailure refusal_of(FailureKind kind, std::string_view words, std::string detail) {
  StationFailure f = failure_of(kind, std::move(detail));
  f.words = text::outside_words(words);
  return f;
}

StationFailure stated_failure(std::string sentence) {
  StationFailure f = failure_of(FailureKind::stated);
  f.words = std::move(sentence);
  return f;
}

} // namespace quorvella::net
