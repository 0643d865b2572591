#pragma once
// One running program per user: the first start holds a lock file in the user's data folder and listens on a
// local socket; a later start connects, says so and ends.
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <expected>
#include <functional>
#include <memory>

namespace quorvella::shell {

class SingleInstance : public QObject {
  Q_OBJECT
public:
  enum class Role { primary, handed_over };

  // `folder` is the user's data folder; `on_second_start` runs on the main thread in the primary.
  static std::expected<Role, std::string> claim(const QString& folder, std::unique_ptr<SingleInstance>& primary,
                                                std::function<void()> on_second_start);

private:
  SingleInstance(const QString& lock_path, QString server_name);
  QLockFile lock_;
  QString server_name_;
  QLocalServer server_;
  std::function<void()> on_second_start_;
};

} // namespace quorvella::shell
