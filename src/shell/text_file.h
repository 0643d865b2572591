#pragma once
// The shell's read of a text file the user picked: bounded in size, so that a wrong pick cannot pull a huge file
// into the page, and decoded as UTF-8 with a leading byte-order mark dropped.
#include <QString>
#include <expected>
#include <string>

namespace quorvella::shell {

inline constexpr qint64 max_text_file_bytes = 8 * 1024 * 1024;

// Malformed UTF-8 sequences become U+FFFD.
std::expected<QString, std::string> read_text_file(const QString& path, qint64 max_bytes = max_text_file_bytes);

} // namespace quorvella::shell
