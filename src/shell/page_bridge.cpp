/*
 * Both slots feed one handler, and the body's variant type tells it whether JSON text or decoded
 * bytes came.
 */
#include "shell/page_bridge.h"

namespace quorvella::shell {

void PageBridge::invoke(const QString& id, const QString& name, const QString& args_json) {
  handler_(*this, id, name, CallBody(args_json));
}

void PageBridge::invokeBytes(const QString& id, const QString& name, const QString& bytes_base64) {
  handler_(*this, id, name, CallBody(QByteArray::fromBase64(bytes_base64.toLatin1())));
}

} // namespace quorvella::shell
