#include "shell/single_instance.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvella::shell {
namespace {

using namespace std::chrono_literals;
using Claim = std::expected<SingleInstance::Role, std::string>;

// A start's claim: the first try at the lock, then the decision. What the start says goes to `err`; without one
// it is expected to say nothing.
Claim start_claim(const QString& folder, std::unique_ptr<SingleInstance>& primary,
                  std::function<bool()> on_second_start,
                  std::chrono::milliseconds patience = SingleInstance::default_patience, std::ostream* err = nullptr) {
  auto first = SingleInstance::try_lock(folder);
  if (!first)
    return std::unexpected(first.error());
  std::ostringstream said;
  auto claim =
      SingleInstance::claim(std::move(*first), primary, std::move(on_second_start), err ? *err : said, patience);
  if (!said.str().empty())
    ADD_FAILURE() << "the start said: " << said.str();
  return claim;
}

// A later start of the program, in a thread of its own; this thread serves the running one meanwhile.
struct LaterStart {
  std::unique_ptr<SingleInstance> instance;
  std::promise<Claim> promise;
  std::future<Claim> claim = promise.get_future();
  std::unique_ptr<QThread> thread;

  LaterStart(const QString& folder, std::chrono::milliseconds patience)
      : thread(QThread::create([this, folder, patience] {
          promise.set_value(start_claim(
              folder, instance, [] { return true; }, patience));
        })) {
    thread->start();
  }
  ~LaterStart() { thread->wait(); }

  // Runs the running one's events until the later start has decided, at most `limit`, and then its claim.
  Claim decided(std::chrono::milliseconds limit = 30s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (claim.wait_for(10ms) != std::future_status::ready && std::chrono::steady_clock::now() < deadline)
      QCoreApplication::processEvents();
    return claim.get();
  }
};

class SingleInstanceTest : public ::testing::Test {
protected:
  int argc = 1;
  char name[5] = "test";
  char* argv[1] = {name};
  QCoreApplication app{argc, argv};
  testing::TempDir dir;
  QString folder = QString::fromStdString((dir.path() / "data").string());
};

TEST_F(SingleInstanceTest, ALaterStartHandsOverToTheRunningOneThatAnswers) {
  std::unique_ptr<SingleInstance> running;
  int shown = 0;
  ASSERT_EQ(start_claim(folder, running, [&] { return ++shown, true; }), Claim(SingleInstance::Role::primary));

  LaterStart later(folder, 5s);
  EXPECT_EQ(later.decided(), Claim(SingleInstance::Role::handed_over));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(later.instance, nullptr);
}

TEST_F(SingleInstanceTest, ALaterStartRunsInThePlaceOfOneThatIsEnding) {
  std::unique_ptr<SingleInstance> running;
  int asked = 0;
  ASSERT_TRUE(start_claim(folder, running, [&] { return ++asked, false; }));

  // The running one is asked, says nothing (it is ending) and then ends, freeing the lock.
  LaterStart later(folder, 20s);
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (asked == 0 && std::chrono::steady_clock::now() < deadline)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_GE(asked, 1);
  running.reset();
  EXPECT_EQ(later.decided(), Claim(SingleInstance::Role::primary));
  EXPECT_NE(later.instance, nullptr);
}

TEST_F(SingleInstanceTest, ALaterStartGivesUpOnOneThatHoldsTheLockAndNeverAnswers) {
  std::unique_ptr<SingleInstance> running;
  ASSERT_TRUE(start_claim(folder, running, [] { return true; }));

  // This thread serves no events: the running one takes the request and never answers.
  std::unique_ptr<SingleInstance> later;
  EXPECT_EQ(start_claim(
                folder, later, [] { return true; }, 300ms),
            Claim(std::unexpected(std::string("another instance holds the lock but does not answer"))));
  EXPECT_EQ(later, nullptr);
}

namespace fs = std::filesystem;

// Sets an environment variable (or removes it, for nullopt) for the life of the object.
class ScopedEnv {
public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name))
      old_ = old;
    value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
  const char* name_;
  std::optional<std::string> old_;
};

// The sockets named like the program's in a folder.
std::vector<std::string> sockets_in(const fs::path& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.is_socket() && entry.path().filename().string().starts_with("quorvella-"))
      found.push_back(entry.path().filename().string());
  return found;
}

// The user's own folder in the temporary folder, where the socket goes without a runtime folder.
fs::path own_temporary_folder(const fs::path& tmp) {
  return tmp / ("quorvella-" + std::to_string(::geteuid()));
}

// The socket goes where no other user can make its name first: the user's own runtime folder when it is one, else
// the user's own folder in the temporary folder. Later starts reach it there, and it is gone once the program
// stops listening.
TEST_F(SingleInstanceTest, TheSocketLivesWhereOnlyTheUserCanCreateItAndGoesAtTheEnd) {
  const fs::path runtime = dir.path() / "runtime";
  const fs::path tmp = dir.path() / "tmp";
  fs::create_directory(tmp);
  const ScopedEnv tmpdir("TMPDIR", tmp.string());
  const bool root = ::geteuid() == 0;
  const struct {
    const char* name;
    std::optional<std::string> value; // of XDG_RUNTIME_DIR
    mode_t mode;
    bool other_owner;
    bool used;
  } cases[] = {
      {"private runtime folder", runtime.string(), 0700, false, true},
      {"no runtime folder", std::nullopt, 0700, false, false},
      {"runtime folder others may enter", runtime.string(), 0755, false, false},
      {"runtime folder of another user", runtime.string(), 0700, true, false},
      {"relative runtime folder", "runtime", 0700, false, false},
      {"runtime folder that is missing", (dir.path() / "gone").string(), 0700, false, false},
  };
  for (const auto& c : cases) {
    if (c.other_owner && !root)
      continue; // only the superuser can give a folder away
    fs::remove_all(runtime);
    fs::create_directory(runtime);
    ::chmod(runtime.c_str(), c.mode);
    if (c.other_owner) {
      ASSERT_EQ(::chown(runtime.c_str(), 65534, 65534), 0);
    }
    const ScopedEnv env("XDG_RUNTIME_DIR", c.value);

    std::unique_ptr<SingleInstance> running;
    ASSERT_EQ(start_claim(folder, running, [] { return true; }), Claim(SingleInstance::Role::primary)) << c.name;
    EXPECT_EQ(sockets_in(runtime).size(), c.used ? 1u : 0u) << c.name;
    EXPECT_EQ(sockets_in(own_temporary_folder(tmp)).size(), c.used ? 0u : 1u) << c.name;
    LaterStart later(folder, 5s);
    EXPECT_EQ(later.decided(), Claim(SingleInstance::Role::handed_over)) << c.name;

    running->stop_listening();
    EXPECT_TRUE(sockets_in(runtime).empty()) << c.name;
    EXPECT_TRUE(sockets_in(own_temporary_folder(tmp)).empty()) << c.name;
  }
}

// Another user can make names in the shared temporary folder, and a name derived from the data folder is easy to
// guess: what stands there does not keep the program from starting.
TEST_F(SingleInstanceTest, ANameTakenInTheSharedTemporaryFolderDoesNotStopAStart) {
  const fs::path shared = dir.path() / "tmp";
  const std::string guessed =
      "quorvella-" +
      QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(24).toStdString();
  fs::create_directories(shared / guessed / "held");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown((shared / guessed).c_str(), 65534, 65534), 0);
  }
  const ScopedEnv tmp("TMPDIR", shared.string());
  const ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);

  std::unique_ptr<SingleInstance> running;
  ASSERT_EQ(start_claim(folder, running, [] { return true; }), Claim(SingleInstance::Role::primary));
  LaterStart later(folder, 5s);
  EXPECT_EQ(later.decided(), Claim(SingleInstance::Role::handed_over));
  EXPECT_TRUE(fs::exists(shared / guessed / "held"));
}

// Without a runtime folder the user's own folder in the shared temporary folder holds the socket: made private, or
// taken only when it is the user's own private folder. Another user can make that name first; then the socket goes
// to the data folder, and a start whose socket path is too long there (a long home folder) runs all the same,
// without the hand-over.
TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheSocketHasAShortPrivatePlaceOrTheStartRunsWithoutIt) {
  const fs::path tmp = dir.path() / "tmp";
  const fs::path own = own_temporary_folder(tmp);
  const fs::path short_data = folder.toStdString();
  const fs::path long_data = dir.path() / std::string(200, 'h') / ".local/share/quorvella";
  const ScopedEnv tmpdir("TMPDIR", tmp.string());
  const ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
  const bool root = ::geteuid() == 0;
  enum class Made { missing, private_folder, open_folder, other_users_folder, link_to_private_folder };
  const struct {
    const char* name;
    Made made;
    bool used;
  } cases[] = {
      {"missing", Made::missing, true},
      {"the user's own, private", Made::private_folder, true},
      {"the user's own, open to others", Made::open_folder, false},
      {"another user's", Made::other_users_folder, false},
      {"a link to a private folder", Made::link_to_private_folder, false},
  };
  for (const auto& c : cases) {
    if (c.made == Made::other_users_folder && !root)
      continue; // only the superuser can give a folder away
    fs::remove_all(tmp);
    fs::create_directory(tmp);
    const fs::path target = dir.path() / "elsewhere";
    fs::remove_all(target);
    switch (c.made) {
    case Made::missing:
      break;
    case Made::private_folder:
    case Made::open_folder:
    case Made::other_users_folder:
      fs::create_directory(own);
      ::chmod(own.c_str(), c.made == Made::open_folder ? 0755 : 0700);
      if (c.made == Made::other_users_folder) {
        ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
      }
      break;
    case Made::link_to_private_folder:
      fs::create_directory(target);
      ::chmod(target.c_str(), 0700);
      fs::create_directory_symlink(target, own);
      break;
    }

    for (const fs::path& data : {short_data, long_data}) {
      const QString data_folder = QString::fromStdString(data.string());
      const bool reachable = c.used || data == short_data;
      std::ostringstream said;
      std::unique_ptr<SingleInstance> running;
      ASSERT_EQ(start_claim(
                    data_folder, running, [] { return true; }, SingleInstance::default_patience, &said),
                Claim(SingleInstance::Role::primary))
          << c.name;
      if (c.used) {
        struct stat st {};
        ASSERT_EQ(::lstat(own.c_str(), &st), 0) << c.name;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << c.name;
        EXPECT_EQ(st.st_mode & 07777, 0700u) << c.name;
        EXPECT_EQ(sockets_in(own).size(), 1u) << c.name;
        EXPECT_LT(sockets_in(own).front().size() + own.string().size(), 107u) << c.name;
      } else if (fs::is_directory(own)) {
        EXPECT_TRUE(sockets_in(own).empty()) << c.name;
      }
      EXPECT_EQ(sockets_in(data).size(), c.used || !reachable ? 0u : 1u) << c.name;
      if (reachable) {
        EXPECT_EQ(said.str(), "") << c.name;
        LaterStart later(data_folder, 5s);
        EXPECT_EQ(later.decided(), Claim(SingleInstance::Role::handed_over)) << c.name;
      } else {
        EXPECT_TRUE(said.str().starts_with("later starts cannot hand over to this one: cannot listen on " +
                                           data.string() + "/quorvella-"))
            << c.name << ": " << said.str();
        const std::string line = said.str();
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << c.name;
        // A later start finds the lock held and nobody to hand over to.
        std::unique_ptr<SingleInstance> later;
        EXPECT_EQ(start_claim(
                      data_folder, later, [] { return true; }, 300ms),
                  Claim(std::unexpected(std::string("another instance holds the lock but does not answer"))))
            << c.name;
      }
      running->stop_listening();
    }
  }
}

} // namespace
} // namespace quorvella::shell
