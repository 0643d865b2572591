/*
 * Opens libcurl at run time, looks up each function by name and initialises the library before the
 * table is handed out. `curl_api` runs `load` once and keeps its result, so a failed load is not
 * tried again.
 */
#include "core/net/curl_api.h"

#include <dlfcn.h>
#include <mutex>

namespace quorvella::net {
namespace {

constexpr char library_name[] = "libcurl.so.4";

template <class F> bool find(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(::dlsym(library, name));
  return function != nullptr;
}

std::expected<const CurlApi*, std::string> load() {
  // Kept loaded until the process ends; local, so that its libraries take no part in later lookups.
  void* library = ::dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr)
    return std::unexpected(std::string(::dlerror()));
  // Static, because callers keep the returned pointer after `load` ends.
  static CurlApi api;
  decltype(&::curl_global_init) global_init = nullptr;
  // The chain stops at the first missing name, and a table with gaps is never returned. The
  // OpenSSL function is found through libcurl's handle because dlsym also searches the libraries
  // that one depends on.
  const bool found =
      find(library, "curl_global_init", global_init) && find(library, "curl_easy_init", api.easy_init) &&
      find(library, "curl_easy_cleanup", api.easy_cleanup) && find(library, "curl_easy_setopt", api.easy_setopt) &&
      find(library, "curl_easy_perform", api.easy_perform) && find(library, "curl_easy_getinfo", api.easy_getinfo) &&
      find(library, "curl_easy_header", api.easy_header) && find(library, "curl_easy_strerror", api.easy_strerror) &&
      find(library, "curl_slist_append", api.slist_append) &&
      find(library, "curl_slist_free_all", api.slist_free_all) &&
      find(library, "SSL_CTX_get_cert_store", api.ssl_ctx_get_cert_store);
  if (!found)
    return std::unexpected(std::string(library_name) + " lacks a function the client calls");
  if (global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    return std::unexpected(std::string("libcurl's global initialisation failed"));
  return &api;
}

} // namespace

const std::expected<const CurlApi*, std::string>& curl_api() {
  static std::once_flag once;
  // A placeholder that `call_once` overwrites before the first caller reads it.
  static std::expected<const CurlApi*, std::string> loaded = std::unexpected(std::string());
  std::call_once(once, [] { loaded = load(); });
  return loaded;
}

} // namespace quorvella::net
