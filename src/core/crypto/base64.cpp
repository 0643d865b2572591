#include "core/crypto/base64.h"

#include "core/text/fill.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <openssl/evp.h>

namespace quorvella::crypto {
namespace {

constexpr std::uint8_t kInvalid = 0xFF;
constexpr char kPad = '=';

using Table = std::array<std::uint8_t, 256>;

constexpr Table make_table(char c62, char c63) {
  Table t{};
  for (auto& v : t)
    v = kInvalid;
  for (int i = 0; i < 26; ++i) {
    t[static_cast<unsigned char>('A' + i)] = static_cast<std::uint8_t>(i);
    t[static_cast<unsigned char>('a' + i)] = static_cast<std::uint8_t>(26 + i);
  }
  for (int i = 0; i < 10; ++i)
    t[static_cast<unsigned char>('0' + i)] = static_cast<std::uint8_t>(52 + i);
  t[static_cast<unsigned char>(c62)] = 62;
  t[static_cast<unsigned char>(c63)] = 63;
  return t;
}

constexpr Table kStandard = make_table('+', '/');
constexpr Table kUrlSafe = make_table('-', '_');

enum class Padding { required, forbidden };

std::string invalid_symbol(std::size_t offset, unsigned char byte) {
  return text::fill("Invalid symbol {}, offset {}.", {std::to_string(byte), std::to_string(offset)});
}

// Checks run in a fixed order (a stray final byte, then the full groups left to right, then the last
// group with its padding) so the same input always reports the same fault.
std::expected<std::string, std::string> decode(std::string_view in, const Table& table, Padding padding) {
  const std::size_t rem = in.size() % 4;
  if (rem == 1) {
    const auto last = static_cast<unsigned char>(in.back());
    if (last != kPad && table[last] == kInvalid)
      return std::unexpected(invalid_symbol(in.size() - 1, last));
  }
  // The last group may hold padding, so it is decoded apart even when complete.
  const std::size_t body_end = in.size() - rem - (rem == 0 && !in.empty() ? 4 : 0);
  std::string out;
  out.reserve(in.size() / 4 * 3 + 3);
  for (std::size_t i = 0; i < body_end; i += 4) {
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const auto b = static_cast<unsigned char>(in[i + j]);
      const std::uint8_t v = table[b];
      if (v == kInvalid)
        return std::unexpected(invalid_symbol(i + j, b));
      group = group << 6 | v;
    }
    out.push_back(static_cast<char>(group >> 16));
    out.push_back(static_cast<char>(group >> 8 & 0xFF));
    out.push_back(static_cast<char>(group & 0xFF));
  }

  std::array<std::uint8_t, 4> morsels{};
  std::size_t count = 0;
  std::size_t pads = 0;
  std::size_t first_pad = 0;
  unsigned char last_symbol = 0;
  for (std::size_t k = 0; body_end + k < in.size(); ++k) {
    const auto b = static_cast<unsigned char>(in[body_end + k]);
    if (b == kPad) {
      // Padding may only follow two or three symbols of a group.
      if (k < 2)
        return std::unexpected(invalid_symbol(body_end + k, b));
      if (pads == 0)
        first_pad = k;
      ++pads;
      continue;
    }
    if (pads > 0)
      return std::unexpected(invalid_symbol(body_end + first_pad, kPad));
    const std::uint8_t v = table[b];
    if (v == kInvalid)
      return std::unexpected(invalid_symbol(body_end + k, b));
    last_symbol = b;
    morsels[count++] = v;
  }
  if (!in.empty() && count < 2)
    return std::unexpected(text::fill("Invalid input length: {}", {std::to_string(body_end + count)}));
  if (padding == Padding::required ? (pads + count) % 4 != 0 : pads > 0)
    return std::unexpected("Invalid padding");

  const std::uint32_t bits = std::uint32_t{morsels[0]} << 26 | std::uint32_t{morsels[1]} << 20 |
                             std::uint32_t{morsels[2]} << 14 | std::uint32_t{morsels[3]} << 8;
  const std::size_t tail_bytes = count * 6 / 8;
  // A last symbol with bits beyond the final byte would decode to the same bytes: not canonical.
  const std::uint32_t unused = tail_bytes == 0 ? ~0u : ~0u >> (tail_bytes * 8);
  if ((bits & unused) != 0)
    return std::unexpected(text::fill("Invalid last symbol {}, offset {}.",
                                      {std::to_string(last_symbol), std::to_string(body_end + count - 1)}));
  for (std::size_t j = 0; j < tail_bytes; ++j)
    out.push_back(static_cast<char>(bits >> (24 - 8 * j) & 0xFF));
  return out;
}

} // namespace

std::string base64_encode(std::string_view bytes) {
  // EVP_EncodeBlock counts in int, so long inputs go in whole groups of 3 bytes at a time.
  constexpr std::size_t kChunk = 3 * (1u << 20);
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  std::size_t written = 0;
  for (std::size_t pos = 0; pos < bytes.size(); pos += kChunk) {
    const std::size_t n = std::min(kChunk, bytes.size() - pos);
    written += static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                                                        reinterpret_cast<const unsigned char*>(bytes.data() + pos),
                                                        static_cast<int>(n)));
  }
  return out;
}

std::expected<std::string, std::string> base64_decode_strict(std::string_view text) {
  return decode(text, kStandard, Padding::required);
}

std::expected<std::string, std::string> base64url_decode_nopad(std::string_view text) {
  return decode(text, kUrlSafe, Padding::forbidden);
}

} // namespace quorvella::crypto
