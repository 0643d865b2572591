#pragma once
// The shell's read and write of a text file the user picked. The read is bounded in size, so that a wrong pick cannot
// pull a huge file into the page, and decoded as UTF-8 with a leading byte-order mark dropped. The write is private.
#include <QString>
#include <expected>
#include <string>
#include <string_view>

namespace quorvella::shell {

inline constexpr qint64 max_text_file_bytes = 8 * 1024 * 1024;

// Malformed UTF-8 sequences become U+FFFD.
std::expected<QString, std::string> read_text_file(const QString& path, qint64 max_bytes = max_text_file_bytes);

// Replaces the file's contents whole or leaves it as it was, and leaves it readable by its owner alone (0600), a file
// that was there before too: what the pages write (the configuration's export) holds every station's credentials.
std::expected<void, std::string> write_private_text_file(const QString& path, std::string_view contents);

} // namespace quorvella::shell
