#pragma once
// Why stored credentials could not be deciphered; the store turns it into its recovery notice.
#include <string>
#include <string_view>

namespace quorvella::store {

struct CredentialError {
  enum class Kind {
    MissingKeyMaterial,     // enciphered values but no salt file
    KeyMaterialUnavailable, // salt file or machine identifier unreadable; `detail` says why
    FingerprintMismatch,    // the tag does not match: other machine, other salt, or altered data
    DamagedCiphertext,      // not Base64, too short, or not UTF-8 after deciphering; `detail` says which
  };
  Kind kind;
  std::string detail;
};

std::string describe_credential_decrypt_error(const CredentialError& error);

// A deciphered value that is not UTF-8, described like "invalid utf-8 sequence of 1 bytes from index 3".
CredentialError credential_utf8_error(std::string_view bytes);

} // namespace quorvella::store
