#pragma once
// The client's failure texts and kinds. Each text starts with a fixed prefix, names the address when one belongs to
// the failure and ends with its cause; the kind, not the text, says what happened.
#include "core/net/station_failure.h"

#include <string>
#include <string_view>

namespace quorvella::net {

inline constexpr std::string_view builder_error = "builder error";
inline constexpr std::string_view sending_error = "error sending request";
inline constexpr std::string_view redirect_error = "error following redirect";
inline constexpr std::string_view body_error = "request or response body error";
// A whole reply that arrived but does not read as what was asked for.
inline constexpr std::string_view decode_error = "error decoding response body";

// Causes the client words itself rather than taking them from a libcurl result.
inline constexpr std::string_view timed_out = "operation timed out";
inline constexpr std::string_view out_of_memory = "out of memory";
inline constexpr std::string_view client_init_failed = "failed to initialise HTTP client";
inline constexpr std::string_view body_too_large = "response body too large";
inline constexpr std::string_view too_many_redirects = "too many redirects";

// prefix + " for url (" + url + ")" when url is not empty, then ": " + cause when cause is not empty.
std::string failure_text(std::string_view prefix, std::string_view url, std::string_view cause = {});

// What one failed libcurl transfer left behind.
struct TransferFailure {
  int curl_code = 0;
  bool final_headers_seen = false; // the final reply's headers had arrived when it failed
  long os_errno = 0;               // CURLINFO_OS_ERRNO
  std::string curl_message;        // libcurl's error buffer, possibly empty
};

std::string describe_transfer_failure(const TransferFailure& failure, std::string_view url);
// time-out, name lookup, connection, certificate, or any other network failure.
FailureKind transfer_failure_kind(const TransferFailure& failure);

} // namespace quorvella::net
