#include "shell/text_file.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace quorvella::shell {
namespace {

QString write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return QString::fromStdString(path.string());
}

TEST(ReadTextFile, DecodesUtf8AndDropsALeadingByteOrderMark) {
  testing::TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    QString text;
  };
  const Case cases[] = {
      {"plain", "{\"app\":\"Quorvella\"}\n", QStringLiteral("{\"app\":\"Quorvella\"}\n")},
      {"empty", "", QString()},
      {"byte-order mark", "\xEF\xBB\xBF{}", QStringLiteral("{}")},
      {"a second mark stays", "\xEF\xBB\xBF\xEF\xBB\xBFx", QStringLiteral("\uFEFFx")},
      {"non-ASCII", "站点", QStringLiteral("站点")},
      {"malformed",
       "a\xFF"
       "b",
       QStringLiteral("a\uFFFDb")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto text = read_text_file(write_file(dir.path() / "f.json", c.bytes));
    ASSERT_TRUE(text) << text.error();
    EXPECT_EQ(*text, c.text);
  }
}

TEST(ReadTextFile, RefusesAFileOverTheBoundAndReadsOneAtIt) {
  testing::TempDir dir;
  const auto at_bound = write_file(dir.path() / "at.json", std::string(max_text_file_bytes, 'a'));
  auto text = read_text_file(at_bound);
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(text->size(), max_text_file_bytes);

  const auto over = write_file(dir.path() / "over.json", std::string(max_text_file_bytes + 1, 'a'));
  EXPECT_EQ(read_text_file(over), std::unexpected("文件 " + over.toStdString() + " 超过 8 MiB，不能读取"));
}

TEST(ReadTextFile, NamesTheFileThatCannotBeRead) {
  testing::TempDir dir;
  const auto missing = QString::fromStdString((dir.path() / "missing.json").string());
  auto text = read_text_file(missing);
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().rfind("failed to read " + missing.toStdString() + ": ", 0), 0u) << text.error();
}

} // namespace
} // namespace quorvella::shell
