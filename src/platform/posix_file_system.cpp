// The store's file operations on POSIX systems.
#include "core/system/file_system.h"
#include "platform/os_error.h"
#include "platform/platform_factory.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quorvella::platform {
namespace {

namespace fs = std::filesystem;
using system::CreateMode;
using system::FileError;
using system::FileSystem;
using system::FileWriter;

// Takes the code as an argument, so a caller that must do more system calls first can save errno
// and still report the original failure.
FileError error_of(int code) {
  return FileError{code, os_error_text(code)};
}

// Reads errno, so it has to come straight after the failed call: any call in between, even a
// close, may overwrite the code.
std::unexpected<FileError> last_error() {
  return std::unexpected(error_of(errno));
}

// Owns one descriptor and closes it when it goes out of scope, which covers every early error
// return below. A negative number means nothing is held. It moves but does not copy, since two
// owners would close the same number twice.
class Fd {
public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  // The source is left with -1, so its destructor closes nothing.
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // A close that fails after a write may mean the data never reached the file.
  std::expected<void, FileError> close() {
    const int fd = fd_;
    // Given up before the call, so the destructor cannot close the number again after another
    // thread may have been given it.
    fd_ = -1;
    // On Linux the descriptor is gone even when close reports EINTR, so that counts as closed and
    // is not retried.
    if (::close(fd) != 0 && errno != EINTR)
      return last_error();
    return {};
  }

private:
  int fd_;
};

// Exclusive mode fails with EEXIST when the name is taken; otherwise an existing file is emptied.
// The fchmod sets exactly 0600 whatever the umask took from the mode given to open.
std::expected<Fd, FileError> open_for_write(const fs::path& path, CreateMode mode) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == CreateMode::exclusive ? O_EXCL : O_TRUNC);
  const int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0)
    return last_error();
  // An existing file keeps whatever mode it had; the store's files are private either way.
  if (::fchmod(fd, 0600) != 0) {
    // Saved first because the close may change errno.
    const int err = errno;
    ::close(fd);
    return std::unexpected(error_of(err));
  }
  return std::expected<Fd, FileError>(std::in_place, fd);
}

// One write may take only part of the bytes: of 10, if 6 are taken, the loop goes on with the last
// 4. An interrupted call is repeated with the same bytes, and empty input makes no call.
std::expected<void, FileError> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return last_error();
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// The sync comes first because a successful close does not say that the data has reached the disk.
// When the sync fails the descriptor stays open, and its owner's destructor closes it.
std::expected<void, FileError> sync_and_close(Fd& fd) {
  if (::fsync(fd.get()) != 0)
    return last_error();
  return fd.close();
}

// Keeps a file open across several writes, each going on where the last ended. Only sync_and_close
// reports sync and close errors; a writer destroyed without it just closes the descriptor.
class PosixFileWriter final : public FileWriter {
public:
  explicit PosixFileWriter(Fd fd) : fd_(std::move(fd)) {}
  std::expected<void, FileError> write(std::string_view bytes) override { return write_all(fd_.get(), bytes); }
  // Qualified because the member's own name hides the free function.
  std::expected<void, FileError> sync_and_close() override { return platform::sync_and_close(fd_); }

private:
  Fd fd_;
};

// The kernel copies without the data passing through this process; file systems that cannot do that for this pair
// get a plain read and write loop. Ends with the target synced and closed.
std::expected<void, FileError> copy_contents(Fd& source, Fd& target) {
  for (;;) {
    // The null offsets make the kernel advance both descriptors' own positions, so each round, and
    // the loop below if it takes over, continues where the last copy stopped.
    const ssize_t n = ::copy_file_range(source.get(), nullptr, target.get(), nullptr, 1 << 30, 0);
    if (n > 0)
      continue;
    if (n == 0)
      return sync_and_close(target);
    if (errno == EINTR)
      continue;
    // These four codes mean that this way of copying is unavailable here; any other is a real
    // failure that reading and writing would not cure.
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
      return last_error();
    break;
  }
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(source.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return last_error();
    if (n == 0)
      return sync_and_close(target);
    if (auto written = write_all(target.get(), std::string_view(buf, static_cast<std::size_t>(n))); !written)
      return written;
  }
}

class PosixFileSystem final : public FileSystem {
public:
  // Works upwards until it meets a folder that exists, then creates downwards. With only "a"
  // present, "a/b/c" recurses to "a", makes "a/b", then "a/b/c". Folders already there keep their
  // mode, and an empty path counts as present.
  std::expected<void, FileError> create_directories(const fs::path& dir) override {
    if (dir.empty())
      return {};
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode))
        return {};
      return std::unexpected(error_of(ENOTDIR));
    }
    if (errno != ENOENT)
      return last_error();
    // The root is its own parent, so without the comparison the recursion could go on for ever.
    if (dir.has_parent_path() && dir.parent_path() != dir) {
      if (auto parent = create_directories(dir.parent_path()); !parent)
        return parent;
    }
    if (::mkdir(dir.c_str(), 0700) == 0) {
      // The umask may have taken the owner's rights, and then nothing could be made inside.
      if (::chmod(dir.c_str(), 0700) != 0)
        return last_error();
    } else if (errno != EEXIST) {
      // EEXIST is accepted because another process may have made the folder since the stat above.
      return last_error();
    }
    return {};
  }

  // Only the last folder is tightened; parents that already existed keep their mode. The
  // comparison covers the special bits too, so 02700 is also set back to 0700.
  std::expected<void, FileError> create_private_directory(const fs::path& dir) override {
    if (auto made = create_directories(dir); !made)
      return made;
    const char* name = dir.empty() ? "." : dir.c_str();
    struct stat st {};
    if (::stat(name, &st) != 0)
      return last_error();
    // mkdir's mode passes through the umask, and a folder made earlier (by an older version, by hand)
    // may let others in.
    if ((st.st_mode & 07777) != 0700 && ::chmod(name, 0700) != 0)
      return last_error();
    return {};
  }

  std::expected<std::string, FileError> read_file(const fs::path& path) override {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
      return last_error();
    std::string out;
    struct stat st {};
    // The size is only a hint that saves reallocations. The loop reads until end of file, so a
    // file that grows or reports size 0 is still read whole.
    if (::fstat(fd.get(), &st) == 0 && st.st_size > 0)
      out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
      const ssize_t n = ::read(fd.get(), buf, sizeof buf);
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0)
        return last_error();
      if (n == 0)
        return out;
      out.append(buf, static_cast<std::size_t>(n));
    }
  }

  std::expected<bool, FileError> exists(const fs::path& path) override {
    struct stat st {};
    // lstat does not follow links, so a link whose target is missing still counts as a name in
    // use.
    if (::lstat(path.c_str(), &st) == 0)
      return true;
    // ENOTDIR means a parent in the path is not a folder, so nothing can exist below it. Other
    // codes leave the answer unknown and are passed on as errors.
    if (errno == ENOENT || errno == ENOTDIR)
      return false;
    return last_error();
  }

  // Syncs the file's contents but not its folder entry; sync_directory does that.
  std::expected<void, FileError> write_file(const fs::path& path, std::string_view bytes, CreateMode mode) override {
    auto fd = open_for_write(path, mode);
    if (!fd)
      return std::unexpected(fd.error());
    if (auto written = write_all(fd->get(), bytes); !written)
      return written;
    return sync_and_close(*fd);
  }

  std::expected<std::unique_ptr<FileWriter>, FileError> open_for_writing(const fs::path& path,
                                                                         CreateMode mode) override {
    auto fd = open_for_write(path, mode);
    if (!fd)
      return std::unexpected(fd.error());
    return std::make_unique<PosixFileWriter>(std::move(*fd));
  }

  std::expected<void, FileError> copy_file(const fs::path& from, const fs::path& to, CreateMode mode) override {
    Fd source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0)
      return last_error();
    // Opened after the source, so a missing source neither creates nor empties the target. A
    // failure here returns before the unlink below, which leaves a file that exclusive mode
    // refused to touch in place.
    auto target = open_for_write(to, mode);
    if (!target)
      return std::unexpected(target.error());
    auto copied = copy_contents(source, *target);
    if (!copied)
      ::unlink(to.c_str());
    return copied;
  }

  std::expected<void, FileError> link_file(const fs::path& from, const fs::path& to) override {
    if (::link(from.c_str(), to.c_str()) == 0)
      return {};
    // These codes say that no hard link can be made here: unsupported, across file systems, or too
    // many links already. EEXIST is not among them and goes to the caller.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EXDEV && errno != EMLINK)
      return last_error();
    // Exclusive, so the copy refuses an existing target just as link does.
    return copy_file(from, to, CreateMode::exclusive);
  }

  // Makes names created, renamed or removed in the folder durable, which syncing the files alone
  // does not promise. An empty path means the current folder.
  std::expected<void, FileError> sync_directory(const fs::path& dir) override {
    Fd fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
      return last_error();
    // Some file systems cannot sync a folder; they give EINVAL and order their metadata anyway.
    if (::fsync(fd.get()) != 0 && errno != EINVAL)
      return last_error();
    return {};
  }

  // Replaces an existing target file in one step, so readers see either the old file or the new
  // one.
  std::expected<void, FileError> rename(const fs::path& from, const fs::path& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0)
      return last_error();
    return {};
  }

  // A taken target gives EEXIST on both routes, from the flag or from link.
  std::expected<void, FileError> rename_no_replace(const fs::path& from, const fs::path& to) override {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
      return {};
    if (errno != EINVAL && errno != ENOSYS)
      return last_error();
    // File systems without the flag still give an exclusive, atomic name through a hard link.
    if (::link(from.c_str(), to.c_str()) != 0)
      return last_error();
    ::unlink(from.c_str());
    return {};
  }

  std::expected<void, FileError> remove(const fs::path& path) override {
    if (::unlink(path.c_str()) != 0)
      return last_error();
    return {};
  }
};

} // namespace

FileSystem& real_file_system() {
  // Built on the first call, which the language makes safe between threads.
  static PosixFileSystem files;
  return files;
}

} // namespace quorvella::platform
