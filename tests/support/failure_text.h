#pragma once
// How the tests read a station failure as one text: the card's message for a refusal, a page or a move, else its
// technical detail (the status line, the client's failure text, the parse message) or, without one, the card's
// message. Streamed the same way into the tests' failure notes.
#include "core/net/failure_message.h"
#include "core/net/station_failure.h"

#include <ostream>
#include <string>

namespace quorvella::net {

inline std::string failure_text(const StationFailure& f) {
  switch (f.kind) {
  case FailureKind::sign_in_refused:
  case FailureKind::request_refused:
  case FailureKind::session_refused_after_sign_in:
  case FailureKind::two_step_sign_in:
  case FailureKind::deepseek_api_key_refused:
  case FailureKind::deepseek_chat_token_refused:
  case FailureKind::web_page:
  case FailureKind::moved:
    return failure_message(f);
  default:
    return f.detail.empty() ? failure_message(f) : f.detail;
  }
}

inline std::ostream& operator<<(std::ostream& out, const StationFailure& f) {
  return out << failure_text(f);
}

} // namespace quorvella::net
