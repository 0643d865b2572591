/*
 * Tests reading and private writing of text files on real files in temporary folders. Reading must
 * decode UTF-8, refuse a file over the byte bound and name the file in its errors. Writing must
 * leave a file that its owner alone can use, whose contents the reader gives back unchanged.
 */
#include "shell/text_file.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>

namespace quorvella::shell {
namespace {

QString write_file(const std::filesystem::path& path, const std::string& bytes) {
  // Binary mode keeps the bytes as given. The temporary stream closes at the end of this
  // statement, so the file is complete before its path is returned, and an earlier file of that
  // name is replaced.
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
  // The malformed bytes are split into two literals because a hex escape takes as many hex digits
  // as follow, and the b would be read as part of it.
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
  // The letter a takes one byte in UTF-8 and one QString unit, so the decoded size can be compared
  // with the bound in bytes.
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
  // rfind with position 0 tests for a prefix, which leaves the reason after the colon open because
  // it depends on the system.
  EXPECT_EQ(text.error().rfind("failed to read " + missing.toStdString() + ": ", 0), 0u) << text.error();
}

// The file's permission bits in octal, as `ls` and `chmod` name them.
std::string mode_of(const std::filesystem::path& path) {
  std::ostringstream out;
  // The cast is needed because perms is a scoped enum without a stream operator. Owner read and
  // write prints as 600.
  out << std::oct << static_cast<unsigned>(std::filesystem::status(path).permissions());
  return out.str();
}

// The export holds every station's credentials: the file ends up its owner's alone, whether it is new or replaces
// one that others could read.
TEST(WritePrivateTextFile, LeavesTheFileReadableByItsOwnerAlone) {
  testing::TempDir dir;
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::optional<fs::perms> before; // the mode of a file already there
  };
  const Case cases[] = {
      {"a new file", std::nullopt},
      {"over a file every user reads",
       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read},
      {"over a file every user writes", fs::perms::all},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A file name of its own for each case, so that the new-file case really starts without a
    // file.
    const auto path = dir.path() / (std::string(c.name) + ".json");
    if (c.before) {
      write_file(path, "old");
      // Sets the mode explicitly because the one given at creation depends on the umask. The two
      // cases start from 644 and 777, and both must end at 600.
      fs::permissions(path, *c.before);
    }
    const std::string contents = "{\"ciphertext\":\"站点\"}";
    auto written = write_private_text_file(QString::fromStdString(path.string()), contents);
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(mode_of(path), "600");
    EXPECT_EQ(read_text_file(QString::fromStdString(path.string())), QString::fromStdString(contents));
  }
}

TEST(WritePrivateTextFile, NamesTheFileItCannotWriteAndLeavesNothing) {
  testing::TempDir dir;
  // The parent folder does not exist, so the write must fail, and it must not create the folder on
  // the way.
  const auto path = dir.path() / "missing" / "export.json";
  const auto name = QString::fromStdString(path.string());
  auto written = write_private_text_file(name, "{}");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().rfind("failed to write " + path.string() + ": ", 0), 0u) << written.error();
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

} // namespace
} // namespace quorvella::shell
