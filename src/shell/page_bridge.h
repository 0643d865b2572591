#pragma once
// The object one page sees on its web channel. It carries calls in and answers out; what a call may do is decided
// by the shell's access check, never by the page. Application pages also get the program's events; console pages
// get a bridge without them.
#include "core/app/event_table.h"
#include "shell/qt_text.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <variant>

namespace quorvella::shell {

// What a call carries: the JSON text of its arguments, or the raw bytes the page passed instead.
using CallBody = std::variant<QString, QByteArray>;

class PageBridge : public QObject {
  Q_OBJECT
public:
  using Handler = std::function<void(PageBridge& bridge, const QString& id, const QString& name, const CallBody& body)>;
  PageBridge(Handler handler, QObject* parent) : QObject(parent), handler_(std::move(handler)) {}

  // Answers one call: `text` is the JSON of the value when `ok`, else the message.
  void answer(const QString& id, bool ok, const QString& text) { emit reply(id, ok, text); }

public slots:
  void invoke(const QString& id, const QString& name, const QString& args_json);
  // The channel carries text only, so the page sends the bytes in base64.
  void invokeBytes(const QString& id, const QString& name, const QString& bytes_base64);

signals:
  void reply(const QString& id, bool ok, const QString& text);

private:
  Handler handler_;
};

class AppPageBridge : public PageBridge {
  Q_OBJECT
public:
  using PageBridge::PageBridge;
  // Sends an event of the program's table to this page.
  void send_event(const app::EventText& event) {
    emit appEvent(qstr(event.name()), QString::fromStdString(event.payload_json()));
  }
  // Answers one call whose JSON the page reads once at `address` on the application origin.
  void answer_at(const QString& id, const QString& address) { emit replyAt(id, address); }

signals:
  void appEvent(const QString& name, const QString& payload_json);
  void replyAt(const QString& id, const QString& address);
};

} // namespace quorvella::shell
