#pragma once
// The credential key: PBKDF2-HMAC-SHA-256 over the machine identifier and the salt file beside the
// store. Both are read again for each save or load; the key is kept in memory (never on disk) for as long as
// they stay the same.
#include "core/store/store_context.h"

#include <array>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvella::store {

using CredentialKey = std::array<unsigned char, 32>;
using Salt = std::array<unsigned char, 16>;

inline constexpr std::string_view kSaltFileName = ".quorvella.salt";

// The last derived key is reused for the same password and salt.
CredentialKey derive_credential_key(std::string_view password, const Salt& salt);

// The trimmed machine identifier; blank is refused.
std::expected<std::string, std::string> machine_key_material(const system::Platform& platform);

// The salt of `dir`, or none when the file is known to be absent.
std::expected<std::optional<Salt>, std::string> read_salt_file(system::FileSystem& files,
                                                               const std::filesystem::path& dir);

// The salt of `dir`, creating it with fresh random bytes only when the file is absent.
std::expected<Salt, std::string> load_or_create_salt(system::FileSystem& files, const std::filesystem::path& dir);

// For a save: the machine identifier first (so no salt is created when it cannot be read), then the salt.
std::expected<CredentialKey, std::string> credential_key_for_encrypt(const StoreContext& context,
                                                                     const std::filesystem::path& dir);

// For a load: none when there is no salt file (the machine identifier is then not read).
std::expected<std::optional<CredentialKey>, std::string> credential_key_for_decrypt(const StoreContext& context,
                                                                                    const std::filesystem::path& dir);

} // namespace quorvella::store
