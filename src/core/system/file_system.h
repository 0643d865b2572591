#pragma once
// Every file operation the store and the salt file need, behind one interface so tests can make any
// of them fail. The real one creates folders 0700 and files 0600 and syncs what it writes.
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace quorvella::system {

struct FileError {
  int code = 0;        // errno
  std::string message; // the system's text: "{} (os error {})"
};

enum class CreateMode {
  truncate,  // replace the content of an existing file
  exclusive, // refuse to touch an existing file (EEXIST)
};

// A file being written piece by piece. Dropped before `sync_and_close`, it is closed unsynced and its
// content must not be trusted.
class FileWriter {
public:
  virtual ~FileWriter() = default;
  // Appends all bytes.
  virtual std::expected<void, FileError> write(std::string_view bytes) = 0;
  // Syncs the file's data and metadata to the disk and closes it; the last call.
  virtual std::expected<void, FileError> sync_and_close() = 0;
};

class FileSystem {
public:
  virtual ~FileSystem() = default;

  // Creates the folder and its missing parents (new ones 0700).
  virtual std::expected<void, FileError> create_directories(const std::filesystem::path& dir) = 0;
  // The same, and the folder itself ends up 0700 whatever the umask, an existing one with wider rights
  // narrowed: the folder of the store and its salt.
  virtual std::expected<void, FileError> create_private_directory(const std::filesystem::path& dir) = 0;
  virtual std::expected<std::string, FileError> read_file(const std::filesystem::path& path) = 0;
  // False only when the path is known to be absent; a check that cannot tell is an error.
  virtual std::expected<bool, FileError> exists(const std::filesystem::path& path) = 0;
  // Writes all bytes into the file (created 0600) and syncs its data and metadata to the disk.
  virtual std::expected<void, FileError> write_file(const std::filesystem::path& path, std::string_view bytes,
                                                    CreateMode mode) = 0;
  // Opens the file (created 0600) for writing in pieces.
  virtual std::expected<std::unique_ptr<FileWriter>, FileError> open_for_writing(const std::filesystem::path& path,
                                                                                 CreateMode mode) = 0;
  // Copies `from` into `to` (created 0600) and syncs the copy. A copy that fails once `to` is opened (a full disk,
  // a `from` that is no file) removes `to` again: no partial copy is left behind.
  virtual std::expected<void, FileError> copy_file(const std::filesystem::path& from, const std::filesystem::path& to,
                                                   CreateMode mode) = 0;
  // Gives the file `from` the second name `to` (EEXIST if taken); a file system without hard links gets a synced copy
  // instead. Only for files that are replaced by renames and never written again in place, so both names keep the
  // same bytes.
  virtual std::expected<void, FileError> link_file(const std::filesystem::path& from,
                                                   const std::filesystem::path& to) = 0;
  // Syncs the folder itself, so renames and new names inside it survive a crash.
  virtual std::expected<void, FileError> sync_directory(const std::filesystem::path& dir) = 0;
  // Atomically replaces `to` (if any) with `from`.
  virtual std::expected<void, FileError> rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Moves `from` to `to` only when `to` does not exist (EEXIST otherwise), atomically.
  virtual std::expected<void, FileError> rename_no_replace(const std::filesystem::path& from,
                                                           const std::filesystem::path& to) = 0;
  virtual std::expected<void, FileError> remove(const std::filesystem::path& path) = 0;
};

} // namespace quorvella::system
