/*
 * Checks the stored form of a credential, which is the prefix ENC:v2: and then Base64 of a 12-byte
 * nonce, the ciphertext and a 16-byte tag, together with the derivation of its key. Fixed answers
 * pin the format, so a change that could no longer read existing stores fails here even if
 * encrypting and decrypting still agree with each other. The failure tests separate a tag that
 * does not match, seen with altered bytes or another key, from a body that cannot be taken apart
 * or is not UTF-8. A value without the prefix is taken as plain text.
 */
#include "core/crypto/base64.h"
#include "core/store/credential_text.h"

#include <gtest/gtest.h>

namespace quorvella::store {
namespace {

using Kind = CredentialError::Kind;

// The bytes are 0 to 15 in order, a fixed salt that makes the expected keys repeatable.
Salt counting_salt() {
  Salt s{};
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<unsigned char>(i);
  return s;
}

// Key and values below were made independently (Python hashlib and the cryptography package).
const CredentialKey& known_key() {
  // Derived once and kept for the tests that share it, because PBKDF2 is slow by design.
  static const CredentialKey key = derive_credential_key("4f9a1c2e-7b3d-4e8f-a6c5-0d1e2f3a4b5c", counting_salt());
  return key;
}

std::string hex(const CredentialKey& key) {
  std::string out;
  // The high half of the byte comes first, so 0x89 becomes "89".
  for (unsigned char b : key)
    out += "0123456789abcdef"[b >> 4], out += "0123456789abcdef"[b & 15];
  return out;
}

TEST(CredentialKey, DerivationMatchesPbkdf2WithTheFixedLabel) {
  EXPECT_EQ(hex(known_key()), "89b3ae39f8f7053a67306644ba289ac8bc8b23bd6503d6d886bcd30bf2ce753e");
}

// The last key is kept between calls; it must never answer for another machine identifier or salt, whatever order
// the inputs come in.
TEST(CredentialKey, AKeptKeyNeverAnswersForOtherInputs) {
  Salt other_salt = counting_salt();
  // A single bit of the last byte differs, 15 becoming 14, so a comparison that stops short of the
  // whole salt would be caught.
  other_salt[15] ^= 1;
  struct Case {
    std::string password;
    Salt salt;
    std::string key;
  };
  const Case cases[] = {
      {"4f9a1c2e-7b3d-4e8f-a6c5-0d1e2f3a4b5c", counting_salt(),
       "89b3ae39f8f7053a67306644ba289ac8bc8b23bd6503d6d886bcd30bf2ce753e"},
      {"4f9a1c2e-7b3d-4e8f-a6c5-0d1e2f3a4b5c", other_salt,
       "9a0f4f69a7678241c7b5b17f9c411f2a44139b291c292d6e20efb9fb1287b3d1"},
      {"another-machine", counting_salt(), "dc2c9dd7cce039b6ed75fb318dd583563e4249c4dec03bd04ea871a16016deac"},
  };
  CredentialKeyCache keys;
  // The order covers a repeated input (0, 0 and 2, 2), a change of the salt alone (0 to 1), of the
  // identifier alone (0 to 2) and of both (2 to 1), and returns to inputs whose key has been
  // replaced since.
  for (const std::size_t i : {0, 0, 1, 0, 2, 2, 1, 0}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(hex(keys.key_for(cases[i].password, cases[i].salt)), cases[i].key);
  }
}

TEST(CredentialText, DeciphersKnownAnswers) {
  struct Case {
    std::string stored, plain;
  };
  // The 11 bytes of "session=abc" make 12 + 11 + 16 = 39 bytes, which are 52 Base64 characters
  // after the prefix. The last four values do not start with the exact prefix and come back
  // unchanged.
  const Case cases[] = {
      {"ENC:v2:ZGVmZ2hpamtsbW5vx3t8KKEvwAQ+N2PyR4kl9PVbuVnYD4ST9hyk", "session=abc"},
      {"ENC:v2:ZGVmZ2hpamtsbW5vUbGJvGjBdjVgp8KmUY5IYCfn0NNJvQ==", "密码"},
      {"ENC:v2:ZGVmZ2hpamtsbW5vvbofvSnXTAJWdPSQTVP1DQ==", ""}, // 28 bytes: an empty value
      {"", ""},
      {"session=plain", "session=plain"},
      {"enc:v2:abc", "enc:v2:abc"}, // another case is plain text
      {"ENC:v1:abc", "ENC:v1:abc"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decrypt_credential_text(c.stored, known_key()), c.plain) << c.stored;
}

TEST(CredentialText, EnciphersWithAFreshNonceEveryTime) {
  auto a = encrypt_credential_text("abc", known_key());
  auto b = encrypt_credential_text("abc", known_key());
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->starts_with("ENC:v2:"));
  // 31 bytes fill eleven groups of three, the last one padded, and each group gives four
  // characters: 44, plus 7 for the prefix.
  EXPECT_EQ(a->size(), 7u + 44u); // 12 + 3 + 16 bytes
  EXPECT_NE(*a, *b);
  EXPECT_EQ(decrypt_credential_text(*a, known_key()), "abc");
  // An empty value is stored as empty text, without a prefix or a nonce.
  EXPECT_EQ(encrypt_credential_text("", known_key()), "");

  // A plain value that happens to start with the prefix is enciphered like any other and comes back whole.
  auto odd = encrypt_credential_text("ENC:v2:typed", known_key());
  EXPECT_EQ(decrypt_credential_text(*odd, known_key()), "ENC:v2:typed");
}

TEST(CredentialText, TamperingOrAnotherKeyIsAFingerprintMismatch) {
  const std::string stored = *encrypt_credential_text("session=abc", known_key());
  // The 7 cuts off the prefix and leaves the 39 raw bytes, so the flips below hit known places: 0
  // and 11 are the ends of the nonce, 12 and 22 the ends of the ciphertext, and 38 is the last
  // byte of the tag.
  const std::string sealed = *crypto::base64_decode_strict(stored.substr(7));
  // One byte of the nonce, of the ciphertext and of the tag.
  for (std::size_t at : {std::size_t{0}, std::size_t{11}, std::size_t{12}, sealed.size() - 17, sealed.size() - 1}) {
    std::string flipped = sealed;
    // The change is made on the raw bytes and encoded again, so the Base64 stays valid and it is
    // the tag check that fails.
    flipped[at] = static_cast<char>(flipped[at] ^ 0x01);
    auto got = decrypt_credential_text("ENC:v2:" + crypto::base64_encode(flipped), known_key());
    ASSERT_FALSE(got) << at;
    EXPECT_EQ(got.error().kind, Kind::FingerprintMismatch) << at;
  }
  Salt other_salt = counting_salt();
  other_salt[0] = 0xFF;
  // A wrong identifier and a wrong salt each give another key. The tag cannot tell a wrong key
  // from altered data, so the kind of error is the same as above.
  for (const auto& key : {derive_credential_key("another-machine", counting_salt()),
                          derive_credential_key("4f9a1c2e-7b3d-4e8f-a6c5-0d1e2f3a4b5c", other_salt)}) {
    auto got = decrypt_credential_text(stored, key);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().kind, Kind::FingerprintMismatch);
  }
}

TEST(CredentialText, DamagedBodiesSayWhatIsWrong) {
  struct Case {
    std::string stored, detail;
  };
  // The first two bodies hold 0 and 3 bytes, fewer than the 28 that nonce and tag need. Offsets
  // count from the start of the body, not of the stored text: the space follows eight characters,
  // and the line break follows all 40.
  const Case cases[] = {
      {"ENC:v2:", "密文长度不足，无法提取 nonce 与 tag"},
      {"ENC:v2:QUJD", "密文长度不足，无法提取 nonce 与 tag"},
      {"ENC:v2:ZGVmZ2hp amtsbW5vvbofvSnXTAJWdPSQTVP1DQ==", "Base64 解码失败: Invalid symbol 32, offset 8."},
      {"ENC:v2:ZGVmZ2hpamtsbW5vvbofvSnXTAJWdPSQTVP1DQ==\n", "Base64 解码失败: Invalid symbol 10, offset 40."},
      {"ENC:v2:ZGVmZ2hpamtsbW5vUbGJvGjBdjVgp8KmUY5IYCfn0NNJvQ", "Base64 解码失败: Invalid padding"},
      // Deciphers (the tag matches) to bytes that are not UTF-8.
      {"ENC:v2:ZGVmZ2hpamtsbW5v1XzwONVa7cE57vPDxpxRinsu7o0=",
       "UTF-8 解码失败: invalid utf-8 sequence of 1 bytes from index 2"},
  };
  for (const auto& c : cases) {
    auto got = decrypt_credential_text(c.stored, known_key());
    ASSERT_FALSE(got) << c.stored;
    EXPECT_EQ(got.error().kind, Kind::DamagedCiphertext) << c.stored;
    EXPECT_EQ(got.error().detail, c.detail) << c.stored;
  }
}

TEST(CredentialError, DisplayTextsAndUtf8Descriptions) {
  // The error's fields one by one: GCC 12 at -O3 misreads a nested aggregate holding a string here.
  struct Case {
    Kind kind;
    std::string detail;
    std::string text;
  };
  // Two of the kinds put the detail into their text; the other two have a fixed text and are given
  // none.
  const Case cases[] = {
      {Kind::MissingKeyMaterial, {}, "本地凭据无法解密：缺少与本机匹配的密钥派生材料，可能是数据来自其它设备。"},
      {Kind::KeyMaterialUnavailable, "x", "本地凭据无法解密：读取机器码失败（x）。"},
      {Kind::FingerprintMismatch, {}, "本地凭据无法解密：当前机器的指纹与加密时不一致，可能是更换了机器或重装了系统。"},
      {Kind::DamagedCiphertext, "y", "本地凭据无法解密：密文已损坏（y）。"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(describe_credential_decrypt_error({c.kind, c.detail}), c.text);

  struct Utf8Case {
    std::string bytes, detail;
  };
  // The length counts the bytes that still formed a valid beginning: E4 B8 followed by x gives 2,
  // while E0 80 gives 1 because 80 may not follow E0. A sequence cut off by the end of the text is
  // called incomplete, not invalid. The index is a byte offset.
  const Utf8Case utf8[] = {
      {"a\x80", "invalid utf-8 sequence of 1 bytes from index 1"},
      {"\xE4\xB8", "incomplete utf-8 byte sequence from index 0"},
      {"\xE4\xB8x", "invalid utf-8 sequence of 2 bytes from index 0"},
      {"\xE0\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"}, // overlong
      {"\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 0"}, // surrogate
      {"\xF0\x9F\x98x", "invalid utf-8 sequence of 3 bytes from index 0"},
      {"ok\xF4\x90\x80\x80", "invalid utf-8 sequence of 1 bytes from index 2"}, // above U+10FFFF
  };
  for (const auto& c : utf8)
    EXPECT_EQ(credential_utf8_error(c.bytes).detail, "UTF-8 解码失败: " + c.detail);
}

} // namespace
} // namespace quorvella::store
