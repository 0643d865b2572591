/*
 * Checks how the 16-byte salt file beside the store is made, read and protected, and how it
 * becomes a key together with the machine identifier. The encrypting side may create the salt,
 * while the decrypting side reports that there is no key. The tests use a real folder through a
 * file system that can be told to fail, then look at the disk directly to see what was left. A
 * salt that exists is kept in every case, because another salt gives another key and stored
 * credentials could no longer be read.
 */
#include "core/store/credential_key.h"
#include "support/fake_platform.h"
#include "support/faulty_file_system.h"
#include "support/fixed_clock.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace quorvella::store {
namespace {

namespace fs = std::filesystem;
using testing::FileOp;

class CredentialKeyTest : public ::testing::Test {
protected:
  fs::path salt_path() const { return dir / ".quorvella.salt"; }
  // The folder must exist before this is called, since a stream does not create it.
  void write_salt(const std::string& bytes) { std::ofstream(salt_path(), std::ios::binary) << bytes; }

  testing::TempDir tmp;
  // A subfolder that does not exist yet, so that a test can tell whether the code under test
  // created it.
  fs::path dir = tmp.path() / "store";
  testing::FaultyFileSystem files;
  testing::FakePlatform platform;
  testing::FixedClock clock;
  CredentialKeyCache credential_keys;
  StoreContext context{files, platform, clock, credential_keys};
};

// The first call has to make both the folder and the salt. Only the owner may read or write the
// file, and the second call must give the same key instead of a new salt.
TEST_F(CredentialKeyTest, FirstSaveCreatesOneSaltAndLaterOnesReuseIt) {
  auto first = credential_key_for_encrypt(context, dir);
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(fs::file_size(salt_path()), 16u);
  EXPECT_EQ(fs::status(salt_path()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(credential_key_for_encrypt(context, dir), first);
  auto for_load = credential_key_for_decrypt(context, dir);
  // There are two layers: the outer one tells of an error, the inner one whether there is a key.
  ASSERT_TRUE(for_load && *for_load);
  EXPECT_EQ(**for_load, *first);
  // Nothing but the salt is left behind in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// Having no salt is not an error but an empty result. The machine identifier is not read in that
// case, so a platform that cannot supply one does no harm here.
TEST_F(CredentialKeyTest, DecryptSideNeverCreatesASalt) {
  auto key = credential_key_for_decrypt(context, dir);
  ASSERT_TRUE(key);
  EXPECT_FALSE(key->has_value());
  EXPECT_EQ(platform.machine_id_reads(), 0);
  EXPECT_FALSE(fs::exists(salt_path()));
}

// The identifier is checked before the disk is touched, so a failure leaves not even the folder.
// The blank case includes U+3000, the ideographic space, which has to count as white space.
TEST_F(CredentialKeyTest, MachineIdFailuresComeFirstAndCreateNothing) {
  struct Case {
    std::expected<std::string, std::string> id;
    std::string error;
  };
  const Case cases[] = {
      {std::unexpected("No such file or directory (os error 2)"),
       "读取机器码失败: No such file or directory (os error 2)"},
      {std::string(" \t\u3000"), "机器码为空，无法派生加密密钥。"},
  };
  for (const auto& c : cases) {
    platform.set_machine_id(c.id);
    auto key = credential_key_for_encrypt(context, dir);
    ASSERT_FALSE(key);
    EXPECT_EQ(key.error(), c.error);
    EXPECT_FALSE(fs::exists(dir));
  }
}

TEST_F(CredentialKeyTest, MachineIdIsTrimmedBeforeDerivation) {
  auto plain = credential_key_for_encrypt(context, dir);
  platform.set_machine_id(std::string(" 4f9a1c2e-7b3d-4e8f-a6c5-0d1e2f3a4b5c\n"));
  EXPECT_EQ(credential_key_for_encrypt(context, dir), plain);
}

TEST_F(CredentialKeyTest, DamagedSaltIsNeverReplaced) {
  fs::create_directories(dir);
  // One byte short of the 16 expected. Both sides must report the same text and leave the file as
  // it was.
  write_salt(std::string(15, 'x'));
  const std::string size_text =
      "盐文件 `" + salt_path().string() + "` 已损坏（期望 16 字节，实际 15 字节），无法继续使用。";
  EXPECT_EQ(credential_key_for_encrypt(context, dir).error(), size_text);
  EXPECT_EQ(credential_key_for_decrypt(context, dir).error(), size_text);
  EXPECT_EQ(fs::file_size(salt_path()), 15u);
}

TEST_F(CredentialKeyTest, SaltThatCannotBeCheckedOrReadIsAnError) {
  // A failed check must not be taken for an absent file, or a new salt could be made while the old
  // one is there.
  files.fail_path(FileOp::exists, salt_path());
  EXPECT_EQ(credential_key_for_encrypt(context, dir).error(), "读取盐文件失败: Permission denied (os error 13)");
  EXPECT_FALSE(fs::exists(salt_path()));
  files.clear_faults();

  fs::create_directories(dir);
  write_salt(std::string(16, 's'));
  files.fail_path(FileOp::read_file, salt_path(), EIO);
  EXPECT_EQ(credential_key_for_decrypt(context, dir).error(), "读取盐文件失败: Input/output error (os error 5)");
  EXPECT_EQ(fs::file_size(salt_path()), 16u);
}

TEST_F(CredentialKeyTest, FailedCreationLeavesNoSaltAndNoTemporaryFile) {
  struct Case {
    FileOp op;
    std::string error;
  };
  const Case cases[] = {
      {FileOp::create_private_directory, "创建盐目录失败: Input/output error (os error 5)"},
      {FileOp::write_file, "保存盐文件失败: Input/output error (os error 5)"},
      {FileOp::rename_no_replace, "保存盐文件失败: Input/output error (os error 5)"},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir);
    // Every case gets a new file system so that its calls are counted from the start and the first
    // one of the chosen kind fails. The folder is removed as well, which makes its creation
    // necessary again.
    testing::FaultyFileSystem fresh;
    fresh.fail_call(c.op, 1);
    StoreContext ctx{fresh, platform, clock, credential_keys};
    auto key = credential_key_for_encrypt(ctx, dir);
    ASSERT_FALSE(key);
    EXPECT_EQ(key.error(), c.error);
    EXPECT_FALSE(fs::exists(salt_path()));
    // If making the folder fails there is none; if a later step fails the folder may remain, but
    // without a temporary file in it.
    EXPECT_TRUE(!fs::exists(dir) || fs::is_empty(dir));
  }
}

// Another save (or another copy of the program) that published a salt first wins; ours is dropped.
TEST_F(CredentialKeyTest, SaltPublishedMeanwhileIsUsedNotOverwritten) {
  fs::create_directories(dir);
  class Racing final : public testing::FaultyFileSystem {
  public:
    explicit Racing(fs::path salt) : salt_(std::move(salt)) {}
    std::expected<void, system::FileError> rename_no_replace(const fs::path& from, const fs::path& to) override {
      // The rival's salt appears after the code has found none and just before its own is put in
      // place. The real rename then meets an existing file and must refuse to replace it.
      std::ofstream(salt_, std::ios::binary) << std::string(16, 'w');
      return FaultyFileSystem::rename_no_replace(from, to);
    }

  private:
    fs::path salt_;
  } racing(salt_path());
  auto salt = load_or_create_salt(racing, dir);
  ASSERT_TRUE(salt) << salt.error();
  Salt theirs{};
  theirs.fill('w');
  EXPECT_EQ(*salt, theirs);
  // One entry means that the temporary file with our own salt was removed after the lost race.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

} // namespace
} // namespace quorvella::store
