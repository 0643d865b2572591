#pragma once
// Randomness from the operating system's secure generator (through OpenSSL).
#include <cstddef>
#include <expected>
#include <string>

namespace quorvella::crypto {

// `count` bytes from the secure generator, or the generator's failure text.
std::expected<std::string, std::string> random_bytes(std::size_t count);

// A new version-4 UUID, lower-case and hyphenated (36 characters).
std::string uuid_v4();

} // namespace quorvella::crypto
