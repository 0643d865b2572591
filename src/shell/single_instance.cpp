#include "shell/single_instance.h"

#include "platform/platform_factory.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QThread>

namespace quorvella::shell {
namespace {

constexpr char show_request[] = "show\n";
constexpr char shown_answer[] = "shown\n";

QString server_name_for(const QString& folder) {
  // Socket names are short; the folder is per user, so its hash is too.
  return "quorvella-" + QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
}

} // namespace

SingleInstance::SingleInstance(const QString& lock_path, QString server_name)
    : lock_(lock_path), server_name_(std::move(server_name)) {
  // Never stale by age: only a lock whose process has died is taken over.
  lock_.setStaleLockTime(0);
}

std::expected<SingleInstance::Role, std::string> SingleInstance::claim(const QString& folder,
                                                                       std::unique_ptr<SingleInstance>& primary,
                                                                       std::function<bool()> on_second_start,
                                                                       std::chrono::milliseconds patience) {
  // The folder also holds the store and its salt: private from the start, whoever creates it first.
  if (auto made = platform::real_file_system().create_private_directory(folder.toStdString()); !made)
    return std::unexpected("cannot create the data folder " + folder.toStdString() + ": " + made.error().message);
  std::unique_ptr<SingleInstance> self(new SingleInstance(folder + "/.quorvella.lock", server_name_for(folder)));
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (true) {
    if (self->lock_.tryLock(0)) {
      if (auto listening = self->listen(std::move(on_second_start)); !listening)
        return std::unexpected(listening.error());
      primary = std::move(self);
      return Role::primary;
    }
    if (self->hand_over(deadline))
      return Role::handed_over;
    if (std::chrono::steady_clock::now() >= deadline)
      return std::unexpected(std::string("another instance holds the lock but does not answer"));
    QThread::msleep(100);
  }
}

std::expected<void, std::string> SingleInstance::listen(std::function<bool()> on_second_start) {
  QLocalServer::removeServer(server_name_); // left behind by a primary that was killed
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_.listen(server_name_))
    return std::unexpected("cannot listen for later starts: " + server_.errorString().toStdString());
  on_second_start_ = std::move(on_second_start);
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (socket->readAll().contains("show") && on_second_start_())
          socket->write(shown_answer);
      });
    }
  });
  return {};
}

bool SingleInstance::hand_over(std::chrono::steady_clock::time_point deadline) const {
  QLocalSocket socket;
  socket.connectToServer(server_name_);
  if (!socket.waitForConnected(100))
    return false;
  socket.write(show_request);
  // The kernel takes the request even from a program whose loop has ended: only the answer tells that it
  // stays. A connection that closes without one belongs to a program that is ending.
  QByteArray answer;
  while (!answer.contains('\n') && socket.state() == QLocalSocket::ConnectedState &&
         std::chrono::steady_clock::now() < deadline) {
    if (socket.bytesToWrite() > 0)
      socket.waitForBytesWritten(100);
    else if (socket.waitForReadyRead(100))
      answer += socket.readAll();
  }
  answer += socket.readAll();
  return answer.startsWith(shown_answer);
}

} // namespace quorvella::shell
