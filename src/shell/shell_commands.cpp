#include "shell/shell_commands.h"

#include "core/context/access_list.h"
#include "core/context/app_config.h"
#include "core/text/fill.h"
#include "shell/app_window.h"
#include "shell/qt_shell.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUrl>
#include <cmath>
#include <map>
#include <optional>

namespace quorvella::shell {
namespace {

using commands::Answer;

std::string json_string(const QString& s) {
  const QByteArray array = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
  return array.mid(1, array.size() - 2).toStdString();
}

std::string describe(const QJsonValue& v) {
  switch (v.type()) {
  case QJsonValue::Null:
    return "null";
  case QJsonValue::Bool:
    return v.toBool() ? "boolean `true`" : "boolean `false`";
  case QJsonValue::Double: {
    const double d = v.toDouble();
    if (std::floor(d) == d && std::fabs(d) < 9.0e15)
      return text::fill("integer `{}`", {std::to_string(static_cast<long long>(d))});
    return text::fill("floating point `{}`", {QString::number(d).toStdString()});
  }
  case QJsonValue::String:
    return "string " + json_string(v.toString());
  case QJsonValue::Array:
    return "sequence";
  case QJsonValue::Object:
    return "map";
  default:
    return "unit value";
  }
}

// Reads the arguments of one shell command with the shell's refusal texts.
class Args {
public:
  Args(const std::string& command, QJsonObject object) : command_(command), object_(std::move(object)) {}

  std::expected<QJsonValue, std::string> required(const char* key) const {
    if (!object_.contains(key))
      return std::unexpected(invalid(key, commands::missing_key_text(command_, key)));
    return object_.value(key);
  }
  std::expected<QString, std::string> string(const char* key) const {
    auto v = required(key);
    if (!v)
      return std::unexpected(v.error());
    if (!v->isString())
      return std::unexpected(mismatch(key, *v, "a string"));
    return v->toString();
  }
  std::expected<std::optional<QString>, std::string> optional_string(const char* key) const {
    const QJsonValue v = object_.value(key);
    if (v.isUndefined() || v.isNull())
      return std::nullopt;
    if (!v.isString())
      return std::unexpected(mismatch(key, v, "a string"));
    return v.toString();
  }
  std::expected<QSize, std::string> size_of(const char* key, const QJsonValue& v) const {
    if (!v.isObject())
      return std::unexpected(mismatch(key, v, "struct LogicalSize"));
    const QJsonObject o = v.toObject();
    double wh[2];
    const char* names[] = {"width", "height"};
    for (int i = 0; i < 2; ++i) {
      if (!o.contains(names[i]))
        return std::unexpected(invalid(key, text::fill("missing field `{}`", {names[i]})));
      const QJsonValue n = o.value(names[i]);
      if (!n.isDouble() || !std::isfinite(n.toDouble()) || n.toDouble() < 0)
        return std::unexpected(mismatch(key, n, "a non-negative number"));
      wh[i] = n.toDouble();
    }
    return QSize(static_cast<int>(std::lround(wh[0])), static_cast<int>(std::lround(wh[1])));
  }
  // A filter list: [{name, extensions: [..]}] as Qt name filters.
  std::expected<QStringList, std::string> filters() const {
    const QJsonValue v = object_.value("filters");
    QStringList out;
    if (v.isUndefined() || v.isNull())
      return out;
    if (!v.isArray())
      return std::unexpected(mismatch("filters", v, "a sequence of filters"));
    for (const auto& f : v.toArray()) {
      const QJsonObject o = f.toObject();
      if (!f.isObject() || !o.value("name").isString() || !o.value("extensions").isArray())
        return std::unexpected(mismatch("filters", f, "struct DialogFilter"));
      QStringList patterns;
      for (const auto& e : o.value("extensions").toArray()) {
        if (!e.isString())
          return std::unexpected(mismatch("filters", e, "a string"));
        patterns << (e.toString() == "*" ? QStringLiteral("*") : "*." + e.toString());
      }
      out << o.value("name").toString() + " (" + patterns.join(' ') + ")";
    }
    return out;
  }

  std::string invalid(std::string_view key, std::string_view reason) const {
    return commands::invalid_args_text(key, command_, reason);
  }
  std::string mismatch(std::string_view key, const QJsonValue& found, std::string_view expected) const {
    return invalid(key, text::fill("invalid type: {}, expected {}", {describe(found), expected}));
  }

private:
  const std::string& command_;
  QJsonObject object_;
};

using Reply = std::function<void(Answer)>;
using Command = void (*)(QtShell&, AppWindow&, const Args&, Reply&);

const Answer null_answer = std::string("null");

void app_version(QtShell&, AppWindow&, const Args&, Reply& reply) {
  reply(json_string(QString::fromUtf8(context::app_version.data(), context::app_version.size())));
}

void start_dragging(QtShell&, AppWindow& w, const Args&, Reply& reply) {
  w.start_dragging();
  reply(null_answer);
}

void minimize(QtShell&, AppWindow& w, const Args&, Reply& reply) {
  w.showMinimized();
  reply(null_answer);
}

void set_size(QtShell&, AppWindow& w, const Args& args, Reply& reply) {
  QJsonObject both;
  auto width = args.required("width");
  if (!width)
    return reply(std::unexpected(width.error()));
  auto height = args.required("height");
  if (!height)
    return reply(std::unexpected(height.error()));
  both["width"] = *width;
  both["height"] = *height;
  auto size = args.size_of("width", both);
  if (!size)
    return reply(std::unexpected(size.error()));
  w.resize(*size);
  reply(null_answer);
}

template <bool Minimum> void set_bound(QtShell&, AppWindow& w, const Args& args, Reply& reply) {
  auto value = args.required("size");
  if (!value)
    return reply(std::unexpected(value.error()));
  QSize size = Minimum ? QSize(0, 0) : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (!value->isNull()) {
    auto given = args.size_of("size", *value);
    if (!given)
      return reply(std::unexpected(given.error()));
    size = *given;
  }
  if (Minimum)
    w.setMinimumSize(size);
  else
    w.setMaximumSize(size);
  reply(null_answer);
}

template <bool Save> void file_dialog(QtShell& shell, AppWindow& w, const Args& args, Reply& reply) {
  auto title = args.optional_string("title");
  if (!title)
    return reply(std::unexpected(title.error()));
  auto filters = args.filters();
  if (!filters)
    return reply(std::unexpected(filters.error()));
  std::optional<QString> default_path;
  if constexpr (Save) {
    auto given = args.optional_string("defaultPath");
    if (!given)
      return reply(std::unexpected(given.error()));
    default_path = *given;
  }
  auto* dialog = new QFileDialog(&w, title->value_or(QString()));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
  dialog->setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!filters->isEmpty())
    dialog->setNameFilters(*filters);
  if (default_path && !default_path->isEmpty())
    dialog->selectFile(*default_path);
  auto answered = std::make_shared<bool>(false);
  QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [&shell, reply, answered](const QString& path) {
    *answered = true;
    shell.allow_path(path);
    reply(json_string(path));
  });
  QObject::connect(dialog, &QFileDialog::finished, dialog, [reply, answered](int) {
    if (!*answered)
      reply(null_answer);
  });
  dialog->open();
}

void message(QtShell& shell, AppWindow& w, const Args& args, Reply& reply) {
  auto text = args.string("message");
  if (!text)
    return reply(std::unexpected(text.error()));
  auto title = args.optional_string("title");
  if (!title)
    return reply(std::unexpected(title.error()));
  auto kind = args.optional_string("kind");
  if (!kind)
    return reply(std::unexpected(kind.error()));
  auto buttons = args.optional_string("buttons");
  if (!buttons)
    return reply(std::unexpected(buttons.error()));
  app::MessageDialog dialog;
  dialog.message = text->toStdString();
  dialog.title = title->value_or(QString()).toStdString();
  const QString k = kind->value_or("info");
  dialog.kind = k == "error"     ? app::MessageDialog::Kind::error
                : k == "warning" ? app::MessageDialog::Kind::warning
                                 : app::MessageDialog::Kind::info;
  dialog.with_cancel = buttons->value_or("ok") == "okCancel";
  shell.open_message_box(dialog, &w, [reply](bool ok) { reply(std::string(ok ? "true" : "false")); });
}

std::expected<QString, std::string> picked_path(QtShell& shell, const Args& args) {
  auto path = args.string("path");
  if (path && !shell.path_allowed(*path))
    return std::unexpected(text::fill("path {} refused: only files chosen in a file dialog during this run can be used",
                                      {path->toStdString()}));
  return path;
}

void read_text_file(QtShell& shell, AppWindow&, const Args& args, Reply& reply) {
  auto path = picked_path(shell, args);
  if (!path)
    return reply(std::unexpected(path.error()));
  QFile file(*path);
  if (!file.open(QIODevice::ReadOnly))
    return reply(
        std::unexpected(text::fill("failed to read {}: {}", {path->toStdString(), file.errorString().toStdString()})));
  reply(json_string(QString::fromUtf8(file.readAll())));
}

void write_text_file(QtShell& shell, AppWindow&, const Args& args, Reply& reply) {
  auto path = picked_path(shell, args);
  if (!path)
    return reply(std::unexpected(path.error()));
  auto contents = args.string("contents");
  if (!contents)
    return reply(std::unexpected(contents.error()));
  QSaveFile file(*path);
  const QByteArray bytes = contents->toUtf8();
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    return reply(
        std::unexpected(text::fill("failed to write {}: {}", {path->toStdString(), file.errorString().toStdString()})));
  reply(null_answer);
}

void open_url(QtShell&, AppWindow&, const Args& args, Reply& reply) {
  auto url = args.string("url");
  if (!url)
    return reply(std::unexpected(url.error()));
  const std::string text = url->toStdString();
  if (auto allowed = context::check_opener_url(context::default_access_list(), text); !allowed)
    return reply(std::unexpected(allowed.error()));
  const QUrl parsed(*url, QUrl::StrictMode);
  if (!parsed.isValid())
    return reply(std::unexpected(text::fill("link {} is not a valid address", {text})));
  if (!QDesktopServices::openUrl(parsed))
    return reply(std::unexpected(text::fill("failed to open link {}: no handler answered", {text})));
  reply(null_answer);
}

const std::map<std::string, Command, std::less<>>& command_table() {
  static const std::map<std::string, Command, std::less<>> table = {
      {"plugin:app|version", app_version},
      {"plugin:window|start_dragging", start_dragging},
      {"plugin:window|minimize", minimize},
      {"plugin:window|set_size", set_size},
      {"plugin:window|set_min_size", set_bound<true>},
      {"plugin:window|set_max_size", set_bound<false>},
      {"plugin:dialog|open", file_dialog<false>},
      {"plugin:dialog|save", file_dialog<true>},
      {"plugin:dialog|message", message},
      {"plugin:fs|read_text_file", read_text_file},
      {"plugin:fs|write_text_file", write_text_file},
      {"plugin:opener|open_url", open_url},
  };
  return table;
}

} // namespace

void run_shell_command(QtShell& shell, AppWindow& window, const std::string& name, const QString& args_json,
                       std::function<void(commands::Answer)> reply) {
  auto command = command_table().find(name);
  if (command == command_table().end())
    return reply(std::unexpected(commands::unknown_command_text(name)));
  const QJsonDocument doc = QJsonDocument::fromJson(args_json.toUtf8());
  if (!doc.isObject())
    return reply(std::unexpected(commands::not_an_object_text(name)));
  Args args(name, doc.object());
  command->second(shell, window, args, reply);
}

} // namespace quorvella::shell
