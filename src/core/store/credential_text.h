#pragma once
// One stored credential: "ENC:v2:" + Base64(nonce 12 | AES-256-GCM ciphertext | tag 16), or plain text.
#include "core/store/credential_error.h"
#include "core/store/credential_key.h"

#include <expected>
#include <string>
#include <string_view>

namespace quorvella::store {

inline constexpr std::string_view kCredentialPrefix = "ENC:v2:";

// Whether a field holds enciphered text (and so needs the key to be read).
inline bool is_enciphered_credential(std::string_view text) {
  return text.starts_with(kCredentialPrefix);
}

// The empty text stays empty; anything else is enciphered with a fresh nonce.
std::expected<std::string, std::string> encrypt_credential_text(std::string_view plain, const CredentialKey& key);

// Enciphered text is deciphered; plain text comes back as it is.
std::expected<std::string, CredentialError> decrypt_credential_text(std::string_view text, const CredentialKey& key);

} // namespace quorvella::store
