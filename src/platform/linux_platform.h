#pragma once
// The Linux platform with every place it reads or writes spelled out, so tests can point it at a
// temporary folder. make_platform() fills these from the environment.
#include "core/system/platform.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace quorvella::platform {

struct LinuxPlatformPaths {
  std::vector<std::filesystem::path> machine_id_files; // tried in order
  std::filesystem::path data_home;                     // $XDG_DATA_HOME; empty when it cannot be found
  std::filesystem::path config_home;                   // $XDG_CONFIG_HOME; empty when it cannot be found
  std::filesystem::path executable;                    // the program started at login
};

LinuxPlatformPaths linux_platform_paths_from_environment();
std::unique_ptr<system::Platform> make_linux_platform(LinuxPlatformPaths paths);

// The Exec value of a desktop entry that runs `program` with no arguments: quoted and escaped as the
// freedesktop.org desktop entry rules ask.
std::string desktop_entry_exec(const std::filesystem::path& program);

} // namespace quorvella::platform
