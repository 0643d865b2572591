/*
 * Pins the text built from a failed libcurl transfer. Rows feed a result code, whether the final
 * headers had arrived, the system error number and libcurl's own message into
 * describe_transfer_failure, then compare the whole string. No transfer takes place; libcurl is
 * loaded just to supply its standard error texts for the rows that quote them.
 */
#include "core/net/curl_api.h"
#include "core/net/transfer_failure.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace quorvella::net {
namespace {

// The causes the refresh engine's message rules look for, per libcurl result and phase. The refused
// connection, the time-outs, dropped connections and TLS are also met for real against the fakes.
TEST(TransferFailure, EachCurlResultNamesItsCause) {
  const std::string u = "https://s.example/api";
  const auto& curl = curl_api();
  // The lambda and the table below dereference the loaded library, so the test must stop here if
  // loading failed.
  ASSERT_TRUE(curl) << curl.error();
  // Takes the wording from the library in use, so the expected text doesn't depend on which
  // libcurl is installed.
  const auto curl_text = [&curl](CURLcode code) { return std::string((*curl)->easy_strerror(code)); };
  // The failure's fields one by one: GCC 12 at -O3 misreads a nested aggregate holding a string here.
  struct Case {
    int curl_code;
    bool final_headers_seen;
    long os_errno;
    std::string curl_message;
    std::string text;
  };
  // The headers flag picks the opening words: a request error before the final headers, a body
  // error after them. It can change the cause too: CURLE_RECV_ERROR is a reset before the headers
  // and an incomplete message after them. Rows with the message "x" prove that libcurl's message
  // is left out there. A failed connect is decided by errno, where ECONNREFUSED has its own text
  // and ENETUNREACH shows the system's. An empty TLS message falls back to the standard text, and
  // a code without a rule gets that text plus the message.
  const Case cases[] = {
      {CURLE_OPERATION_TIMEDOUT, false, 0, "x", "error sending request for url (" + u + "): operation timed out"},
      {CURLE_OPERATION_TIMEDOUT, true, 0, "x",
       "request or response body error for url (" + u + "): operation timed out"},
      {CURLE_COULDNT_RESOLVE_HOST, false, 0, "Could not resolve host: s.example",
       "error sending request for url (" + u +
           "): dns error: failed to lookup address information: Could not resolve host: s.example"},
      {CURLE_COULDNT_RESOLVE_PROXY, false, 0, "Could not resolve proxy: p",
       "error sending request for url (" + u +
           "): dns error: failed to lookup address information: Could not resolve proxy: p"},
      {CURLE_COULDNT_CONNECT, false, ECONNREFUSED, "x",
       "error sending request for url (" + u + "): tcp connect error: connection refused"},
      {CURLE_COULDNT_CONNECT, false, ENETUNREACH, "x",
       "error sending request for url (" + u + "): error trying to connect: Network is unreachable"},
      {CURLE_PEER_FAILED_VERIFICATION, false, 0, "SSL: no alternative certificate subject name matches",
       "error sending request for url (" + u + "): tls error: SSL: no alternative certificate subject name matches"},
      {CURLE_SSL_CONNECT_ERROR, false, 0, "",
       "error sending request for url (" + u + "): tls error: " + curl_text(CURLE_SSL_CONNECT_ERROR)},
      {CURLE_GOT_NOTHING, false, 0, "x",
       "error sending request for url (" + u + "): connection closed before message completed"},
      {CURLE_RECV_ERROR, false, 0, "x", "error sending request for url (" + u + "): connection reset by peer"},
      {CURLE_RECV_ERROR, true, 0, "x",
       "request or response body error for url (" + u + "): connection closed before message completed"},
      {CURLE_PARTIAL_FILE, true, 0, "x",
       "request or response body error for url (" + u + "): connection closed before message completed"},
      {CURLE_WEIRD_SERVER_REPLY, false, 0, "Unsupported HTTP version",
       "error sending request for url (" + u + "): invalid HTTP response: Unsupported HTTP version"},
      {CURLE_PROXY, false, 0, "proxy said no", "error sending request for url (" + u + "): proxy error: proxy said no"},
      {CURLE_UNSUPPORTED_PROTOCOL, false, 0, "gopher",
       "error sending request for url (" + u + "): " + curl_text(CURLE_UNSUPPORTED_PROTOCOL) + ": gopher"},
  };
  for (const auto& c : cases) {
    // The braces fill the failure by position, so their order must follow its field order.
    EXPECT_EQ(describe_transfer_failure({c.curl_code, c.final_headers_seen, c.os_errno, c.curl_message}, u), c.text)
        << c.curl_code;
  }
}

} // namespace
} // namespace quorvella::net
