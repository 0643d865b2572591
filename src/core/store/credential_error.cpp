#include "core/store/credential_error.h"

#include "core/text/fill.h"

#include <optional>

namespace quorvella::store {
namespace {

struct Utf8Fault {
  std::size_t index;
  std::optional<std::size_t> length; // none when the text ends inside a sequence
};

// The first invalid sequence, measured the way the standard description counts it.
std::optional<Utf8Fault> first_utf8_fault(std::string_view s) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  auto cont = [](unsigned char b) { return (b & 0xC0) == 0x80; };
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char first = at(i);
    if (first < 0x80) {
      ++i;
      continue;
    }
    const std::size_t width = first >= 0xC2 && first <= 0xDF   ? 2
                              : first >= 0xE0 && first <= 0xEF ? 3
                              : first >= 0xF0 && first <= 0xF4 ? 4
                                                               : 0;
    if (width == 0)
      return Utf8Fault{i, 1};
    if (i + 1 >= s.size())
      return Utf8Fault{i, std::nullopt};
    const unsigned char second = at(i + 1);
    bool second_ok = cont(second);
    if (width == 3) {
      second_ok = first == 0xE0   ? second >= 0xA0 && second <= 0xBF
                  : first == 0xED ? second >= 0x80 && second <= 0x9F
                                  : second_ok;
    } else if (width == 4) {
      second_ok = first == 0xF0   ? second >= 0x90 && second <= 0xBF
                  : first == 0xF4 ? second >= 0x80 && second <= 0x8F
                                  : second_ok;
    }
    if (!second_ok)
      return Utf8Fault{i, 1};
    for (std::size_t k = 2; k < width; ++k) {
      if (i + k >= s.size())
        return Utf8Fault{i, std::nullopt};
      if (!cont(at(i + k)))
        return Utf8Fault{i, k};
    }
    i += width;
  }
  return std::nullopt;
}

} // namespace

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
  const auto fault = first_utf8_fault(bytes).value_or(Utf8Fault{bytes.size(), std::nullopt});
  const std::string description =
      fault.length ? text::fill("invalid utf-8 sequence of {} bytes from index {}",
                                {std::to_string(*fault.length), std::to_string(fault.index)})
                   : text::fill("incomplete utf-8 byte sequence from index {}", {std::to_string(fault.index)});
  return {CredentialError::Kind::DamagedCiphertext, text::fill("UTF-8 解码失败: {}", {description})};
}

} // namespace quorvella::store
