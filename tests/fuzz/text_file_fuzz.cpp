// The import's read of the file the user picked: the first byte sets the size bound (0 to 255 bytes), the
// rest is the file. A file within the bound reads as text whose reply to the page is JSON holding that text; one
// over it is refused with the bound's message. Each input is written to a file under TMPDIR first.
#include "core/json/value.h"
#include "fuzz_input.h"
#include "shell/text_file.h"

#include <QStringDecoder>
#include <QTemporaryDir>
#include <fstream>

using quorvella::fuzz::expect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const QTemporaryDir dir;
  if (size == 0)
    return 0;
  const qint64 bound = data[0];
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const QString path = dir.filePath(QStringLiteral("picked.json"));
  std::ofstream(path.toStdString(), std::ios::binary | std::ios::trunc) << bytes;

  auto text = quorvella::shell::read_text_file(path, bound);
  if (static_cast<qint64>(bytes.size()) > bound) {
    expect(!text && text.error().find("超过") != std::string::npos, "a file over the bound is refused as such");
    return 0;
  }
  expect(text.has_value(), "a file within the bound reads");
  // The reply's way: UTF-8 in a JSON string, which the page reads back whole (a byte-order mark included).
  const std::string utf8 = text->toStdString();
  auto reply = quorvella::json::parse_value(quorvella::json::to_json(quorvella::json::Value(utf8)));
  expect(reply && reply->if_string() && *reply->if_string() == utf8, "the page's reply is JSON holding the text");
  QStringDecoder decode(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
  expect(QString(decode(QByteArray::fromStdString(*reply->if_string()))) == *text, "the page reads the text unchanged");
  return 0;
}
