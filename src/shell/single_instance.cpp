#include "shell/single_instance.h"

#include "platform/platform_factory.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QThread>

namespace quorvella::shell {
namespace {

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
                                                                       std::function<void()> on_second_start) {
  // The folder also holds the store and its salt: private from the start, whoever creates it first.
  if (auto made = platform::real_file_system().create_private_directory(folder.toStdString()); !made)
    return std::unexpected("cannot create the data folder " + folder.toStdString() + ": " + made.error().message);
  std::unique_ptr<SingleInstance> self(new SingleInstance(folder + "/.quorvella.lock", server_name_for(folder)));
  if (self->lock_.tryLock(0)) {
    QLocalServer::removeServer(self->server_name_); // left behind by a primary that was killed
    self->server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!self->server_.listen(self->server_name_))
      return std::unexpected("cannot listen for later starts: " + self->server_.errorString().toStdString());
    self->on_second_start_ = std::move(on_second_start);
    SingleInstance* raw = self.get();
    connect(&raw->server_, &QLocalServer::newConnection, raw, [raw] {
      while (QLocalSocket* socket = raw->server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, raw, [raw, socket] {
          if (socket->readAll().contains("show"))
            raw->on_second_start_();
        });
      }
    });
    primary = std::move(self);
    return Role::primary;
  }
  // The running one may still be starting: give it a few seconds to listen.
  for (int attempt = 0; attempt < 30; ++attempt) {
    QLocalSocket socket;
    socket.connectToServer(self->server_name_);
    if (socket.waitForConnected(100)) {
      socket.write("show\n");
      socket.waitForBytesWritten(1000);
      socket.disconnectFromServer();
      return Role::handed_over;
    }
    QThread::msleep(100);
  }
  return std::unexpected(std::string("another instance holds the lock but does not answer"));
}

} // namespace quorvella::shell
