#pragma once
// The pages' policy as served: the configured text with the injected scripts' hashes in script-src, carried
// as a <meta> element, since the web engine's scheme handler cannot send response headers.
#include <span>
#include <string>
#include <string_view>

namespace quorvella::context {

// "sha256-" followed by the standard Base64 of the SHA-256 digest of `script`.
std::string script_hash(std::string_view script);

// `policy` with each hash added, quoted, at the end of its script-src directive.
std::string with_script_hashes(std::string_view policy, std::span<const std::string> hashes);

// `html` with the policy as the first element of its head (or in front of everything when it has no head).
std::string insert_policy_meta(std::string_view html, std::string_view policy);

} // namespace quorvella::context
