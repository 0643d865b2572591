/*
 * Produces the key for stored credentials from two inputs: the machine identifier, used as the
 * password, and a random salt kept in a file. Encrypting creates the salt when there is none,
 * while decrypting only reads it, since a new salt could not open old values. Both paths then ask
 * `CredentialKeyCache`, which keeps the last derived key so that repeated calls skip the slow
 * derivation. Losing or replacing the salt file makes existing credentials unreadable, which is
 * why its creation is so careful.
 */
#include "core/store/credential_key.h"

#include "core/crypto/random.h"
#include "core/system/machine_id.h"
#include "core/text/fill.h"
#include "core/text/unicode.h"

#include <algorithm>
#include <mutex>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace quorvella::store {
namespace {

namespace fs = std::filesystem;

// Fixed for every installation: changing it would make every stored credential unreadable.
constexpr std::string_view kKeyLabel = "quorvella-v2-credential-key";
static_assert(kKeyLabel.size() == 27);
// Part of the key as much as the label is: another count derives another key from the same
// password and salt.
constexpr int kIterations = 100'000;

} // namespace

// The label is appended to the salt file's bytes, and the same password and salt give the same key
// each time.
CredentialKey derive_credential_key(std::string_view password, const Salt& salt) {
  std::string full_salt(salt.begin(), salt.end());
  full_salt += kKeyLabel;
  CredentialKey key{};
  PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                    reinterpret_cast<const unsigned char*>(full_salt.data()), static_cast<int>(full_salt.size()),
                    kIterations, EVP_sha256(), static_cast<int>(key.size()), key.data());
  return key;
}

CredentialKeyCache::~CredentialKeyCache() {
  if (last_)
    OPENSSL_cleanse(last_->key.data(), last_->key.size());
}

// Holds one entry, so a call with another password or salt replaces it. Two tasks that miss
// together both derive; for equal inputs they get equal keys, and whichever stores last stays.
CredentialKey CredentialKeyCache::key_for(std::string_view password, const Salt& salt) {
  {
    std::lock_guard lock(mutex_);
    if (last_ && last_->password == password && last_->salt == salt)
      return last_->key;
  }
  // Derived outside the lock: a task that needs the kept key does not wait 100,000 rounds for another's.
  const CredentialKey key = derive_credential_key(password, salt);
  std::lock_guard lock(mutex_);
  // The old key is wiped before its entry is overwritten, as the destructor does for the last one.
  if (last_)
    OPENSSL_cleanse(last_->key.data(), last_->key.size());
  last_ = Last{std::string(password), salt, key};
  return key;
}

std::expected<std::string, std::string> machine_key_material(const system::Platform& platform) {
  auto id = system::read_machine_id(platform);
  if (!id)
    return id;
  // Trimmed so that a stray line end around the identifier does not change the key.
  std::string trimmed = text::trim_copy(*id);
  if (trimmed.empty())
    return std::unexpected("机器码为空，无法派生加密密钥。");
  return trimmed;
}

// Has three outcomes: a salt, an empty optional for an absent file, or an error for one that is
// unreadable or of the wrong size.
std::expected<std::optional<Salt>, std::string> read_salt_file(system::FileSystem& files, const fs::path& dir) {
  const fs::path path = dir / kSaltFileName;
  // Only a file known to be absent counts as "no salt": one that cannot be checked must not be
  // replaced by a new salt, which would make every stored credential unreadable.
  auto present = files.exists(path);
  if (!present)
    return std::unexpected(text::fill("读取盐文件失败: {}", {present.error().message}));
  if (!*present)
    return std::optional<Salt>{};
  auto bytes = files.read_file(path);
  if (!bytes)
    return std::unexpected(text::fill("读取盐文件失败: {}", {bytes.error().message}));
  Salt salt{};
  if (bytes->size() != salt.size())
    return std::unexpected(
        text::fill("盐文件 `{}` 已损坏（期望 {} 字节，实际 {} 字节），无法继续使用。",
                   {text::to_valid_utf8(path.string()), std::to_string(salt.size()), std::to_string(bytes->size())}));
  std::copy(bytes->begin(), bytes->end(), salt.begin());
  return std::optional<Salt>{salt};
}

std::expected<Salt, std::string> load_or_create_salt(system::FileSystem& files, const fs::path& dir) {
  auto existing = read_salt_file(files, dir);
  if (!existing)
    return std::unexpected(existing.error());
  if (*existing)
    return **existing;

  auto fresh = crypto::random_bytes(Salt{}.size());
  if (!fresh)
    return std::unexpected(text::fill("保存盐文件失败: {}", {fresh.error()}));
  if (auto made = files.create_private_directory(dir); !made)
    return std::unexpected(text::fill("创建盐目录失败: {}", {made.error().message}));

  // The salt appears whole or not at all, and never over one that appeared meanwhile.
  const fs::path path = dir / kSaltFileName;
  // The unique name keeps two creators from writing into each other's temporary file.
  const fs::path tmp = dir / (std::string(kSaltFileName) + ".tmp-" + crypto::uuid_v4());
  auto saved = files.write_file(tmp, *fresh, system::CreateMode::exclusive);
  if (saved)
    saved = files.rename_no_replace(tmp, path);
  if (!saved) {
    (void)files.remove(tmp);
    // EEXIST means another creator put its salt in place first. That one is used and `fresh` is
    // dropped, so both sides derive the same key.
    if (saved.error().code != EEXIST)
      return std::unexpected(text::fill("保存盐文件失败: {}", {saved.error().message}));
    auto raced = read_salt_file(files, dir);
    if (!raced)
      return std::unexpected(raced.error());
    if (*raced)
      return **raced;
    return std::unexpected(text::fill("保存盐文件失败: {}", {saved.error().message}));
  }
  // Makes the rename durable before the salt is handed out; otherwise a crash could lose it after
  // credentials were enciphered with it.
  if (auto synced = files.sync_directory(dir); !synced)
    return std::unexpected(text::fill("保存盐文件失败: {}", {synced.error().message}));
  Salt salt{};
  std::copy(fresh->begin(), fresh->end(), salt.begin());
  return salt;
}

std::expected<CredentialKey, std::string> credential_key_for_encrypt(const StoreContext& context, const fs::path& dir) {
  // Asked for first, so a machine without a usable identifier fails before a salt file is created.
  auto material = machine_key_material(context.platform);
  if (!material)
    return std::unexpected(material.error());
  auto salt = load_or_create_salt(context.files, dir);
  if (!salt)
    return std::unexpected(salt.error());
  return context.credential_keys.key_for(*material, *salt);
}

std::expected<std::optional<CredentialKey>, std::string> credential_key_for_decrypt(const StoreContext& context,
                                                                                    const fs::path& dir) {
  auto salt = read_salt_file(context.files, dir);
  if (!salt)
    return std::unexpected(salt.error());
  // No salt file gives an empty optional rather than an error, and the machine identifier is not
  // read at all. The caller can thus tell missing key material from material that could not be
  // read.
  if (!*salt)
    return std::optional<CredentialKey>{};
  auto material = machine_key_material(context.platform);
  if (!material)
    return std::unexpected(material.error());
  return std::optional<CredentialKey>{context.credential_keys.key_for(*material, **salt)};
}

} // namespace quorvella::store
