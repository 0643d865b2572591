#include "shell/text_file.h"

#include "core/text/fill.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace quorvella::shell {

std::expected<QString, std::string> read_text_file(const QString& path, qint64 max_bytes) {
  QFile file(path);
  const auto failure = [&] {
    return std::unexpected(text::fill("failed to read {}: {}", {path.toStdString(), file.errorString().toStdString()}));
  };
  if (!file.open(QIODevice::ReadOnly))
    return failure();
  // One byte past the bound tells an oversized file apart without reading it whole, also when its size is unknown.
  const QByteArray bytes = file.read(max_bytes + 1);
  if (file.error() != QFileDevice::NoError)
    return failure();
  if (bytes.size() > max_bytes)
    return std::unexpected(
        text::fill("文件 {} 超过 {} MiB，不能读取", {path.toStdString(), std::to_string(max_bytes / (1024 * 1024))}));
  // The decoder's default flags drop an initial byte-order mark and replace malformed sequences.
  QStringDecoder decode(QStringDecoder::Utf8);
  return QString(decode(bytes));
}

std::expected<void, std::string> write_private_text_file(const QString& path, std::string_view contents) {
  QSaveFile file(path);
  const auto size = static_cast<qint64>(contents.size());
  // Once open, the permissions are those of the new file that the commit renames into place; without this it would
  // take an existing file's mode, or 0666 less the umask.
  if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      file.write(contents.data(), size) != size || !file.commit())
    return std::unexpected(
        text::fill("failed to write {}: {}", {path.toStdString(), file.errorString().toStdString()}));
  return {};
}

} // namespace quorvella::shell
