/*
 * Passes the platform's identifier through unchanged; only a failure is reworded, with the
 * platform's description inside the message.
 */
#include "core/system/machine_id.h"

#include "core/text/fill.h"

namespace quorvella::system {

std::expected<std::string, std::string> read_machine_id(const Platform& platform) {
  auto id = platform.machine_id();
  if (!id)
    return std::unexpected(text::fill("读取机器码失败: {}", {id.error()}));
  return id;
}

} // namespace quorvella::system
