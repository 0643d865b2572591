/*
 * Prepares the policy for delivery inside a page: scripts are hashed, the hashes are added to
 * script-src, and the finished text is placed in the HTML as a meta element. The hashes must go in
 * before the policy is inserted, where it is escaped.
 */
#include "core/context/content_policy.h"

#include <algorithm>
#include <cctype>
#include <openssl/evp.h>
#include <openssl/sha.h>

namespace quorvella::context {

std::string script_hash(std::string_view script) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(script.data()), script.size(), digest);
  // The 32-byte digest gives 4 * (34 / 3) = 44 characters, and EVP_EncodeBlock adds a terminating
  // zero that its return value leaves out.
  unsigned char encoded[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
  int n = EVP_EncodeBlock(encoded, digest, SHA256_DIGEST_LENGTH);
  return "sha256-" + std::string(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(n));
}

std::string with_script_hashes(std::string_view policy, std::span<const std::string> hashes) {
  std::string out(policy);
  const auto start = out.find("script-src");
  if (start == std::string::npos)
    return out;
  auto end = out.find(';', start);
  // A last directive without a semicolon runs to the end of the text.
  if (end == std::string::npos)
    end = out.size();
  std::string extra;
  for (const auto& h : hashes)
    extra += " '" + h + "'";
  out.insert(end, extra);
  return out;
}

std::string insert_policy_meta(std::string_view html, std::string_view policy) {
  std::string escaped;
  for (char c : policy) {
    if (c == '"')
      escaped += "&quot;";
    else if (c == '&')
      escaped += "&amp;";
    else
      escaped += c;
  }
  const std::string meta = "<meta http-equiv=\"Content-Security-Policy\" content=\"" + escaped + "\">";
  // Lowercasing replaces bytes one for one, so positions found in the copy also hold in the
  // original.
  std::string lower(html);
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // "<head>" or "<head ...>", not "<header>".
  for (auto pos = lower.find("<head"); pos != std::string::npos; pos = lower.find("<head", pos + 1)) {
    const auto after = pos + 5;
    if (after < lower.size() && (lower[after] == '>' || std::isspace(static_cast<unsigned char>(lower[after])))) {
      const auto close = lower.find('>', after);
      if (close == std::string::npos)
        break;
      std::string out(html);
      out.insert(close + 1, meta);
      return out;
    }
  }
  // Reached when there is no head tag, or when one is never closed.
  return meta + std::string(html);
}

} // namespace quorvella::context
