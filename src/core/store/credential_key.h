#pragma once
// The credential key: PBKDF2-HMAC-SHA-256 over the machine identifier and the salt file beside the
// store. Both are read again for each save or load; the store context's key cache keeps the key in memory (never on
// disk) for as long as they stay the same.
#include "core/store/store_context.h"

#include <array>
#include <expected>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace quorvella::store {

using CredentialKey = std::array<unsigned char, 32>;
using Salt = std::array<unsigned char, 16>;

inline constexpr std::string_view kSaltFileName = ".quorvella.salt";

// Derives anew at every call: 100,000 rounds.
CredentialKey derive_credential_key(std::string_view password, const Salt& salt);

// The last derived key, for as long as its password and salt stay the same. Kept on purpose, for the saves' speed:
// every save needs the key, and deriving it is most of a save's time. Other inputs (a new salt after the old file
// was removed, another identifier) are derived anew and replace it. One cache per store context, shared by its
// copies; safe to use from several tasks.
class CredentialKeyCache {
public:
  CredentialKeyCache() = default;
  CredentialKeyCache(const CredentialKeyCache&) = delete;
  CredentialKeyCache& operator=(const CredentialKeyCache&) = delete;
  ~CredentialKeyCache();

  CredentialKey key_for(std::string_view password, const Salt& salt);

private:
  struct Last {
    std::string password;
    Salt salt{};
    CredentialKey key{};
  };
  std::mutex mutex_;
  std::optional<Last> last_;
};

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
