/*
 * Turns the reason a credential could not be deciphered into the text shown for it. The `detail`
 * of an error appears only for unavailable key material and damaged ciphertext;
 * `credential_utf8_error` builds an error of the latter kind, so its description ends up inside
 * that text's brackets.
 */
#include "core/store/credential_error.h"

#include "core/text/fill.h"
#include "core/text/unicode.h"

namespace quorvella::store {

std::string describe_credential_decrypt_error(const CredentialError& error) {
  switch (error.kind) {
  case CredentialError::Kind::MissingKeyMaterial:
    return "本地凭据无法解密：缺少与本机匹配的密钥派生材料，可能是数据来自其它设备。";
  case CredentialError::Kind::KeyMaterialUnavailable:
    return text::fill("本地凭据无法解密：读取机器码失败（{}）。", {error.detail});
  case CredentialError::Kind::FingerprintMismatch:
    return "本地凭据无法解密：当前机器的指纹与加密时不一致，可能是更换了机器或重装了系统。";
  case CredentialError::Kind::DamagedCiphertext:
    return text::fill("本地凭据无法解密：密文已损坏（{}）。", {error.detail});
  }
  return {};
}

CredentialError credential_utf8_error(std::string_view bytes) {
  // Bytes without a fault are reported as incomplete at their end: a valid 4-byte value gives
  // index 4. A fault without a length also takes the "incomplete" wording.
  const auto fault = text::first_utf8_fault(bytes).value_or(text::Utf8Fault{bytes.size(), std::nullopt});
  const std::string description =
      fault.length ? text::fill("invalid utf-8 sequence of {} bytes from index {}",
                                {std::to_string(*fault.length), std::to_string(fault.index)})
                   : text::fill("incomplete utf-8 byte sequence from index {}", {std::to_string(fault.index)});
  return {CredentialError::Kind::DamagedCiphertext, text::fill("UTF-8 解码失败: {}", {description})};
}

} // namespace quorvella::store
