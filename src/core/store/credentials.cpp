/*
 * Applies the single-text cipher to each credential field of a station list, walking the
 * `station_credentials` table so that both directions cover the same fields. One key is obtained
 * before the first field changes, so a key failure leaves the list untouched. A field is
 * overwritten only after its own conversion succeeds, and the first failure ends the walk.
 */
#include "core/store/credentials.h"

#include "core/store/credential_text.h"
#include "core/text/fill.h"

#include <algorithm>

namespace quorvella::store {

std::expected<void, std::string> encrypt_station_credentials(std::vector<Station>& stations,
                                                             const StoreContext& context,
                                                             const std::filesystem::path& dir) {
  auto key = credential_key_for_encrypt(context, dir);
  if (!key)
    return std::unexpected(key.error());
  for (auto& station : stations) {
    for (const auto& field : station_credentials) {
      auto sealed = encrypt_credential_text(station.*field.member, *key);
      // The message comes from the table entry, so it can differ by field.
      if (!sealed)
        return std::unexpected(text::fill(field.encrypt_failure, {sealed.error()}));
      station.*field.member = std::move(*sealed);
    }
  }
  return {};
}

std::expected<void, CredentialError> decrypt_station_credentials(std::vector<Station>& stations,
                                                                 const StoreContext& context,
                                                                 const std::filesystem::path& dir) {
  // One enciphered field in one station is enough to need the key.
  const bool any_sealed = std::ranges::any_of(stations, [](const Station& station) {
    return std::ranges::any_of(station_credentials, [&](const CredentialField& field) {
      return is_enciphered_credential(station.*field.member);
    });
  });
  if (!any_sealed)
    return {};
  auto key = credential_key_for_decrypt(context, dir);
  if (!key)
    return std::unexpected(CredentialError{CredentialError::Kind::KeyMaterialUnavailable, key.error()});
  // The outer result tells of a failed read, the inner one of an absent salt; each gets its own
  // error kind.
  if (!*key)
    return std::unexpected(CredentialError{CredentialError::Kind::MissingKeyMaterial, {}});
  for (auto& station : stations) {
    for (const auto& field : station_credentials) {
      // Lists may mix both forms, as text without the prefix passes through unchanged.
      auto plain = decrypt_credential_text(station.*field.member, **key);
      if (!plain)
        return std::unexpected(plain.error());
      station.*field.member = std::move(*plain);
    }
  }
  return {};
}

} // namespace quorvella::store
