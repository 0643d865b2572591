/*
 * Checks how the login fields of a station list are enciphered and deciphered in place, with a key
 * that depends on the platform's machine id and on a salt file in the given folder. The usual path
 * is to encrypt a list, alter the list, the salt or the fake platform, then decrypt and look at
 * the outcome. The context works on the fixture's own platform object, so a machine id set between
 * two calls takes effect at the second.
 */
#include "core/store/credential_text.h"
#include "core/store/credentials.h"
#include "support/fake_platform.h"
#include "support/faulty_file_system.h"
#include "support/fixed_clock.h"
#include "support/store_document.h"
#include "support/temp_dir.h"

#include <functional>
#include <gtest/gtest.h>

namespace quorvella::store {
namespace {

namespace fs = std::filesystem;
using Kind = CredentialError::Kind;

class CredentialsTest : public ::testing::Test {
protected:
  testing::TempDir tmp;
  fs::path dir = tmp.path();
  testing::FaultyFileSystem files;
  testing::FakePlatform platform;
  testing::FixedClock clock;
  CredentialKeyCache credential_keys;
  // Declared last because members are initialised in declaration order and this one is built from
  // four of those above; dir needs tmp before it for the same reason.
  StoreContext context{files, platform, clock, credential_keys};
};

TEST_F(CredentialsTest, EnciphersTheFourFieldsAndNothingElse) {
  std::vector<Station> stations = {testing::sample_station("a"), testing::sample_station("b")};
  stations[1].newApiUser.clear();
  // Both calls change the list in place, so the expected values are copied first.
  const auto plain = stations;
  ASSERT_TRUE(encrypt_station_credentials(stations, context, dir));
  for (std::size_t i = 0; i < stations.size(); ++i) {
    EXPECT_TRUE(is_enciphered_credential(stations[i].cookie));
    EXPECT_TRUE(is_enciphered_credential(stations[i].loginUsername));
    EXPECT_TRUE(is_enciphered_credential(stations[i].loginPassword));
    EXPECT_EQ(stations[i].name, plain[i].name);
    EXPECT_EQ(stations[i].baseUrl, plain[i].baseUrl);
  }
  EXPECT_TRUE(is_enciphered_credential(stations[0].newApiUser));
  EXPECT_EQ(stations[1].newApiUser, ""); // empty stays empty

  ASSERT_TRUE(decrypt_station_credentials(stations, context, dir));
  for (std::size_t i = 0; i < stations.size(); ++i) {
    EXPECT_EQ(stations[i].cookie, plain[i].cookie);
    EXPECT_EQ(stations[i].newApiUser, plain[i].newApiUser);
    EXPECT_EQ(stations[i].loginUsername, plain[i].loginUsername);
    EXPECT_EQ(stations[i].loginPassword, plain[i].loginPassword);
  }
}

TEST_F(CredentialsTest, KeyIsDerivedOncePerListNotPerField) {
  std::vector<Station> stations(5, testing::sample_station("a"));
  ASSERT_TRUE(encrypt_station_credentials(stations, context, dir));
  // Five stations with four fields each would read the id twenty times if the key were made per
  // field. The counter runs on across calls, so the decrypt below adds exactly one read.
  EXPECT_EQ(platform.machine_id_reads(), 1);
  ASSERT_TRUE(decrypt_station_credentials(stations, context, dir));
  EXPECT_EQ(platform.machine_id_reads(), 2);
}

TEST_F(CredentialsTest, EmptyListStillNeedsTheMachineIdAndCreatesTheSalt) {
  std::vector<Station> none;
  ASSERT_TRUE(encrypt_station_credentials(none, context, dir));
  EXPECT_TRUE(fs::exists(dir / ".quorvella.salt"));

  // The first folder already has its salt, so the failing call gets a new one to show that no salt
  // is left behind when the machine id cannot be read.
  testing::TempDir other;
  platform.set_machine_id(std::unexpected("gone"));
  auto failed = encrypt_station_credentials(none, context, other.path());
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "读取机器码失败: gone");
  EXPECT_FALSE(fs::exists(other.path() / ".quorvella.salt"));
}

TEST_F(CredentialsTest, PlainListsAreReadWithoutAnyKeyMaterial) {
  std::vector<Station> stations = {testing::sample_station("a")};
  // The prefix is matched with its case: this lower-case text counts as plain and comes back
  // unchanged, while "ENC:v2:" in the failure table below counts as ciphertext.
  stations[0].cookie = "enc:v2:not-really";
  platform.set_machine_id(std::unexpected("must not be read"));
  ASSERT_TRUE(decrypt_station_credentials(stations, context, dir));
  EXPECT_EQ(platform.machine_id_reads(), 0);
  EXPECT_FALSE(fs::exists(dir / ".quorvella.salt"));
  EXPECT_EQ(stations[0].cookie, "enc:v2:not-really");
}

TEST_F(CredentialsTest, DecipherFailuresByKind) {
  const auto salt = dir / ".quorvella.salt";

  struct Case {
    const char* name;
    std::function<void(std::vector<Station>&)> change;
    Kind kind;
    std::string detail;
  };
  const Case cases[] = {
      {"other machine", [&](auto&) { platform.set_machine_id(std::string("another-machine")); },
       Kind::FingerprintMismatch, ""},
      {"machine id unreadable", [&](auto&) { platform.set_machine_id(std::unexpected("gone")); },
       Kind::KeyMaterialUnavailable, "读取机器码失败: gone"},
      {"no salt", [&](auto&) { fs::remove(salt); }, Kind::MissingKeyMaterial, ""},
      {"short salt", [&](auto&) { fs::resize_file(salt, 15); }, Kind::KeyMaterialUnavailable,
       "盐文件 `" + salt.string() + "` 已损坏（期望 16 字节，实际 15 字节），无法继续使用。"},
      {"other salt",
       [&](auto&) {
         // Encrypting an empty list still creates a salt, so this leaves a whole salt file that
         // does not fit the ciphertext; the kind is the same as for another machine.
         std::vector<Station> none;
         fs::remove(salt);
         ASSERT_TRUE(encrypt_station_credentials(none, context, dir));
       },
       Kind::FingerprintMismatch, ""},
      // The second station's password is the first failure met in station and field order.
      {"damaged later field", [&](auto& s) { s[1].loginPassword = "ENC:v2:"; }, Kind::DamagedCiphertext,
       "密文长度不足，无法提取 nonce 与 tag"},
  };
  for (const auto& c : cases) {
    // An unreadable machine id or a 15-byte salt from the previous case would otherwise carry over
    // into the encrypt call below.
    platform = testing::FakePlatform();
    fs::remove(salt);
    std::vector<Station> stations = {testing::sample_station("a"), testing::sample_station("b")};
    ASSERT_TRUE(encrypt_station_credentials(stations, context, dir));
    c.change(stations);
    auto got = decrypt_station_credentials(stations, context, dir);
    ASSERT_FALSE(got) << c.name;
    EXPECT_EQ(got.error().kind, c.kind) << c.name;
    EXPECT_EQ(got.error().detail, c.detail) << c.name;
  }
}

} // namespace
} // namespace quorvella::store
