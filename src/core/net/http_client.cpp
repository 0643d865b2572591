/*
 * Sends HTTP requests over one libcurl handle and follows redirects itself. `build` loads libcurl,
 * creates the handle and sets the lasting options. `send` checks the request, fixes one deadline
 * and calls `transfer` once per hop until a reply is final or an error ends the chain. While
 * libcurl works, the callbacks share the `TransferState` in `Impl`: they collect the body, note
 * how far the headers came and stop the transfer when a limit is passed. That state serves one
 * transfer at a time, so a client must not run two requests at once.
 */
#include "core/net/http_client.h"

#include "core/net/body_text.h"
#include "core/net/curl_api.h"
#include "core/net/redirect.h"
#include "core/net/transfer_failure.h"
#include "core/text/outside_words.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace quorvella::net {
namespace {

using TimePoint = std::chrono::system_clock::time_point;

// Every call below comes after HttpClient::build has loaded libcurl.
const CurlApi& curl() {
  // The first star takes the pointer out of the expected, the second reaches the table. After a
  // failed load this would be undefined, so `build` tests `curl_api()` before it makes a client.
  return **curl_api();
}

// A byte below 0x20 other than TAB, or DEL, would end the header line on the wire (or worse).
bool is_valid_header_value(std::string_view v) {
  // Read as unsigned, bytes from 0x80 up pass, so UTF-8 text is allowed in a value; as a signed
  // char they would be negative and fall below 0x20.
  for (unsigned char c : v) {
    if ((c < 0x20 && c != '\t') || c == 0x7F)
      return false;
  }
  return true;
}

bool is_token_char(unsigned char c) {
  if (c >= '0' && c <= '9')
    return true;
  // Setting bit 0x20 folds capitals onto small letters: 'A' (0x41) becomes 'a' (0x61).
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')
    return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// A name is one or more token characters, so a colon, a blank or a line break inside it is
// refused.
bool is_valid_header_name(std::string_view n) {
  if (n.empty())
    return false;
  for (unsigned char c : n) {
    if (!is_token_char(c))
      return false;
  }
  return true;
}

// The deleters go through the table too, since libcurl's functions are not linked into the
// program.
struct CurlDeleter {
  void operator()(CURL* h) const { curl().easy_cleanup(h); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl().slist_free_all(l); }
};

// What the callbacks of one transfer collect.
struct TransferState {
  // Null until `transfer` sets it; `on_progress` dereferences it without a test.
  const time::Clock* clock = nullptr;
  TimePoint deadline;
  bool deadline_passed = false;
  std::string body;
  bool body_too_large = false;
  int last_status_line = 0;
  bool final_headers_seen = false;
};

// libcurl calls this once for each header line, including the status line and the blank line that
// closes the headers.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto* state = static_cast<TransferState*>(user);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    const std::size_t space = line.find(' ');
    int code = 0;
    // For "HTTP/1.1 200 OK" the digits after the first space give 200. A line without a space
    // gives 0.
    for (std::size_t i = space + 1;
         space != std::string_view::npos && i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
      code = code * 10 + (line[i] - '0');
    }
    state->last_status_line = code;
  } else if ((line == "\r\n" || line == "\n") && state->last_status_line >= 200) {
    // The blank line after an interim reply such as 100 does not count; the headers are final only
    // from status 200 up.
    state->final_headers_seen = true;
  }
  // A return value other than the number of bytes received would make libcurl fail the transfer.
  return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* state = static_cast<TransferState*>(user);
  const std::size_t n = size * count;
  // Tested before appending, so the stored body never grows beyond the limit; a body of exactly
  // `max_body_bytes` is accepted.
  if (state->body.size() + n > max_body_bytes) {
    state->body_too_large = true;
    return 0; // makes libcurl stop with a write error
  }
  state->body.append(data, n);
  return n;
}

// libcurl's own time-out (set too) runs on the system's timer; this check ends the transfer by the
// client's clock, the one its deadline was taken from. libcurl calls it at least once a second, and
// whenever data moves.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* state = static_cast<TransferState*>(user);
  if (state->clock->now() < state->deadline)
    return 0;
  // Lets `transfer` tell this stop from other aborts and report it as a time-out.
  state->deadline_passed = true;
  return 1; // makes libcurl stop with CURLE_ABORTED_BY_CALLBACK
}

// Adds the test roots to the verifying store; the system roots stay.
CURLcode add_extra_roots(CURL*, void* ssl_ctx, void* user) {
  const auto* file = static_cast<const std::string*>(user);
  BIO* bio = BIO_new_file(file->c_str(), "r");
  // An extra root file that cannot be opened fails the connection instead of going on with the
  // system roots alone.
  if (bio == nullptr)
    return CURLE_SSL_CACERT_BADFILE;
  X509_STORE* store = curl().ssl_ctx_get_cert_store(static_cast<SSL_CTX*>(ssl_ctx));
  while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
    X509_STORE_add_cert(store, cert); // a root already present is fine
    // The store holds its own reference to the certificate, so the one from reading is released
    // here.
    X509_free(cert);
  }
  // Reading past the last certificate leaves an entry in OpenSSL's error queue; it is cleared so
  // that it is not taken for a failure of the connection.
  ERR_clear_error();
  BIO_free(bio);
  return CURLE_OK;
}

std::vector<std::string> header_values(CURL* h, const char* name) {
  std::vector<std::string> out;
  curl_header* header = nullptr;
  if (curl().easy_header(h, name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK)
    return out;
  // libcurl may overwrite the header struct on the next call, so the count is saved and each value
  // copied first.
  const std::size_t amount = header->amount;
  out.emplace_back(header->value);
  for (std::size_t i = 1; i < amount; ++i) {
    if (curl().easy_header(h, name, i, CURLH_HEADER, -1, &header) == CURLHE_OK)
      out.emplace_back(header->value);
  }
  return out;
}

std::optional<std::string> first_header(CURL* h, const char* name) {
  curl_header* header = nullptr;
  if (curl().easy_header(h, name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK)
    return std::nullopt;
  return std::string(header->value);
}

} // namespace

// libcurl keeps the addresses of `state`, `error_buffer` and the CA file name. Moving an
// `HttpClient` moves only the pointer to this object, so those addresses stay valid.
struct HttpClient::Impl {
  HttpClientOptions options;
  std::unique_ptr<CURL, CurlDeleter> handle;
  // Owned here, not by one transfer, because libcurl keeps pointers to them between transfers.
  std::unique_ptr<curl_slist, SlistDeleter> headers;
  TransferState state;
  char error_buffer[CURL_ERROR_SIZE] = {};

  // Options that stay for the client's life. The handle is never reset, so its cookie store (when
  // asked for) and its connections serve every request of the operation.
  void configure() {
    CURL* h = handle.get();
    curl().easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // `send` follows redirects itself, because it has to examine each target before anything is
    // sent there.
    curl().easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its time-outs, which does not go well with several
    // threads.
    curl().easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Proxies in front of stations compress; libcurl decodes before the body reaches on_body, so the size limit
    // counts the decoded bytes and a small bomb is still refused as too large.
    curl().easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip, deflate, br");
    curl().easy_setopt(h, CURLOPT_ERRORBUFFER, error_buffer);
    curl().easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
    curl().easy_setopt(h, CURLOPT_HEADERDATA, &state);
    curl().easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
    curl().easy_setopt(h, CURLOPT_WRITEDATA, &state);
    // libcurl calls the progress function only when this option is 0; without it the deadline
    // check would not run.
    curl().easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl().easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl().easy_setopt(h, CURLOPT_XFERINFODATA, &state);
    // Setting this option switches on libcurl's cookie engine, so cookies set by one reply go out
    // with later matching requests on this handle.
    if (options.cookie_store)
      curl().easy_setopt(h, CURLOPT_COOKIEFILE, "");
    if (!options.extra_ca_file.empty()) {
      curl().easy_setopt(h, CURLOPT_CA_CACHE_TIMEOUT, 0L);
      curl().easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, add_extra_roots);
      curl().easy_setopt(h, CURLOPT_SSL_CTX_DATA, &options.extra_ca_file);
    }
  }

  // One request and its reply, no redirect followed.
  std::expected<HttpReply, StationFailure> transfer(const Hop& hop, TimePoint deadline,
                                                    std::optional<std::string>& location);
};

std::expected<HttpReply, StationFailure> HttpClient::Impl::transfer(const Hop& hop, TimePoint deadline,
                                                                    std::optional<std::string>& location) {
  const std::string url = hop.url.href();
  const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - options.clock->now());
  // The rest is cut to whole milliseconds, so 0.4 ms counts as nothing left. It must not reach
  // libcurl as 0, which there means no time limit.
  if (remaining.count() <= 0)
    return std::unexpected(failure_of(FailureKind::timed_out, failure_text(sending_error, url, timed_out)));

  CURL* h = handle.get();
  // The reset also wipes the clock and the deadline, so both are set after it.
  state = TransferState{};
  state.clock = options.clock;
  state.deadline = deadline;
  // libcurl may fail without writing a message; text from an earlier transfer would then be
  // reported.
  error_buffer[0] = '\0';
  std::unique_ptr<curl_slist, SlistDeleter> lines;
  auto add_line = [&](const std::string& line) {
    // On failure the append returns null and leaves the old list alone, still owned by `lines`. On
    // success the result includes the old nodes, so `lines` gives them up before taking the new
    // head; a plain reset could free the list just grown.
    curl_slist* grown = curl().slist_append(lines.get(), line.c_str());
    if (grown == nullptr)
      return false;
    (void)lines.release();
    lines.reset(grown);
    return true;
  };
  for (const Header& header : hop.headers) {
    // "name;" is libcurl's way to send a header with an empty value.
    if (!add_line(header.value.empty() ? header.name + ";" : header.name + ": " + header.value)) {
      return std::unexpected(failure_of(FailureKind::network, failure_text(builder_error, url, out_of_memory)));
    }
  }
  // A header name with nothing after the colon removes libcurl's own header, here the "Expect:
  // 100-continue" it may add to larger posts.
  if (!add_line("Expect:"))
    return std::unexpected(failure_of(FailureKind::network, failure_text(builder_error, url, out_of_memory)));
  // The handle gets the new list before the move below frees the previous one, so it never points
  // at freed lines.
  curl().easy_setopt(h, CURLOPT_HTTPHEADER, lines.get());
  headers = std::move(lines);

  curl().easy_setopt(h, CURLOPT_URL, url.c_str());
  // Each hop gets only what is left: with 30 s in all and 12 s used, this one may take 18 s.
  curl().easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(remaining.count()));
  if (hop.method == Method::post) {
    // libcurl does not copy these bytes; they belong to `hop`, which outlives the call. A post
    // without a body still gets a non-null pointer, since with a null one libcurl would ask its
    // read callback for data.
    const char* data = hop.body ? hop.body->data() : "";
    const std::size_t size = hop.body ? hop.body->size() : 0;
    curl().easy_setopt(h, CURLOPT_POST, 1L);
    curl().easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
    curl().easy_setopt(h, CURLOPT_POSTFIELDS, data);
  } else {
    // Also turns the handle back to GET when an earlier request on it was a post.
    curl().easy_setopt(h, CURLOPT_HTTPGET, 1L);
  }

  const CURLcode code = curl().easy_perform(h);
  if (code != CURLE_OK) {
    // Tested first, because libcurl reports this stop only as a general write error.
    if (state.body_too_large)
      return std::unexpected(failure_of(FailureKind::network, failure_text(body_error, url, body_too_large)));
    TransferFailure failure;
    // Turns a stop by the client's clock into libcurl's time-out code, so both kinds of time-out
    // are reported alike.
    failure.curl_code = code == CURLE_ABORTED_BY_CALLBACK && state.deadline_passed ? CURLE_OPERATION_TIMEDOUT : code;
    failure.final_headers_seen = state.final_headers_seen;
    curl().easy_getinfo(h, CURLINFO_OS_ERRNO, &failure.os_errno);
    failure.curl_message = error_buffer;
    return std::unexpected(failure_of(transfer_failure_kind(failure), describe_transfer_failure(failure, url)));
  }

  HttpReply reply;
  long status = 0;
  curl().easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  reply.status = static_cast<int>(status);
  reply.set_cookies = header_values(h, "Set-Cookie");
  reply.content_type = first_header(h, "Content-Type").value_or("");
  reply.retry_after = first_header(h, "Retry-After").value_or("").substr(0, max_retry_after_bytes);
  reply.body = std::move(state.body);
  // Handed out beside the reply; whether to follow it is for `send` to decide.
  location = first_header(h, "Location");
  return reply;
}

HttpClient::HttpClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where `Impl` is complete, because destroying the owned object needs its full
// type.
HttpClient::HttpClient(HttpClient&&) noexcept = default;
HttpClient& HttpClient::operator=(HttpClient&&) noexcept = default;
HttpClient::~HttpClient() = default;

std::expected<HttpClient, StationFailure> HttpClient::build(const HttpClientOptions& options) {
  const StationFailure failed = failure_of(FailureKind::network, failure_text(builder_error, {}, client_init_failed));
  if (!curl_api())
    return std::unexpected(failed);
  auto impl = std::make_unique<Impl>();
  // The copy holds the clock by pointer, so the clock must outlive the client. `configure` comes
  // later because it reads these options and needs the handle.
  impl->options = options;
  impl->handle.reset(curl().easy_init());
  if (!impl->handle)
    return std::unexpected(failed);
  impl->configure();
  return HttpClient(std::move(impl));
}

std::expected<HttpReply, StationFailure> HttpClient::send(const HttpRequest& request) {
  const auto refused = [](std::string text) {
    return std::unexpected(failure_of(FailureKind::network, std::move(text)));
  };
  auto parsed = url::parse(request.url);
  if (!parsed)
    return refused(std::string(builder_error));
  Hop hop{request.method, *std::move(parsed), request.headers, request.body};
  const std::string first_url = hop.url.href();
  if (!is_http_scheme(hop.url))
    return refused(failure_text(builder_error, first_url));
  for (const Header& header : hop.headers) {
    if (!is_valid_header_name(header.name) || !is_valid_header_value(header.value)) {
      return refused(failure_text(builder_error, first_url));
    }
  }

  // Taken once, so the time limit covers the whole chain of redirects and not each hop.
  const auto deadline = impl_->options.clock->now() + impl_->options.total_timeout;
  for (int followed = 0;; ++followed) {
    std::optional<std::string> location;
    auto reply = impl_->transfer(hop, deadline, location);
    // A failure, a final reply and a redirect without a Location all go back to the caller as they
    // are.
    if (!reply || !is_followed_redirect(reply->status) || !location)
      return reply;
    // Comes before the next hop is built, so neither headers nor body go to the new address when
    // the client is set to stop there.
    if (auto moved =
            impl_->options.stops_where_moved ? moved_origin(hop.url, reply->status, *location) : std::nullopt) {
      StationFailure failure = failure_of(FailureKind::moved, failure_text(redirect_error, hop.url.href(), *moved));
      failure.origin = text::outside_words(*moved);
      failure.status = static_cast<unsigned>(reply->status);
      return std::unexpected(std::move(failure));
    }
    // `followed` counts the redirects already followed. With a limit of 5, five are followed and a
    // sixth one, seen on the sixth transfer, is refused.
    if (followed == max_redirects) {
      return refused(failure_text(redirect_error, hop.url.href(), too_many_redirects));
    }
    auto next = next_hop(hop, reply->status, *location);
    if (!next)
      return refused(failure_text(redirect_error, hop.url.href(), next.error()));
    // The next round sends this hop on the same handle, with its cookies and open connections.
    hop = *std::move(next);
  }
}

std::string HttpReply::text() const {
  // `body` keeps the bytes as received; they are decoded anew on each call.
  return decode_body_text(body, content_type);
}

std::expected<HttpClient, StationFailure> build_http_client(const HttpClientOptions& options) {
  return HttpClient::build(options);
}

} // namespace quorvella::net
