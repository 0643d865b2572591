#pragma once
// Each failure kind states all it means in one row: whether the attempts end, whether a fresh sign-in may answer
// it, whether a Retry-After holds the station, and the card's sentence. The rows are checked against the kinds
// where they are declared, so a kind added without its row, or a row that leaves out one of these, does not build.
#include "core/net/station_failure.h"

#include <string>

namespace quorvella::net {

enum class Attempts { go_on, end };
enum class SignIn { none, fresh };
enum class RetryAfter { ignored, holds };

struct FailureRow {
  FailureKind kind;
  Attempts attempts;
  SignIn sign_in;
  RetryAfter retry_after;
  // The sentence of the kind, made from the failure's texts (each isolated inside it) and nothing else.
  std::string (*sentence)(const StationFailure& failure);
};

const FailureRow& failure_row(FailureKind kind);

} // namespace quorvella::net
