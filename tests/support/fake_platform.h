/*
 * Answers platform queries from values held in memory, so a test decides what the program sees and
 * nothing on the machine is touched. It takes no lock, so calls from several threads must be
 * ordered by the test.
 */
#pragma once
// A platform whose machine identifier and folders the test sets.
#include "core/system/platform.h"

#include <filesystem>

namespace quorvella::testing {

class FakePlatform final : public system::Platform {
public:
  explicit FakePlatform(std::string machine_id = "4f9a1c2e-7b3d-4e8f-a6c5-0d1e2f3a4b5c") : id_(std::move(machine_id)) {}

  // Pass `std::unexpected` to make the following reads fail.
  void set_machine_id(std::expected<std::string, std::string> id) { id_ = std::move(id); }
  void set_app_data_dir(std::filesystem::path dir) { dir_ = std::move(dir); }
  void set_local_utc_offset(std::chrono::seconds offset) { offset_ = offset; }
  // How many times the machine identifier was read.
  int machine_id_reads() const { return reads_; }

  std::expected<std::string, std::string> machine_id() const override {
    // Failed reads count as well. `reads_` is mutable because this method is const.
    ++reads_;
    return id_;
  }
  // The path is empty until `set_app_data_dir` is called.
  std::expected<std::filesystem::path, std::string> app_data_dir() const override { return dir_; }
  std::expected<void, std::string> set_start_at_login(bool enabled) override {
    start_at_login_ = enabled;
    return {};
  }
  std::expected<bool, std::string> start_at_login_enabled() const override { return start_at_login_; }
  // The time point is ignored: one offset holds for every moment, with no daylight-saving change.
  std::chrono::seconds local_utc_offset(std::chrono::system_clock::time_point) const override { return offset_; }

private:
  std::expected<std::string, std::string> id_;
  std::filesystem::path dir_;
  bool start_at_login_ = false;
  std::chrono::seconds offset_{0};
  mutable int reads_ = 0;
};

} // namespace quorvella::testing
