/*
 * Looks up the kind's row for each yes-or-no question, so a changed decision belongs in that
 * table, and builds the failures: failure_of leaves words empty, while refusal_of is the path that
 * bounds and stores the station's words.
 */
#include "core/net/station_failure.h"

#include "core/net/failure_kinds.h"
#include "core/text/outside_words.h"

namespace quorvella::net {

bool ends_attempts(FailureKind kind) {
  return failure_row(kind).attempts == Attempts::end;
}

bool asks_fresh_sign_in(FailureKind kind) {
  return failure_row(kind).sign_in == SignIn::fresh;
}

bool held_by_retry_after(FailureKind kind) {
  return failure_row(kind).retry_after == RetryAfter::holds;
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

} // namespace quorvella::net
