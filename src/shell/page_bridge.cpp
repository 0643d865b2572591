#include "shell/page_bridge.h"

namespace quorvella::shell {

void PageBridge::invoke(const QString& id, const QString& name, const QString& args_json) {
  handler_(*this, id, name, args_json);
}

} // namespace quorvella::shell
