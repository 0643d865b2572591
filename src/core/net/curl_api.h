#pragma once
// The libcurl functions the HTTP client calls, looked up when the first client is built instead of linked into
// the program: libcurl brings some twenty libraries (TLS, LDAP, SSH, IDN, ...) whose loading, and the longer
// symbol lookups of every library loaded after them, would slow each start of the program, while the first request
// comes only once its windows are up.
#include <curl/curl.h>
#include <expected>
#include <openssl/ssl.h>
#include <string>

namespace quorvella::net {

struct CurlApi {
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_header) easy_header;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
  // From the TLS library that libcurl itself loaded: the store that verifies its peers.
  decltype(&::SSL_CTX_get_cert_store) ssl_ctx_get_cert_store;
};

// Loads and initialises libcurl once per process, from any thread; later calls give the same table or error.
const std::expected<const CurlApi*, std::string>& curl_api();

} // namespace quorvella::net
