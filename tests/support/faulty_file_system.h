#pragma once
// Real files, except that chosen operations fail on purpose: to prove the store survives a failure
// (or a stop) at any step.
#include "core/system/file_system.h"
#include "platform/platform_factory.h"

#include <cerrno>
#include <filesystem>
#include <map>

namespace quorvella::testing {

enum class FileOp {
  create_directories,
  create_private_directory,
  read_file,
  exists,
  write_file,
  open_for_writing,
  write_piece,    // one write of a file opened for writing
  sync_and_close, // of a file opened for writing
  copy_file,
  link_file,
  sync_directory,
  rename,
  rename_no_replace,
  remove
};

class FaultyFileSystem : public system::FileSystem {
public:
  explicit FaultyFileSystem(system::FileSystem& inner = platform::real_file_system()) : inner_(inner) {}

  // The n-th call (from 1, counted from now) of `op` fails with `code`. A failing write or piece
  // leaves half its bytes behind.
  void fail_call(FileOp op, int nth, int code = EIO);
  // Every call of `op` on `path` fails with `code`.
  void fail_path(FileOp op, const std::filesystem::path& path, int code = EACCES);
  // The n-th call (from 1, all operations counted) and every later one fail: the program stopped there.
  void fail_from(int nth, int code = EIO);
  // Only the n-th call (from 1, all operations counted) fails.
  void fail_only(int nth, int code = EIO);
  void clear_faults();

  int calls() const { return calls_; }

  std::expected<void, system::FileError> create_directories(const std::filesystem::path& dir) override;
  std::expected<void, system::FileError> create_private_directory(const std::filesystem::path& dir) override;
  std::expected<std::string, system::FileError> read_file(const std::filesystem::path& path) override;
  std::expected<bool, system::FileError> exists(const std::filesystem::path& path) override;
  std::expected<void, system::FileError> write_file(const std::filesystem::path& path, std::string_view bytes,
                                                    system::CreateMode mode) override;
  std::expected<std::unique_ptr<system::FileWriter>, system::FileError>
  open_for_writing(const std::filesystem::path& path, system::CreateMode mode) override;
  std::expected<void, system::FileError> copy_file(const std::filesystem::path& from, const std::filesystem::path& to,
                                                   system::CreateMode mode) override;
  std::expected<void, system::FileError> link_file(const std::filesystem::path& from,
                                                   const std::filesystem::path& to) override;
  std::expected<void, system::FileError> sync_directory(const std::filesystem::path& dir) override;
  std::expected<void, system::FileError> rename(const std::filesystem::path& from,
                                                const std::filesystem::path& to) override;
  std::expected<void, system::FileError> rename_no_replace(const std::filesystem::path& from,
                                                           const std::filesystem::path& to) override;
  std::expected<void, system::FileError> remove(const std::filesystem::path& path) override;

private:
  class Writer;

  // The error to give for this call, or 0 to let it through.
  int fault(FileOp op, const std::filesystem::path& path);

  system::FileSystem& inner_;
  int calls_ = 0;
  std::map<FileOp, int> op_calls_;
  std::map<FileOp, std::pair<int, int>> nth_faults_; // op -> (n, code)
  std::map<std::pair<FileOp, std::filesystem::path>, int> path_faults_;
  int fail_from_ = 0;
  int fail_only_ = 0;
  int fail_code_ = EIO;
};

} // namespace quorvella::testing
