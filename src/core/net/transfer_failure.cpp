/*
 * Turns one failed libcurl transfer into two separate results, a text and a FailureKind.
 * describe_transfer_failure tests the codes in order and hands prefix, address and cause to
 * failure_text, while transfer_failure_kind sorts the same codes into five kinds. Neither reads
 * the other's result, so a code given a new meaning in one may need a matching change in the
 * other.
 */
#include "core/net/transfer_failure.h"

#include "core/net/curl_api.h"

#include <cerrno>
#include <system_error>

namespace quorvella::net {
namespace {

// Both functions below ask here, so text and kind agree on what counts as a TLS failure.
bool is_tls_failure(int code) {
  switch (code) {
  case CURLE_SSL_CONNECT_ERROR:
  case CURLE_PEER_FAILED_VERIFICATION:
  case CURLE_SSL_ENGINE_NOTFOUND:
  case CURLE_SSL_ENGINE_SETFAILED:
  case CURLE_SSL_CERTPROBLEM:
  case CURLE_SSL_CIPHER:
  case CURLE_SSL_ENGINE_INITFAILED:
  case CURLE_SSL_CACERT_BADFILE:
  case CURLE_SSL_SHUTDOWN_FAILED:
  case CURLE_SSL_CRL_BADFILE:
  case CURLE_SSL_ISSUER_ERROR:
  case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
  case CURLE_SSL_INVALIDCERTSTATUS:
  case CURLE_SSL_CLIENTCERT:
    return true;
  default:
    return false;
  }
}

// libcurl's generic text for the code (a failure comes from a transfer, so libcurl is loaded by then).
std::string curl_text(int code) {
  if (const auto& api = curl_api())
    return (*api)->easy_strerror(static_cast<CURLcode>(code));
  return "libcurl error " + std::to_string(code);
}

// libcurl's own message when it left one, else its generic text for the code.
std::string curl_detail(const TransferFailure& f) {
  if (!f.curl_message.empty())
    return f.curl_message;
  return curl_text(f.curl_code);
}

} // namespace

// With an empty url the cause follows the prefix directly: "builder error" and "out of memory"
// give "builder error: out of memory".
std::string failure_text(std::string_view prefix, std::string_view url, std::string_view cause) {
  std::string out(prefix);
  if (!url.empty()) {
    out += " for url (";
    out += url;
    out += ')';
  }
  if (!cause.empty()) {
    out += ": ";
    out += cause;
  }
  return out;
}

std::string describe_transfer_failure(const TransferFailure& f, std::string_view url) {
  const int code = f.curl_code;
  if (code == CURLE_OPERATION_TIMEDOUT) {
    return failure_text(f.final_headers_seen ? body_error : sending_error, url, timed_out);
  }
  if (code == CURLE_COULDNT_RESOLVE_PROXY || code == CURLE_COULDNT_RESOLVE_HOST) {
    return failure_text(sending_error, url, "dns error: failed to lookup address information: " + curl_detail(f));
  }
  if (code == CURLE_COULDNT_CONNECT) {
    // A refused connection has fixed words. Any other errno is turned into text, and 0 means none
    // was recorded, so libcurl's message stands in.
    if (f.os_errno == ECONNREFUSED)
      return failure_text(sending_error, url, "tcp connect error: connection refused");
    // The standard library's text of an errno, which unlike std::strerror may be read from any thread.
    const std::string cause =
        f.os_errno != 0 ? std::generic_category().message(static_cast<int>(f.os_errno)) : curl_detail(f);
    return failure_text(sending_error, url, "error trying to connect: " + cause);
  }
  if (is_tls_failure(code))
    return failure_text(sending_error, url, "tls error: " + curl_detail(f));
  // Must stay ahead of the plain send and receive test below, which would otherwise report a reset
  // for a reply that broke off after its headers.
  if (code == CURLE_PARTIAL_FILE || ((code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR) && f.final_headers_seen)) {
    return failure_text(body_error, url, "connection closed before message completed");
  }
  if (code == CURLE_GOT_NOTHING)
    return failure_text(sending_error, url, "connection closed before message completed");
  if (code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR) {
    return failure_text(sending_error, url, "connection reset by peer");
  }
  if (code == CURLE_WEIRD_SERVER_REPLY || code == CURLE_HTTP2 || code == CURLE_HTTP2_STREAM) {
    return failure_text(sending_error, url, "invalid HTTP response: " + curl_detail(f));
  }
  if (code == CURLE_PROXY)
    return failure_text(sending_error, url, "proxy error: " + curl_detail(f));
  // A code without a branch of its own gives libcurl's generic text first, then its message when
  // it left one.
  std::string cause = curl_text(code);
  if (!f.curl_message.empty())
    cause += ": " + f.curl_message;
  return failure_text(sending_error, url, cause);
}

FailureKind transfer_failure_kind(const TransferFailure& f) {
  const int code = f.curl_code;
  // A connect that ended in ETIMEDOUT is a time-out too, so this comes before the connection test,
  // which would also match its code.
  if (code == CURLE_OPERATION_TIMEDOUT || (code == CURLE_COULDNT_CONNECT && f.os_errno == ETIMEDOUT))
    return FailureKind::timed_out;
  if (code == CURLE_COULDNT_RESOLVE_PROXY || code == CURLE_COULDNT_RESOLVE_HOST)
    return FailureKind::name_lookup;
  if (is_tls_failure(code))
    return FailureKind::certificate;
  if (code == CURLE_COULDNT_CONNECT || code == CURLE_PARTIAL_FILE || code == CURLE_GOT_NOTHING ||
      code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR)
    return FailureKind::connection;
  return FailureKind::network;
}

} // namespace quorvella::net
