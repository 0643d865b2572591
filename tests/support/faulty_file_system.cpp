/*
 * Passes file operations on to an inner file system after asking fault() whether this call should
 * fail. fault() counts the call and checks it against the scripted faults; a nonzero code becomes
 * the returned error and, except for writes cut in half, the inner operation is not run. Files
 * opened for writing are wrapped in a Writer that reports back to the same counters, so a fault
 * can also strike between pieces.
 */
#include "support/faulty_file_system.h"

#include "platform/os_error.h"

namespace quorvella::testing {
namespace {

// Returns a bare std::unexpected, which converts to the result type of every operation here,
// whatever its value type.
std::unexpected<system::FileError> failure(int code) {
  return std::unexpected(system::FileError{code, platform::os_error_text(code)});
}

} // namespace

// Each piece and the final sync count as calls of their own, on the file's path.
class FaultyFileSystem::Writer final : public system::FileWriter {
public:
  // Keeps a reference to the file system for its counters, so that object must outlive the writer.
  Writer(FaultyFileSystem& files, std::filesystem::path path, std::unique_ptr<system::FileWriter> inner)
      : files_(files), path_(std::move(path)), inner_(std::move(inner)) {}

  std::expected<void, system::FileError> write(std::string_view bytes) override {
    // A failing piece of 5 bytes passes on 5 / 2 = 2 of them. The inner result is dropped because
    // the scripted error is returned either way.
    if (int code = files_.fault(FileOp::write_piece, path_)) {
      (void)inner_->write(bytes.substr(0, bytes.size() / 2));
      return failure(code);
    }
    return inner_->write(bytes);
  }

  // A failing sync leaves the file closed unsynced, when the writer is dropped.
  std::expected<void, system::FileError> sync_and_close() override {
    if (int code = files_.fault(FileOp::sync_and_close, path_))
      return failure(code);
    return inner_->sync_and_close();
  }

private:
  FaultyFileSystem& files_;
  std::filesystem::path path_;
  std::unique_ptr<system::FileWriter> inner_;
};

void FaultyFileSystem::fail_call(FileOp op, int nth, int code) {
  // Stored as an absolute count: after 3 renames, n = 2 is kept as 5, so the 4th passes and the
  // 5th fails. Each operation holds one such fault; a second call replaces the first.
  nth_faults_[op] = {op_calls_[op] + nth, code};
}

void FaultyFileSystem::fail_path(FileOp op, const std::filesystem::path& path, int code) {
  // Paths are compared as written, not resolved: "a/./b" and "a/b" are different keys.
  path_faults_[{op, path}] = code;
}

void FaultyFileSystem::fail_from(int nth, int code) {
  // Unlike fail_call(), this counts from construction. After 10 calls, n = 3 fails the very next
  // one; add calls() to count from now.
  fail_from_ = nth;
  fail_code_ = code;
}

void FaultyFileSystem::fail_only(int nth, int code) {
  fail_only_ = nth;
  // Shared with fail_from(): when both are set, the later code serves both.
  fail_code_ = code;
}

// The call counters keep running, so numbers given to fail_from() or fail_only() afterwards must
// still allow for the calls already made.
void FaultyFileSystem::clear_faults() {
  fail_only_ = 0;
  nth_faults_.clear();
  path_faults_.clear();
  fail_from_ = 0;
}

int FaultyFileSystem::fault(FileOp op, const std::filesystem::path& path) {
  // Counted before any check, so failed calls use up numbers too.
  ++calls_;
  const int nth = ++op_calls_[op];
  // The first match wins: fail_from, fail_only, the per-operation count, then the path. Zero means
  // the first two are off.
  if (fail_from_ > 0 && calls_ >= fail_from_)
    return fail_code_;
  if (fail_only_ > 0 && calls_ == fail_only_)
    return fail_code_;
  if (auto it = nth_faults_.find(op); it != nth_faults_.end() && it->second.first == nth)
    return it->second.second;
  // Not used up by a hit: the path keeps failing until clear_faults(), whereas a per-operation
  // count matches once.
  if (auto it = path_faults_.find({op, path}); it != path_faults_.end())
    return it->second;
  // Zero means no fault, so a fault scripted with code 0 lets the call through.
  return 0;
}

std::expected<void, system::FileError> FaultyFileSystem::create_directories(const std::filesystem::path& dir) {
  if (int code = fault(FileOp::create_directories, dir))
    return failure(code);
  return inner_.create_directories(dir);
}

std::expected<void, system::FileError> FaultyFileSystem::create_private_directory(const std::filesystem::path& dir) {
  if (int code = fault(FileOp::create_private_directory, dir))
    return failure(code);
  return inner_.create_private_directory(dir);
}

std::expected<std::string, system::FileError> FaultyFileSystem::read_file(const std::filesystem::path& path) {
  if (int code = fault(FileOp::read_file, path))
    return failure(code);
  return inner_.read_file(path);
}

std::expected<bool, system::FileError> FaultyFileSystem::exists(const std::filesystem::path& path) {
  if (int code = fault(FileOp::exists, path))
    return failure(code);
  return inner_.exists(path);
}

std::expected<void, system::FileError> FaultyFileSystem::write_file(const std::filesystem::path& path,
                                                                    std::string_view bytes, system::CreateMode mode) {
  if (int code = fault(FileOp::write_file, path)) {
    // A write cut short leaves a torn file, the worst case a reader could meet.
    (void)inner_.write_file(path, bytes.substr(0, bytes.size() / 2), mode);
    return failure(code);
  }
  return inner_.write_file(path, bytes, mode);
}

std::expected<std::unique_ptr<system::FileWriter>, system::FileError>
FaultyFileSystem::open_for_writing(const std::filesystem::path& path, system::CreateMode mode) {
  if (int code = fault(FileOp::open_for_writing, path))
    return failure(code);
  auto inner = inner_.open_for_writing(path, mode);
  if (!inner)
    return std::unexpected(inner.error());
  // The open is already counted; opening, writing two pieces and closing makes four calls in all.
  return std::make_unique<Writer>(*this, path, std::move(*inner));
}

std::expected<void, system::FileError> FaultyFileSystem::copy_file(const std::filesystem::path& from,
                                                                   const std::filesystem::path& to,
                                                                   system::CreateMode mode) {
  // A failed copy leaves nothing behind, as the real one.
  if (int code = fault(FileOp::copy_file, from))
    return failure(code);
  return inner_.copy_file(from, to, mode);
}

std::expected<void, system::FileError> FaultyFileSystem::link_file(const std::filesystem::path& from,
                                                                   const std::filesystem::path& to) {
  // As with copies and renames, path faults match the source; one set on the target has no effect.
  if (int code = fault(FileOp::link_file, from))
    return failure(code);
  return inner_.link_file(from, to);
}

std::expected<void, system::FileError> FaultyFileSystem::sync_directory(const std::filesystem::path& dir) {
  if (int code = fault(FileOp::sync_directory, dir))
    return failure(code);
  return inner_.sync_directory(dir);
}

std::expected<void, system::FileError> FaultyFileSystem::rename(const std::filesystem::path& from,
                                                                const std::filesystem::path& to) {
  if (int code = fault(FileOp::rename, from))
    return failure(code);
  return inner_.rename(from, to);
}

std::expected<void, system::FileError> FaultyFileSystem::rename_no_replace(const std::filesystem::path& from,
                                                                           const std::filesystem::path& to) {
  // Counted apart from rename, so a fault set for one of them does not hit the other.
  if (int code = fault(FileOp::rename_no_replace, from))
    return failure(code);
  return inner_.rename_no_replace(from, to);
}

std::expected<void, system::FileError> FaultyFileSystem::remove(const std::filesystem::path& path) {
  if (int code = fault(FileOp::remove, path))
    return failure(code);
  return inner_.remove(path);
}

} // namespace quorvella::testing
