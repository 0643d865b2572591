#pragma once
// What the core needs of the operating system. One implementation per system lives in src/platform/.
#include <chrono>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace quorvella::system {

class Platform {
public:
  virtual ~Platform() = default;

  // A stable identifier of this operating-system installation, specific to this program (never a raw
  // system-wide identifier). The error is the reader's description of what failed; callers put it
  // into their own message (see read_machine_id).
  virtual std::expected<std::string, std::string> machine_id() const = 0;

  // The per-user application-data folder for the program's identifier (context::app_identifier). It is not created
  // here.
  virtual std::expected<std::filesystem::path, std::string> app_data_dir() const = 0;

  // Registers or removes the program's start at login (the running executable, no arguments).
  virtual std::expected<void, std::string> set_start_at_login(bool enabled) = 0;
  virtual std::expected<bool, std::string> start_at_login_enabled() const = 0;

  // How far the user's local time is ahead of UTC at `at` (negative west of Greenwich), daylight
  // saving included.
  virtual std::chrono::seconds local_utc_offset(std::chrono::system_clock::time_point at) const = 0;
};

} // namespace quorvella::system
