#pragma once
// Answers too large for the web channel wait here, each under a ticket of its own, until the page that asked reads
// its answer once over the application scheme. The channel would carry such an answer as UTF-16 inside a JSON
// envelope of its own, which costs the main thread seconds for tens of megabytes and the page a second parse.
#include "core/bridge/answer_storage.h"

#include <QIODevice>
#include <QString>
#include <expected>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace quorvella::shell {

class AnswerTickets {
public:
  // The storage the answers were written into, handed in with the dispatcher that writes them.
  void keep_storage_in(bridge::AnswerStorage& storage) { storage_ = &storage; }
  // Gives the storage of an answer read or dropped back for the next large answer.
  void give_back(std::string body);

  // Where a ticket's answer is read on the application origin: this prefix, then the ticket.
  static constexpr std::string_view path_prefix = "/answers/";

  // Keeps `body` under a new unguessable ticket; the generator's failure text when it has none to give, and then
  // `body` is left to the caller.
  std::expected<QString, std::string> put(std::string&& body);
  // The answer of `ticket`, which is forgotten at once; none for a ticket unknown, already read or dropped.
  std::optional<std::string> take(const QString& ticket);
  // Forgets `ticket` unread, for a page that never came for its answer; its storage is kept for the next one.
  void drop(const QString& ticket);

private:
  std::mutex mutex_;
  std::map<QString, std::string> bodies_;
  bridge::AnswerStorage* storage_ = nullptr; // none before the dispatcher, and so no answer either
};

// Reads out an answer it owns, so the bytes are handed to the engine without another copy; once read, its
// storage goes back through `tickets` for the next large answer.
class AnswerDevice : public QIODevice {
public:
  AnswerDevice(std::string body, AnswerTickets& tickets, QObject* parent);
  ~AnswerDevice() override;
  bool isSequential() const override { return false; }
  qint64 size() const override { return static_cast<qint64>(body_.size()); }

protected:
  qint64 readData(char* data, qint64 max) override;
  qint64 writeData(const char*, qint64) override { return -1; }

private:
  std::string body_;
  AnswerTickets& tickets_;
};

} // namespace quorvella::shell
