/*
 * Holds large answers between the code that produces them and the page that reads them. An answer
 * goes in through put, comes out once through take, is served by an AnswerDevice that owns it, and
 * its buffer returns through give_back when the device is destroyed. The mutex guards the map of
 * waiting answers, but not the storage pointer.
 */
#include "shell/answer_tickets.h"

#include "core/crypto/random.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quorvella::shell {

std::expected<QString, std::string> AnswerTickets::put(std::string&& body) {
  auto bytes = crypto::random_bytes(16);
  if (!bytes)
    return std::unexpected(bytes.error());
  // 16 random bytes become 32 hex digits, which fit in a URL path unescaped.
  const QString ticket = QString::fromLatin1(QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size())).toHex());
  std::lock_guard lock(mutex_);
  bodies_.insert_or_assign(ticket, std::move(body));
  return ticket;
}

std::optional<std::string> AnswerTickets::take(const QString& ticket) {
  std::lock_guard lock(mutex_);
  // Extracting unlinks the entry and hands over its string without copying it, so a second take
  // finds nothing.
  auto node = bodies_.extract(ticket);
  if (node.empty())
    return std::nullopt;
  return std::move(node.mapped());
}

void AnswerTickets::drop(const QString& ticket) {
  if (auto body = take(ticket))
    give_back(std::move(*body));
}

void AnswerTickets::give_back(std::string body) {
  if (storage_ != nullptr)
    storage_->keep(std::move(body));
}

AnswerDevice::AnswerDevice(std::string body, AnswerTickets& tickets, QObject* parent)
    : QIODevice(parent), body_(std::move(body)), tickets_(tickets) {
  open(QIODevice::ReadOnly | QIODevice::Unbuffered); // the engine reads large blocks; a buffer would copy them
}

AnswerDevice::~AnswerDevice() {
  tickets_.give_back(std::move(body_));
}

qint64 AnswerDevice::readData(char* data, qint64 max) {
  const auto at = static_cast<std::size_t>(pos());
  // With 100 bytes, position 90 and max 64, this gives 10; at position 100 it gives 0. The inner
  // min keeps the unsigned subtraction from wrapping.
  const std::size_t count = std::min(static_cast<std::size_t>(max), body_.size() - std::min(at, body_.size()));
  std::memcpy(data, body_.data() + at, count);
  return static_cast<qint64>(count);
}

} // namespace quorvella::shell
