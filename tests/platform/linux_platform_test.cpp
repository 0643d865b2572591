/*
 * Checks the Linux platform layer against a throwaway folder: the id derived from the machine-id
 * files, the data folder, the autostart entry, Exec quoting, zone offsets and the paths read from
 * the environment. Fixture tests set up files or change `paths` first and then call make(), which
 * hands the current paths to a new platform. Two tests change environment variables, which belong
 * to the whole process, and put them back at their end, so no other thread may be using the
 * environment meanwhile.
 */
#include "platform/linux_platform.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace quorvella::platform {
namespace {

namespace fs = std::filesystem;

// Opens with truncation, so a second call replaces the content; the temporary stream closes at the
// end of its statement, before the platform looks at the file.
void write(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class LinuxPlatformTest : public ::testing::Test {
protected:
  std::unique_ptr<system::Platform> make() { return make_linux_platform(paths); }

  testing::TempDir tmp;
  // Built from tmp, so it must stay declared after it. The two id files are tried in the order
  // given here.
  LinuxPlatformPaths paths{{tmp.path() / "etc-machine-id", tmp.path() / "dbus-machine-id"},
                           tmp.path() / "data",
                           tmp.path() / "config",
                           "/opt/quorvella/bin/quorvella"};
};

// The expected values are HMAC-SHA-256 keyed by the machine id over the program's application id,
// marked as version-4 UUIDs; `systemd-id128 machine-id --app-specific=6f1c2b7e93d44a58b0e25c71d8a94f36`
// gives the same for a machine.
TEST_F(LinuxPlatformTest, MachineIdIsDerivedFromTheFirstUsableFile) {
  struct Case {
    const char* name;
    std::optional<std::string> etc, dbus;
    std::string id;
  };
  // The id tells which file was used: ids ending in 9e come from the 0123… text, those ending in
  // 2c from the fedc… text. The last two rows leave out the newline and expect the same id as the
  // row that has it, so it plays no part in the key.
  const Case cases[] = {
      {"etc", "0123456789abcdef0123456789abcdef\n", std::nullopt, "6f679d1f-213c-4118-88b1-1d5d887ac49e"},
      {"etc wins", "0123456789abcdef0123456789abcdef\n", "fedcba9876543210fedcba9876543210\n",
       "6f679d1f-213c-4118-88b1-1d5d887ac49e"},
      {"dbus fallback", std::nullopt, "fedcba9876543210fedcba9876543210\n", "45fa815b-b5bc-43dc-b686-7afd7e16812c"},
      {"etc uninitialized", "uninitialized\n", "fedcba9876543210fedcba9876543210",
       "45fa815b-b5bc-43dc-b686-7afd7e16812c"},
      {"etc empty", "", "fedcba9876543210fedcba9876543210", "45fa815b-b5bc-43dc-b686-7afd7e16812c"},
  };
  for (const auto& c : cases) {
    // Removing a file that isn't there is no error, so the first round passes; without this, a
    // file from the row before would still be found.
    fs::remove(paths.machine_id_files[0]);
    fs::remove(paths.machine_id_files[1]);
    if (c.etc)
      write(paths.machine_id_files[0], *c.etc);
    if (c.dbus)
      write(paths.machine_id_files[1], *c.dbus);
    auto id = make()->machine_id();
    ASSERT_TRUE(id) << c.name << ": " << id.error();
    EXPECT_EQ(*id, c.id) << c.name;
  }
}

// The first file is present but unusable and the second missing, so the error is the second's.
// Once that one exists with 31 digits, the message changes from the system's text to one about the
// content.
TEST_F(LinuxPlatformTest, MachineIdFailureNamesTheLastFileTried) {
  write(paths.machine_id_files[0], "not hex");
  auto id = make()->machine_id();
  ASSERT_FALSE(id);
  EXPECT_EQ(id.error(), (tmp.path() / "dbus-machine-id").string() + ": No such file or directory (os error 2)");

  write(paths.machine_id_files[1], "0123456789abcdef0123456789abcde"); // 31 digits
  EXPECT_EQ(make()->machine_id().error(), (tmp.path() / "dbus-machine-id").string() + ": 内容不是 32 位十六进制机器码");
}

TEST_F(LinuxPlatformTest, AppDataDirIsUnderTheDataHome) {
  EXPECT_EQ(make()->app_data_dir(), tmp.path() / "data" / "com.quorvella.desktop");
  paths.data_home.clear();
  EXPECT_FALSE(make()->app_data_dir());
}

TEST_F(LinuxPlatformTest, StartAtLoginWritesAndRemovesTheAutostartEntry) {
  const fs::path entry = tmp.path() / "config" / "autostart" / "com.quorvella.desktop.desktop";
  auto platform = make();
  EXPECT_EQ(platform->start_at_login_enabled(), false);

  ASSERT_TRUE(platform->set_start_at_login(true));
  EXPECT_EQ(platform->start_at_login_enabled(), true);
  const std::string content = read(entry);
  EXPECT_TRUE(content.starts_with("[Desktop Entry]\n")) << content;
  EXPECT_NE(content.find("\nType=Application\n"), std::string::npos) << content;
  EXPECT_NE(content.find("\nExec=\"/opt/quorvella/bin/quorvella\"\n"), std::string::npos) << content;
  EXPECT_EQ(fs::status(entry).permissions() & fs::perms::others_write, fs::perms::none);

  ASSERT_TRUE(platform->set_start_at_login(true)); // again: still one whole entry
  EXPECT_EQ(read(entry), content);

  ASSERT_TRUE(platform->set_start_at_login(false));
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_EQ(platform->start_at_login_enabled(), false);
  EXPECT_TRUE(platform->set_start_at_login(false)); // nothing to remove is no failure
}

TEST_F(LinuxPlatformTest, HiddenEntryCountsAsOff) {
  const fs::path entry = tmp.path() / "config" / "autostart" / "com.quorvella.desktop.desktop";
  struct Case {
    std::string content;
    bool enabled;
  };
  // Blanks around the equals sign and a missing last newline are accepted. Hidden counts in the
  // [Desktop Entry] group alone, so the fourth row stays on.
  const Case cases[] = {
      {"[Desktop Entry]\nExec=x\nHidden=true\n", false},
      {"[Desktop Entry]\nHidden = true\nExec=x", false},
      {"[Desktop Entry]\nHidden=false\n", true},
      {"[Desktop Entry]\nExec=x\n[Desktop Action a]\nHidden=true\n", true},
  };
  for (const auto& c : cases) {
    write(entry, c.content);
    EXPECT_EQ(make()->start_at_login_enabled(), c.enabled) << c.content;
  }
}

TEST(DesktopEntryExec, QuotesAndEscapesReservedCharacters) {
  struct Case {
    std::string path, exec;
  };
  // Two layers of escaping: quoting puts a backslash before a double quote, $, ` and \, then the
  // key file's string escaping doubles each backslash. So $ becomes \$ and then \\$, and a lone
  // backslash ends up as four. A newline is touched by the second layer alone and becomes \n; % is
  // doubled because a single one starts a field code.
  const Case cases[] = {
      {"/usr/bin/quorvella", R"("/usr/bin/quorvella")"},
      {"/home/a b/q", R"("/home/a b/q")"},
      {R"(/x/"q"$`\)", R"("/x/\\"q\\"\\$\\`\\\\")"},
      {"/x/100%", R"("/x/100%%")"},
      {"/x/a\nb", R"("/x/a\nb")"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(desktop_entry_exec(c.path), c.exec) << c.path;
}

TEST_F(LinuxPlatformTest, LocalOffsetFollowsTheZoneAndItsDaylightSaving) {
  const char* old = std::getenv("TZ");
  const std::string saved = old != nullptr ? old : "";
  using std::chrono::hours;
  using std::chrono::minutes;
  struct Case {
    const char* zone;
    std::int64_t unix_secs;
    std::chrono::seconds offset;
  };
  const Case cases[] = {
      {"Asia/Shanghai", 1'765'000'000, hours(8)},
      {"America/New_York", 1'736'000'000, hours(-5)}, // January
      {"America/New_York", 1'752'000'000, hours(-4)}, // July, daylight saving
      {"Asia/Kolkata", 1'765'000'000, hours(5) + minutes(30)},
      {"UTC", 1'765'000'000, hours(0)},
  };
  // Made once, before the zone changes, so the offset has to be worked out at the call and not
  // kept from construction.
  const auto platform = make();
  for (const auto& c : cases) {
    ::setenv("TZ", c.zone, 1);
    ::tzset();
    const std::chrono::system_clock::time_point at{std::chrono::seconds(c.unix_secs)};
    // EXPECT and not ASSERT: a failed row must not return before TZ is restored below.
    EXPECT_EQ(platform->local_utc_offset(at), c.offset) << c.zone << " " << c.unix_secs;
  }
  if (old != nullptr)
    ::setenv("TZ", saved.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

TEST(LinuxPlatformEnvironment, XdgFoldersMustBeAbsolute) {
  const char* saved_data = std::getenv("XDG_DATA_HOME");
  const std::string saved = saved_data ? saved_data : "";
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";

  ::setenv("XDG_DATA_HOME", "/srv/data", 1);
  EXPECT_EQ(linux_platform_paths_from_environment().data_home, "/srv/data");
  ::setenv("XDG_DATA_HOME", "relative/data", 1);
  // A relative value is passed over for $HOME/.local/share, which can be checked just when HOME is
  // set.
  if (!home.empty()) {
    EXPECT_EQ(linux_platform_paths_from_environment().data_home, fs::path(home) / ".local/share");
  }
  EXPECT_FALSE(linux_platform_paths_from_environment().executable.empty());

  if (saved_data)
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
}

} // namespace
} // namespace quorvella::platform
