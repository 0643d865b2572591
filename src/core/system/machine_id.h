#pragma once
#include "core/system/platform.h"

#include <expected>
#include <string>

namespace quorvella::system {

// The platform's machine identifier, or "读取机器码失败: {}" with the platform's description.
std::expected<std::string, std::string> read_machine_id(const Platform& platform);

} // namespace quorvella::system
