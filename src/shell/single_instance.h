#pragma once
// One running program per user: the first start holds a lock file in the user's data folder and listens on a
// local socket in a folder only the user can write to (`platform::private_runtime_folder`); a later start asks it to
// show itself, waits for its answer and ends. A running one that is ending does not answer: the later start then
// waits for it to free the lock and runs in its place. A first start that cannot listen runs all the same.
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <ostream>

namespace quorvella::shell {

class SingleInstance : public QObject {
  Q_OBJECT
public:
  enum class Role { primary, handed_over };

  // How long a later start keeps trying: the running one may still be starting, or be ending and waiting for
  // its last save; on a loaded machine either takes its time.
  static constexpr std::chrono::milliseconds default_patience{20'000};

  // The first try at the lock file in the user's data folder `folder`, made first if missing. It needs no
  // application object, so the program makes it on a thread while that is built: writing and flushing the lock
  // file takes its time on a busy disk. Set the application name before: the lock file records it.
  struct FirstTry {
    QString folder;
    std::unique_ptr<QLockFile> lock;
    bool held = false;
  };
  static std::expected<FirstTry, std::string> try_lock(const QString& folder);

  // Decides the role from the first try, on the main thread; `on_second_start` runs on the main thread in the
  // primary and returns false when this program is ending (the later start then takes over once it has ended).
  // A primary that cannot listen says so in one line on `err`: later starts then cannot hand over to it.
  static std::expected<Role, std::string> claim(FirstTry first, std::unique_ptr<SingleInstance>& primary,
                                                std::function<bool()> on_second_start, std::ostream& err,
                                                std::chrono::milliseconds patience = default_patience);

  // The program ends: the socket goes (the process ends without destroying this), the lock stays held until then.
  void stop_listening();

private:
  SingleInstance(std::unique_ptr<QLockFile> lock, QString server_name);
  std::expected<void, std::string> listen(std::function<bool()> on_second_start);
  bool hand_over(std::chrono::steady_clock::time_point deadline) const;

  std::unique_ptr<QLockFile> lock_;
  QString server_name_;
  QLocalServer server_;
  std::function<bool()> on_second_start_;
};

} // namespace quorvella::shell
