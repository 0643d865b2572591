/*
 * Draws random bytes from OpenSSL for raw strings and for UUIDs; on failure the first returns the
 * generator's error text, while the second, having no error result, falls back to
 * std::random_device.
 */
#include "core/crypto/random.h"

#include "core/crypto/uuid_text.h"
#include "core/text/fill.h"

#include <algorithm>
#include <array>
#include <climits>
#include <openssl/err.h>
#include <openssl/rand.h>
#include <random>

namespace quorvella::crypto {

std::expected<std::string, std::string> random_bytes(std::size_t count) {
  std::string out(count, '\0');
  for (std::size_t pos = 0; pos < count;) {
    // RAND_bytes takes its length as an int, so larger requests are filled in slices; a count of 0
    // skips the loop and gives an empty string.
    const std::size_t n = std::min<std::size_t>(count - pos, INT_MAX);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data() + pos), static_cast<int>(n)) != 1) {
      char buf[256];
      ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
      return std::unexpected(text::fill("随机数生成失败: {}", {buf}));
    }
    pos += n;
  }
  return out;
}

std::string uuid_v4() {
  std::array<unsigned char, 16> b{};
  if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1) {
    // Identifiers must stay unpredictable and unique; random_device draws from the kernel here.
    std::random_device device;
    for (auto& v : b)
      v = static_cast<unsigned char>(device() & 0xFF);
  }
  return uuid_v4_text(b);
}

} // namespace quorvella::crypto
