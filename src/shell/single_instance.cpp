#include "shell/single_instance.h"

#include "platform/platform_factory.h"
#include "platform/process.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QThread>

namespace quorvella::shell {
namespace {

constexpr char show_request[] = "show\n";
constexpr char shown_answer[] = "shown\n";

// A path of the socket where no other user can make the name first (in the shared temporary folder itself anyone
// could). One folder may serve several data folders: the name tells them apart.
QString server_name_for(const QString& folder) {
  const QString runtime = QString::fromStdString(platform::private_runtime_folder(folder.toStdString()).string());
  return runtime + "/quorvella-" +
         QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
}

} // namespace

SingleInstance::SingleInstance(std::unique_ptr<QLockFile> lock, QString server_name)
    : lock_(std::move(lock)), server_name_(std::move(server_name)) {}

std::expected<SingleInstance::FirstTry, std::string> SingleInstance::try_lock(const QString& folder) {
  // The folder also holds the store and its salt: private from the start, whoever creates it first.
  if (auto made = platform::real_file_system().create_private_directory(folder.toStdString()); !made)
    return std::unexpected("cannot create the data folder " + folder.toStdString() + ": " + made.error().message);
  auto lock = std::make_unique<QLockFile>(folder + "/.quorvella.lock");
  // Never stale by age: only a lock whose process has died is taken over.
  lock->setStaleLockTime(0);
  const bool held = lock->tryLock(0);
  return FirstTry{folder, std::move(lock), held};
}

std::expected<SingleInstance::Role, std::string>
SingleInstance::claim(FirstTry first, std::unique_ptr<SingleInstance>& primary, std::function<bool()> on_second_start,
                      std::ostream& err, std::chrono::milliseconds patience) {
  std::unique_ptr<SingleInstance> self(new SingleInstance(std::move(first.lock), server_name_for(first.folder)));
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (bool held = first.held;; held = self->lock_->tryLock(0)) {
    if (held) {
      if (auto listening = self->listen(std::move(on_second_start)); !listening)
        err << "later starts cannot hand over to this one: " << listening.error() << '\n';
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
    return std::unexpected("cannot listen on " + server_name_.toStdString() + ": " +
                           server_.errorString().toStdString());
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

void SingleInstance::stop_listening() {
  server_.close(); // which removes the socket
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
