/*
 * Turns one credential into authenticated text and back. Encrypting lays nonce, ciphertext and tag
 * into a single buffer, so the cipher writes straight to the final place before Base64; decrypting
 * cuts that buffer at fixed distances from both ends. Both directions share `update` for the bulk
 * data and keep nothing between calls: the key comes from the caller. The order of the GCM steps
 * matters, since the tag can be fetched only after the encrypting final step and must be set
 * before the decrypting one.
 */
#include "core/store/credential_text.h"

#include "core/crypto/base64.h"
#include "core/crypto/random.h"
#include "core/text/fill.h"
#include "core/text/unicode.h"

#include <memory>
#include <openssl/err.h>
#include <openssl/evp.h>

namespace quorvella::store {
namespace {

constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
// GCM's own limit on one message under one nonce (2^39 - 256 bits).
constexpr std::uint64_t kMaxPlain = (std::uint64_t{1} << 36) - 32;
// EVP counts in int; longer texts go through in pieces.
constexpr std::size_t kPiece = 1u << 30;

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Takes the oldest entry off OpenSSL's error queue for this thread; text longer than the buffer is
// cut and still terminated.
std::string openssl_error() {
  char buf[256];
  ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
  return buf;
}

// `at` may equal the size: the pointer then names the terminator, enough for a final step that
// writes no bytes.
unsigned char* bytes(std::string& s, std::size_t at = 0) {
  return reinterpret_cast<unsigned char*>(s.data() + at);
}
const unsigned char* bytes(std::string_view s, std::size_t at = 0) {
  return reinterpret_cast<const unsigned char*>(s.data() + at);
}

// Runs the cipher over `in` into `out` (same length), piece by piece.
bool update(EVP_CIPHER_CTX* ctx, bool encrypt, std::string_view in, std::string& out, std::size_t out_at) {
  // Empty input skips the loop and succeeds. 2.5 GiB goes through as 1, 1 and 0.5 GiB, each count
  // within int.
  for (std::size_t pos = 0; pos < in.size(); pos += kPiece) {
    const int n = static_cast<int>(std::min(kPiece, in.size() - pos));
    int written = 0;
    const int ok = encrypt ? EVP_EncryptUpdate(ctx, bytes(out, out_at + pos), &written, bytes(in, pos), n)
                           : EVP_DecryptUpdate(ctx, bytes(out, out_at + pos), &written, bytes(in, pos), n);
    // GCM gives out as many bytes as it takes in; a different count would put the later pieces at
    // wrong offsets.
    if (ok != 1 || written != n)
      return false;
  }
  return true;
}

} // namespace

std::expected<std::string, std::string> encrypt_credential_text(std::string_view plain, const CredentialKey& key) {
  if (plain.empty())
    return std::string();
  if (plain.size() > kMaxPlain)
    return std::unexpected("AES-GCM 加密失败: 明文过长");
  auto nonce = crypto::random_bytes(kNonceSize);
  if (!nonce)
    return std::unexpected(text::fill("AES-GCM 加密失败: {}", {nonce.error()}));

  std::string sealed = *nonce;
  // Sized once for all three parts: 5 plain bytes make 12 + 5 + 16 = 33, which is 44 Base64
  // characters after the prefix.
  sealed.resize(kNonceSize + plain.size() + kTagSize);
  CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int tail = 0;
  // The final step adds no bytes in GCM, so it and the tag can share one offset.
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), bytes(*nonce)) != 1 ||
      !update(ctx.get(), true, plain, sealed, kNonceSize) ||
      EVP_EncryptFinal_ex(ctx.get(), bytes(sealed, kNonceSize + plain.size()), &tail) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, bytes(sealed, kNonceSize + plain.size())) != 1)
    return std::unexpected(text::fill("AES-GCM 加密失败: {}", {openssl_error()}));
  return std::string(kCredentialPrefix) + crypto::base64_encode(sealed);
}

std::expected<std::string, CredentialError> decrypt_credential_text(std::string_view text, const CredentialKey& key) {
  if (!is_enciphered_credential(text))
    return std::string(text);
  auto sealed = crypto::base64_decode_strict(text.substr(kCredentialPrefix.size()));
  if (!sealed)
    return std::unexpected(
        CredentialError{CredentialError::Kind::DamagedCiphertext, text::fill("Base64 解码失败: {}", {sealed.error()})});
  // Keeps the subtraction for `body` from wrapping below zero. Exactly 28 bytes pass as an empty
  // body, and the tag still decides.
  if (sealed->size() < kNonceSize + kTagSize)
    return std::unexpected(
        CredentialError{CredentialError::Kind::DamagedCiphertext, "密文长度不足，无法提取 nonce 与 tag"});

  const std::string_view all = *sealed;
  const std::string_view body = all.substr(kNonceSize, all.size() - kNonceSize - kTagSize);
  // A copy, because the control call takes a non-const pointer.
  std::string tag(all.substr(all.size() - kTagSize));
  std::string plain(body.size(), '\0');
  CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int tail = 0;
  // The plaintext is released only once the final step has checked the tag (in constant time).
  const bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), bytes(all)) == 1 &&
                  update(ctx.get(), false, body, plain, 0) &&
                  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, bytes(tag)) == 1 &&
                  EVP_DecryptFinal_ex(ctx.get(), bytes(plain, plain.size()), &tail) == 1;
  if (!ok) {
    // Entries left in the queue would be reported by a later `openssl_error` as its own cause.
    ERR_clear_error();
    return std::unexpected(CredentialError{CredentialError::Kind::FingerprintMismatch, {}});
  }
  if (!text::is_valid_utf8(plain))
    return std::unexpected(credential_utf8_error(plain));
  return plain;
}

} // namespace quorvella::store
