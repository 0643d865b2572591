/*
 * Forwards file operations to another file system and adds one stopping point, in
 * open_for_writing. A test closes the gate, starts the work on another thread, calls
 * wait_for_waiter to learn that a writer has arrived, looks at the half-done state, then opens the
 * gate. The gate flag and the waiter count share one mutex and one condition variable, which
 * signals both an arriving writer and an opened gate. The gate starts open, so nothing waits until
 * close_gate is called.
 */
#pragma once
// Real files, but every file opened for writing waits at a gate until the test opens it: a store save can be
// caught while it runs.
#include "core/system/file_system.h"
#include "platform/platform_factory.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quorvella::testing {

class GatedFileSystem : public system::FileSystem {
public:
  // Keeps only a reference, so `inner` must outlive this object.
  explicit GatedFileSystem(system::FileSystem& inner = platform::real_file_system()) : inner_(inner) {}

  // Holds writers that arrive from now on; one already past the gate goes on undisturbed.
  void close_gate();
  void open_gate();
  // Waits (up to `limit`) until a writer stands at the closed gate; true when one does.
  bool wait_for_waiter(std::chrono::milliseconds limit = std::chrono::seconds(10));

  std::expected<void, system::FileError> create_directories(const std::filesystem::path& dir) override {
    return inner_.create_directories(dir);
  }
  std::expected<void, system::FileError> create_private_directory(const std::filesystem::path& dir) override {
    return inner_.create_private_directory(dir);
  }
  std::expected<std::string, system::FileError> read_file(const std::filesystem::path& path) override {
    return inner_.read_file(path);
  }
  std::expected<bool, system::FileError> exists(const std::filesystem::path& path) override {
    return inner_.exists(path);
  }
  // Passes straight to the inner file system, so it does not stop at the gate even while that is
  // closed; the same holds for copy_file.
  std::expected<void, system::FileError> write_file(const std::filesystem::path& path, std::string_view bytes,
                                                    system::CreateMode mode) override {
    return inner_.write_file(path, bytes, mode);
  }
  std::expected<std::unique_ptr<system::FileWriter>, system::FileError>
  open_for_writing(const std::filesystem::path& path, system::CreateMode mode) override;
  std::expected<void, system::FileError> copy_file(const std::filesystem::path& from, const std::filesystem::path& to,
                                                   system::CreateMode mode) override {
    return inner_.copy_file(from, to, mode);
  }
  std::expected<void, system::FileError> link_file(const std::filesystem::path& from,
                                                   const std::filesystem::path& to) override {
    return inner_.link_file(from, to);
  }
  std::expected<void, system::FileError> sync_directory(const std::filesystem::path& dir) override {
    return inner_.sync_directory(dir);
  }
  std::expected<void, system::FileError> rename(const std::filesystem::path& from,
                                                const std::filesystem::path& to) override {
    return inner_.rename(from, to);
  }
  std::expected<void, system::FileError> rename_no_replace(const std::filesystem::path& from,
                                                           const std::filesystem::path& to) override {
    return inner_.rename_no_replace(from, to);
  }
  std::expected<void, system::FileError> remove(const std::filesystem::path& path) override {
    return inner_.remove(path);
  }

private:
  system::FileSystem& inner_;
  std::mutex mutex_;
  // No thread may still wait on it when the object is destroyed: open the gate and let the writers
  // finish first.
  std::condition_variable changed_;
  bool closed_ = false;
  int waiting_ = 0;
};

} // namespace quorvella::testing
