/*
 * Runs the real file system object on temporary folders and checks what the system then holds:
 * permission bits, bytes, names and error codes. New folders come out 0700 and files 0600, and a
 * truncating write or a request for a private folder also corrects the bits of what was already
 * there. Exclusive creation refuses a taken name with EEXIST and leaves its content alone. Tests
 * get the object from real_file_system() and are kept apart by a TempDir of their own.
 */
#include "core/system/file_system.h"
#include "platform/platform_factory.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace quorvella::platform {
namespace {

namespace fs = std::filesystem;

// Permission bits without the file type. A failed stat leaves the zeroed struct, so the result is
// 0, which matches none of the expected modes.
unsigned mode_of(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

TEST(PosixFileSystem, FoldersAre0700AndFiles0600WhateverTheUmask) {
  testing::TempDir tmp;
  auto& files = real_file_system();
  const fs::path dir = tmp.path() / "a" / "b";
  ASSERT_TRUE(files.create_directories(dir));
  ASSERT_TRUE(files.create_directories(dir)); // already there
  EXPECT_EQ(mode_of(tmp.path() / "a"), 0700u);
  EXPECT_EQ(mode_of(dir), 0700u);

  const fs::path file = dir / "f";
  ASSERT_TRUE(files.write_file(file, "one", system::CreateMode::truncate));
  EXPECT_EQ(mode_of(file), 0600u);
  ::chmod(file.c_str(), 0644);
  // The mode given to open() counts just when a file is created, so an existing 0644 file has to
  // be narrowed by a step of its own.
  ASSERT_TRUE(files.write_file(file, "two", system::CreateMode::truncate));
  EXPECT_EQ(mode_of(file), 0600u);
  EXPECT_EQ(files.read_file(file), "two");
}

// The store's folder is 0700 whoever made it and under any umask; a folder above it that was there is
// left as it is.
TEST(PosixFileSystem, PrivateFolderIsMadeOrNarrowedTo0700WhateverTheUmask) {
  testing::TempDir tmp;
  ::chmod(tmp.path().c_str(), 0755);
  // The umask belongs to the whole process, and an ASSERT may return from inside the loops; the
  // destructor restores it on that way out too. Setting 0 is how the old value is learned, as
  // umask() returns it just when setting a new one.
  struct UmaskRestorer {
    mode_t saved = ::umask(0);
    ~UmaskRestorer() { ::umask(saved); }
  } restorer;
  auto& files = real_file_system();
  // 0277 also takes the owner's write bit: mkdir with 0700 alone would give 0500, and an ordinary
  // user could not then make "data" inside "new". The folder names are the masks in decimal, 0277
  // giving "191".
  for (const mode_t mask : {0000, 0022, 0077, 0277}) {
    ::umask(mask);
    const fs::path base = tmp.path() / std::to_string(mask);
    const fs::path fresh = base / "new" / "data";
    ASSERT_TRUE(files.create_private_directory(fresh)) << mask;
    EXPECT_EQ(mode_of(base / "new"), 0700u) << mask;
    EXPECT_EQ(mode_of(fresh), 0700u) << mask;
    ASSERT_TRUE(files.create_private_directory(fresh)) << mask; // already there
    EXPECT_EQ(mode_of(fresh), 0700u) << mask;

    for (const mode_t existing : {0755, 0777, 0711, 0500}) {
      const fs::path old = base / std::to_string(existing);
      ASSERT_EQ(::mkdir(old.c_str(), 0700), 0);
      // chmod is not filtered by the umask as mkdir's mode is, so the folder has exactly the mode
      // under test. 0500 shows that a missing owner bit is added, not just that other bits are
      // removed.
      ASSERT_EQ(::chmod(old.c_str(), existing), 0);
      ASSERT_TRUE(files.create_private_directory(old)) << mask << " " << existing;
      EXPECT_EQ(mode_of(old), 0700u) << mask << " " << existing;
    }
  }
  EXPECT_EQ(mode_of(tmp.path()), 0755u);
}

TEST(PosixFileSystem, ExclusiveWriteNeverTouchesAnExistingFile) {
  testing::TempDir tmp;
  auto& files = real_file_system();
  const fs::path file = tmp.path() / "salt";
  ASSERT_TRUE(files.write_file(file, "first", system::CreateMode::exclusive));
  auto again = files.write_file(file, "second", system::CreateMode::exclusive);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().code, EEXIST);
  EXPECT_EQ(files.read_file(file), "first");
}

TEST(PosixFileSystem, CopiesArePrivateSyncedAndMayBeExclusive) {
  testing::TempDir tmp;
  auto& files = real_file_system();
  const fs::path from = tmp.path() / "store";
  std::string big(300000, 'x');
  // One odd byte far inside the text: a block lost or repeated before it would shift it.
  big[123457] = 'y';
  ASSERT_TRUE(files.write_file(from, big, system::CreateMode::truncate));
  ::chmod(from.c_str(), 0644);
  // The source is 0644 by now and the copy must still be 0600, so the mode is not taken over from
  // the source.
  ASSERT_TRUE(files.copy_file(from, tmp.path() / "copy", system::CreateMode::exclusive));
  EXPECT_EQ(files.read_file(tmp.path() / "copy"), big);
  EXPECT_EQ(mode_of(tmp.path() / "copy"), 0600u);
  EXPECT_EQ(files.copy_file(from, tmp.path() / "copy", system::CreateMode::exclusive).error().code, EEXIST);
  ASSERT_TRUE(files.write_file(from, "short", system::CreateMode::truncate));
  // Five bytes over 300000: a tail of x would remain if the target were not cut.
  ASSERT_TRUE(files.copy_file(from, tmp.path() / "copy", system::CreateMode::truncate));
  EXPECT_EQ(files.read_file(tmp.path() / "copy"), "short");
  EXPECT_EQ(files.copy_file(tmp.path() / "none", tmp.path() / "other", system::CreateMode::exclusive).error().code,
            ENOENT);
  EXPECT_EQ(files.exists(tmp.path() / "other"), false);
}

// A copy that fails after its target was made (a full disk, a folder given as the file) leaves no part of it.
TEST(PosixFileSystem, AFailedCopyLeavesNothingBehind) {
  testing::TempDir tmp;
  auto& files = real_file_system();
  const fs::path file = tmp.path() / "store";
  ASSERT_TRUE(files.write_file(file, std::string(200000, 'x'), system::CreateMode::truncate));
  const fs::path folder = tmp.path() / "folder";
  fs::create_directory(folder);
  // Opening a folder for reading succeeds on Linux and the first read fails with EISDIR; the
  // 200000-byte file passes the 4096-byte limit in mid-copy and gives EFBIG.
  const struct {
    const char* name;
    fs::path from;
    rlim_t size_limit;
    int code;
  } cases[] = {
      {"from a folder", folder, RLIM_INFINITY, EISDIR},
      {"past the space left", file, 4096, EFBIG},
  };
  for (const auto& c : cases) {
    for (const auto mode : {system::CreateMode::exclusive, system::CreateMode::truncate}) {
      // The same target name serves all four runs, so a leftover would also turn a later exclusive
      // copy's error into EEXIST.
      const fs::path to = tmp.path() / "copy";
      std::expected<void, system::FileError> copied;
      {
        testing::FileSizeLimit limit(c.size_limit);
        copied = files.copy_file(c.from, to, mode);
      }
      ASSERT_FALSE(copied) << c.name;
      EXPECT_EQ(copied.error().code, c.code) << c.name;
      EXPECT_EQ(files.exists(to), false) << c.name;
    }
  }
}

TEST(PosixFileSystem, LinksGiveASecondNameThatOutlivesTheFirst) {
  testing::TempDir tmp;
  auto& files = real_file_system();
  const fs::path from = tmp.path() / "store";
  ASSERT_TRUE(files.write_file(from, "old", system::CreateMode::truncate));
  // A hard link: both names lead to one inode. Linking onto a taken name is refused, whereas
  // rename() below replaces the name it is given.
  ASSERT_TRUE(files.link_file(from, tmp.path() / "backup"));
  EXPECT_EQ(files.link_file(from, tmp.path() / "backup").error().code, EEXIST);
  EXPECT_EQ(files.link_file(tmp.path() / "none", tmp.path() / "other").error().code, ENOENT);
  // The store is replaced by a rename: the second name keeps the old bytes.
  ASSERT_TRUE(files.write_file(tmp.path() / "new", "new", system::CreateMode::exclusive));
  ASSERT_TRUE(files.rename(tmp.path() / "new", from));
  EXPECT_EQ(files.read_file(from), "new");
  EXPECT_EQ(files.read_file(tmp.path() / "backup"), "old");
  EXPECT_EQ(mode_of(tmp.path() / "backup"), 0600u);
}

TEST(PosixFileSystem, FilesWrittenInPiecesArePrivateAndMayBeExclusive) {
  testing::TempDir tmp;
  auto& files = real_file_system();
  const fs::path file = tmp.path() / "store";
  {
    auto writer = files.open_for_writing(file, system::CreateMode::exclusive);
    ASSERT_TRUE(writer);
    ASSERT_TRUE((*writer)->write("one "));
    // An empty piece succeeds and adds nothing; the writer stays usable for the next one.
    ASSERT_TRUE((*writer)->write(""));
    ASSERT_TRUE((*writer)->write("two"));
    ASSERT_TRUE((*writer)->sync_and_close());
  }
  EXPECT_EQ(files.read_file(file), "one two");
  EXPECT_EQ(mode_of(file), 0600u);
  EXPECT_EQ(files.open_for_writing(file, system::CreateMode::exclusive).error().code, EEXIST);
  EXPECT_EQ(files.read_file(file), "one two");

  ::chmod(file.c_str(), 0644);
  {
    // The file holds seven bytes at this point; "new" must be all that is left, and the 0644 set
    // above must be 0600 again.
    auto writer = files.open_for_writing(file, system::CreateMode::truncate);
    ASSERT_TRUE(writer);
    ASSERT_TRUE((*writer)->write("new"));
    ASSERT_TRUE((*writer)->sync_and_close());
  }
  EXPECT_EQ(files.read_file(file), "new");
  EXPECT_EQ(mode_of(file), 0600u);
  EXPECT_EQ(files.open_for_writing(tmp.path() / "none" / "f", system::CreateMode::exclusive).error().code, ENOENT);
}

TEST(PosixFileSystem, ErrorsCarryTheSystemText) {
  testing::TempDir tmp;
  auto& files = real_file_system();
  // Absence is an ordinary answer for exists(), while read_file() and remove() report it as
  // ENOENT.
  EXPECT_EQ(files.exists(tmp.path() / "none"), false);
  EXPECT_EQ(files.exists(tmp.path()), true);
  auto missing = files.read_file(tmp.path() / "none");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, ENOENT);
  EXPECT_EQ(missing.error().message, "No such file or directory (os error 2)");
  EXPECT_EQ(files.remove(tmp.path() / "none").error().code, ENOENT);

  ASSERT_TRUE(files.write_file(tmp.path() / "file", "x", system::CreateMode::truncate));
  EXPECT_EQ(files.create_directories(tmp.path() / "file" / "sub").error().code, ENOTDIR);

  ASSERT_TRUE(files.rename(tmp.path() / "file", tmp.path() / "moved"));
  EXPECT_EQ(files.read_file(tmp.path() / "moved"), "x");
  EXPECT_TRUE(files.sync_directory(tmp.path()));

  ASSERT_TRUE(files.write_file(tmp.path() / "other", "y", system::CreateMode::truncate));
  // Unlike rename(), this one fails on a taken name and leaves both files in place, so the next
  // call can still move "other".
  EXPECT_EQ(files.rename_no_replace(tmp.path() / "other", tmp.path() / "moved").error().code, EEXIST);
  EXPECT_EQ(files.read_file(tmp.path() / "moved"), "x");
  ASSERT_TRUE(files.rename_no_replace(tmp.path() / "other", tmp.path() / "fresh"));
  EXPECT_EQ(files.exists(tmp.path() / "other"), false);
  EXPECT_EQ(files.read_file(tmp.path() / "fresh"), "y");
}

} // namespace
} // namespace quorvella::platform
