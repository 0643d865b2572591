#pragma once
// Real files, but every file opened for writing waits at a gate until the test opens it: a store save can be
// caught while it runs.
#include "core/store/file_system.h"
#include "platform/platform_factory.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quorvella::testing {

class GatedFileSystem : public store::FileSystem {
public:
  explicit GatedFileSystem(store::FileSystem& inner = platform::real_file_system()) : inner_(inner) {}

  void close_gate();
  void open_gate();
  // Waits (up to `limit`) until a writer stands at the closed gate; true when one does.
  bool wait_for_waiter(std::chrono::milliseconds limit = std::chrono::seconds(10));

  std::expected<void, store::FileError> create_directories(const std::filesystem::path& dir) override {
    return inner_.create_directories(dir);
  }
  std::expected<void, store::FileError> create_private_directory(const std::filesystem::path& dir) override {
    return inner_.create_private_directory(dir);
  }
  std::expected<std::string, store::FileError> read_file(const std::filesystem::path& path) override {
    return inner_.read_file(path);
  }
  std::expected<bool, store::FileError> exists(const std::filesystem::path& path) override {
    return inner_.exists(path);
  }
  std::expected<void, store::FileError> write_file(const std::filesystem::path& path, std::string_view bytes,
                                                   store::CreateMode mode) override {
    return inner_.write_file(path, bytes, mode);
  }
  std::expected<std::unique_ptr<store::FileWriter>, store::FileError>
  open_for_writing(const std::filesystem::path& path, store::CreateMode mode) override;
  std::expected<void, store::FileError> copy_file(const std::filesystem::path& from, const std::filesystem::path& to,
                                                  store::CreateMode mode) override {
    return inner_.copy_file(from, to, mode);
  }
  std::expected<void, store::FileError> sync_directory(const std::filesystem::path& dir) override {
    return inner_.sync_directory(dir);
  }
  std::expected<void, store::FileError> rename(const std::filesystem::path& from,
                                               const std::filesystem::path& to) override {
    return inner_.rename(from, to);
  }
  std::expected<void, store::FileError> rename_no_replace(const std::filesystem::path& from,
                                                          const std::filesystem::path& to) override {
    return inner_.rename_no_replace(from, to);
  }
  std::expected<void, store::FileError> remove(const std::filesystem::path& path) override {
    return inner_.remove(path);
  }

private:
  store::FileSystem& inner_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool closed_ = false;
  int waiting_ = 0;
};

} // namespace quorvella::testing
