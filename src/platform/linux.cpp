// Linux implementation of the platform layer.
#include "core/context/app_config.h"
#include "core/crypto/uuid_text.h"
#include "core/system/file_system.h"
#include "core/text/fill.h"
#include "core/text/hex.h"
#include "platform/linux_platform.h"
#include "platform/os_error.h"
#include "platform/platform_factory.h"
#include "platform/process.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <optional>
#include <pwd.h>
#include <string_view>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvella::platform {

std::string os_error_text(int code) {
  char buf[256];
  // GNU strerror_r may return a static text instead of filling the buffer.
  const char* msg = strerror_r(code, buf, sizeof buf);
  return std::string(msg) + " (os error " + std::to_string(code) + ")";
}

namespace {

namespace fs = std::filesystem;

// Fixed for this program: machine-id(5) asks applications to derive their own identifier from the
// machine id keyed HMAC over an application id, so the raw id is never used or sent anywhere.
constexpr std::array<unsigned char, 16> kMachineAppId = {0x6f, 0x1c, 0x2b, 0x7e, 0x93, 0xd4, 0x4a, 0x58,
                                                         0xb0, 0xe2, 0x5c, 0x71, 0xd8, 0xa9, 0x4f, 0x36};

std::string_view trim_ascii(std::string_view s) {
  constexpr std::string_view kBlank = " \t\r\n\v\f";
  const auto first = s.find_first_not_of(kBlank);
  if (first == std::string_view::npos)
    return {};
  return s.substr(first, s.find_last_not_of(kBlank) - first + 1);
}

std::expected<std::array<unsigned char, 16>, std::string> parse_machine_id(const fs::path& path) {
  auto bytes = real_file_system().read_file(path);
  if (!bytes)
    return std::unexpected(text::fill("{}: {}", {path.string(), bytes.error().message}));
  const std::string_view hex = trim_ascii(*bytes);
  std::array<unsigned char, 16> id{};
  bool ok = hex.size() == 32;
  for (std::size_t i = 0; ok && i < 16; ++i) {
    const int hi = text::hex_digit_value(hex[2 * i]);
    const int lo = text::hex_digit_value(hex[2 * i + 1]);
    ok = hi >= 0 && lo >= 0;
    id[i] = static_cast<unsigned char>(hi << 4 | (lo & 0x0F));
  }
  if (!ok)
    return std::unexpected(text::fill("{}: 内容不是 32 位十六进制机器码", {path.string()}));
  return id;
}

// Desktop Entry string values escape these; inside a quoted Exec argument the backslash that escapes
// a reserved character is itself escaped once more at the string level.
std::string escape_exec_argument(std::string_view arg) {
  std::string quoted = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\')
      quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string out;
  for (char c : quoted) {
    switch (c) {
    case '\\':
      out += "\\\\";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\r':
      out += "\\r";
      break;
    case '%':
      out += "%%";
      break;
    default:
      out += c;
    }
  }
  return out;
}

// True when the [Desktop Entry] group says Hidden=true (the entry is then treated as deleted).
bool entry_is_hidden(std::string_view content) {
  bool in_main_group = false;
  std::size_t pos = 0;
  while (pos <= content.size()) {
    auto end = content.find('\n', pos);
    if (end == std::string_view::npos)
      end = content.size();
    const std::string_view line = trim_ascii(content.substr(pos, end - pos));
    pos = end + 1;
    if (line.starts_with('[')) {
      in_main_group = line == "[Desktop Entry]";
    } else if (in_main_group) {
      const auto eq = line.find('=');
      if (eq != std::string_view::npos && trim_ascii(line.substr(0, eq)) == "Hidden" &&
          trim_ascii(line.substr(eq + 1)) == "true")
        return true;
    }
  }
  return false;
}

// The entry replaces any earlier one whole: written beside it, synced, then renamed over it.
std::expected<void, system::FileError> replace_file(const fs::path& path, std::string_view bytes) {
  auto& files = real_file_system();
  if (auto made = files.create_directories(path.parent_path()); !made)
    return made;
  const fs::path tmp = path.string() + ".tmp";
  auto written = files.write_file(tmp, bytes, system::CreateMode::truncate);
  if (written)
    written = files.rename(tmp, path);
  if (!written)
    (void)files.remove(tmp);
  return written;
}

class LinuxPlatform final : public system::Platform {
public:
  explicit LinuxPlatform(LinuxPlatformPaths paths) : paths_(std::move(paths)) {}

  std::expected<std::string, std::string> machine_id() const override {
    std::string failure = "没有机器码文件";
    for (const auto& file : paths_.machine_id_files) {
      auto id = parse_machine_id(file);
      if (!id) {
        failure = id.error();
        continue;
      }
      std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
      unsigned int len = 0;
      if (!HMAC(EVP_sha256(), id->data(), static_cast<int>(id->size()), kMachineAppId.data(), kMachineAppId.size(),
                mac.data(), &len))
        return std::unexpected("HMAC-SHA-256 失败");
      std::array<unsigned char, 16> app_specific{};
      std::copy_n(mac.begin(), app_specific.size(), app_specific.begin());
      return crypto::uuid_v4_text(app_specific);
    }
    return std::unexpected(failure);
  }

  std::expected<fs::path, std::string> app_data_dir() const override {
    if (paths_.data_home.empty())
      return std::unexpected("无法确定用户数据目录（没有 HOME）");
    return paths_.data_home / context::app_identifier;
  }

  std::expected<void, std::string> set_start_at_login(bool enabled) override {
    auto entry = autostart_entry();
    if (!entry)
      return std::unexpected(entry.error());
    if (!enabled) {
      if (auto removed = real_file_system().remove(*entry); !removed && removed.error().code != ENOENT)
        return std::unexpected(text::fill("删除自启动项失败: {}", {removed.error().message}));
      return {};
    }
    if (paths_.executable.empty())
      return std::unexpected("写入自启动项失败: 无法确定程序路径");
    const std::string content = "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Quorvella\nExec=" +
                                desktop_entry_exec(paths_.executable) + "\nTerminal=false\n";
    if (auto written = replace_file(*entry, content); !written)
      return std::unexpected(text::fill("写入自启动项失败: {}", {written.error().message}));
    return {};
  }

  std::expected<bool, std::string> start_at_login_enabled() const override {
    auto entry = autostart_entry();
    if (!entry)
      return std::unexpected(entry.error());
    auto content = real_file_system().read_file(*entry);
    if (!content) {
      if (content.error().code == ENOENT)
        return false;
      return std::unexpected(text::fill("读取自启动项失败: {}", {content.error().message}));
    }
    return !entry_is_hidden(*content);
  }

  std::chrono::seconds local_utc_offset(std::chrono::system_clock::time_point at) const override {
    const std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    if (::localtime_r(&t, &local) == nullptr)
      return {};
    return std::chrono::seconds(local.tm_gmtoff);
  }

private:
  std::expected<fs::path, std::string> autostart_entry() const {
    if (paths_.config_home.empty())
      return std::unexpected("无法确定用户配置目录（没有 HOME）");
    return paths_.config_home / "autostart" / (std::string(context::app_identifier) + ".desktop");
  }

  LinuxPlatformPaths paths_;
};

fs::path home_folder() {
  if (const char* home = std::getenv("HOME"); home && *home)
    return home;
  std::array<char, 4096> buf{};
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}

// The XDG base-directory rule: a set, absolute variable wins; otherwise the fallback under home.
fs::path xdg_folder(const char* variable, const fs::path& home, const char* fallback) {
  if (const char* value = std::getenv(variable); value && *value == '/')
    return value;
  if (home.empty())
    return {};
  return home / fallback;
}

} // namespace

std::string desktop_entry_exec(const fs::path& program) {
  return escape_exec_argument(program.string());
}

LinuxPlatformPaths linux_platform_paths_from_environment() {
  LinuxPlatformPaths paths;
  paths.machine_id_files = {"/etc/machine-id", "/var/lib/dbus/machine-id"};
  const fs::path home = home_folder();
  paths.data_home = xdg_folder("XDG_DATA_HOME", home, ".local/share");
  paths.config_home = xdg_folder("XDG_CONFIG_HOME", home, ".config");
  std::error_code ec;
  paths.executable = fs::read_symlink("/proc/self/exe", ec);
  return paths;
}

std::unique_ptr<system::Platform> make_linux_platform(LinuxPlatformPaths paths) {
  return std::make_unique<LinuxPlatform>(std::move(paths));
}

bool running_as_superuser() {
  return ::geteuid() == 0;
}

void release_large_blocks_when_freed() {
  // glibc raises its mmap threshold to the size of each mapped block freed, after which blocks of that size come
  // from the threads' arenas and stay there; fixed at its initial 128 KiB, they are mapped and unmapped.
  (void)::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

namespace {

bool private_folder(const struct stat& st) {
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
}

// "quorvella-{uid}" in the temporary folder, made private when missing; nothing when it cannot be had, or when
// what stands there (another user may make the name first) is not this user's own private folder.
std::optional<fs::path> private_temporary_folder() {
  std::error_code ec;
  const fs::path folder = fs::temp_directory_path(ec) / ("quorvella-" + std::to_string(::geteuid()));
  if (ec)
    return std::nullopt;
  // mkdir's mode passes through the umask, which can only take bits away: nobody else gets in meanwhile.
  if (::mkdir(folder.c_str(), 0700) == 0)
    ::chmod(folder.c_str(), 0700);
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !private_folder(st))
    return std::nullopt;
  return folder;
}

} // namespace

fs::path private_runtime_folder(const fs::path& fallback) {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
    struct stat st {};
    if (::stat(runtime, &st) == 0 && private_folder(st))
      return runtime;
  }
  return private_temporary_folder().value_or(fallback);
}

std::expected<void, std::string> forbid_core_files() {
  const rlimit none{0, 0};
  if (::setrlimit(RLIMIT_CORE, &none) != 0)
    return std::unexpected("cannot turn off core files: " + os_error_text(errno));
  return {};
}

std::expected<void, std::string> forbid_inspection() {
  if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
    return std::unexpected("cannot turn off core dumps: " + os_error_text(errno));
  return {};
}

std::unique_ptr<system::Platform> make_platform() {
  return make_linux_platform(linux_platform_paths_from_environment());
}

} // namespace quorvella::platform
