/*
 * Carries out the commands that pages address to the shell itself, such as sizing their window,
 * showing dialogs, and reading or writing picked files. run_shell_command looks the name up in one
 * table and passes the handler a Call with the window, the arguments and the reply. Handlers check
 * what they need, then answer with JSON text or an error. Choosing a file in a dialog records its
 * path in the shell, and the file commands accept only paths the shell allows, so the dialog has
 * to come first.
 */
#include "shell/shell_commands.h"

#include "core/commands/command_args.h"
#include "core/context/access_list.h"
#include "core/context/app_config.h"
#include "core/json/record.h"
#include "core/text/fill.h"
#include "shell/app_window.h"
#include "shell/file_dialog.h"
#include "shell/message_box.h"
#include "shell/qt_shell.h"
#include "shell/qt_text.h"
#include "shell/text_file.h"

#include <QDesktopServices>
#include <QUrl>
#include <cmath>
#include <map>
#include <optional>

namespace quorvella::shell {

// Argument records of the shell's commands.
struct LogicalSizeArg {
  // Fractions are accepted here; to_qsize rounds them to whole units.
  double width = 0;
  double height = 0;
};

struct DialogFilterArg {
  std::string name;
  std::vector<std::string> extensions;
};

} // namespace quorvella::shell

// Tells the JSON reader which keys fill which members. A specialization has to stand in a
// namespace enclosing the template, hence the break in the shell namespace, and before the first
// use of the record below.
template <> struct quorvella::json::Record<quorvella::shell::LogicalSizeArg> {
  static constexpr std::string_view name = "LogicalSize";
  static constexpr auto fields = std::tuple{json::field("width", &shell::LogicalSizeArg::width),
                                            json::field("height", &shell::LogicalSizeArg::height)};
};

template <> struct quorvella::json::Record<quorvella::shell::DialogFilterArg> {
  static constexpr std::string_view name = "DialogFilter";
  static constexpr auto fields = std::tuple{json::field("name", &shell::DialogFilterArg::name),
                                            json::field("extensions", &shell::DialogFilterArg::extensions)};
};

namespace quorvella::shell {
namespace {

using bridge::Answer;
using commands::nullable_arg;
using commands::optional_arg;
using commands::required_arg;

// Quotes and escapes the text, so that a path holding a quotation mark or a backslash still makes
// valid JSON.
std::string json_string(const QString& s) {
  return json::to_json(json::Value(s.toStdString()));
}

// Halves round away from zero: 320.5 by 200.4 becomes 321 by 200.
QSize to_qsize(const LogicalSizeArg& s) {
  return {static_cast<int>(std::lround(s.width)), static_cast<int>(std::lround(s.height))};
}

// Holds references only, valid while run_shell_command runs. A handler that answers later must
// copy `reply`, not keep the Call.
struct Call {
  QtShell& shell;
  AppWindow& window;
  const std::string& name;
  const json::Value& args;
  std::function<void(Answer)>& reply;

  void refuse(std::string text) const { reply(std::unexpected(std::move(text))); }
  // JSON null is the answer of a command that succeeds with nothing to return.
  void done() const { reply(std::string("null")); }
};

using Command = void (*)(const Call&);

// The application-information commands answer from the identity.
template <const std::string_view& Text> void app_information(const Call& c) {
  // The text is a template argument rather than a parameter, so that each instance still fits the
  // table's plain function pointer.
  c.reply(json::to_json(json::Value(Text)));
}

void start_dragging(const Call& c) {
  c.window.start_dragging();
  c.done();
}

void minimize(const Call& c) {
  c.window.showMinimized();
  c.done();
}

void set_size(const Call& c) {
  auto width = required_arg<double>(c.args, c.name, "width");
  if (!width)
    return c.refuse(width.error());
  auto height = required_arg<double>(c.args, c.name, "height");
  if (!height)
    return c.refuse(height.error());
  // Qt keeps the new size within the bounds that set_bound has put on the window.
  c.window.resize(to_qsize({*width, *height}));
  c.done();
}

template <bool Minimum> void set_bound(const Call& c) {
  // An optional inside an expected: `!size` means a bad argument and is refused, while an empty
  // `*size` means that no size was given.
  auto size = nullable_arg<LogicalSizeArg>(c.args, c.name, "size");
  if (!size)
    return c.refuse(size.error());
  // No size lifts the bound.
  if (Minimum)
    c.window.setMinimumSize(*size ? to_qsize(**size) : QSize(0, 0));
  else
    c.window.setMaximumSize(*size ? to_qsize(**size) : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  c.done();
}

template <bool Save> void file_dialog(const Call& c) {
  auto title = optional_arg<std::string>(c.args, c.name, "title");
  if (!title)
    return c.refuse(title.error());
  auto filters = optional_arg<std::vector<DialogFilterArg>>(c.args, c.name, "filters");
  if (!filters)
    return c.refuse(filters.error());
  std::optional<std::string> default_path;
  // Only the save dialog reads defaultPath, so only there can a bad one be refused; the open
  // dialog starts with an empty path.
  if constexpr (Save) {
    auto given = optional_arg<std::string>(c.args, c.name, "defaultPath");
    if (!given)
      return c.refuse(given.error());
    default_path = *given;
  }
  // Builds Qt's filter syntax: the name "Text" with the extensions "txt" and "*" becomes "Text
  // (*.txt *)". Without filters the list stays empty.
  QStringList name_filters;
  for (const auto& f : filters->value_or(std::vector<DialogFilterArg>{})) {
    QStringList patterns;
    for (const auto& e : f.extensions)
      patterns << (e == "*" ? QStringLiteral("*") : "*." + qstr(e));
    name_filters << qstr(f.name) + " (" + patterns.join(' ') + ")";
  }
  QFileDialog* dialog =
      make_file_dialog(&c.window, qstr(title->value_or("")), Save ? FileDialogMode::save : FileDialogMode::open,
                       name_filters, qstr(default_path.value_or("")));
  // Shared by both handlers so that the page gets one answer. On a choice, fileSelected comes
  // before finished, which then finds the flag set and stays silent; on a cancel only finished
  // comes, and it answers null.
  auto answered = std::make_shared<bool>(false);
  QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                   [&shell = c.shell, reply = c.reply, answered](const QString& path) {
                     *answered = true;
                     // Recorded before the reply goes out, so a page that reads or writes the file
                     // as soon as it has the path is not refused.
                     shell.allow_path(path);
                     reply(json_string(path));
                   });
  QObject::connect(dialog, &QFileDialog::finished, dialog, [reply = c.reply, answered](int) {
    if (!*answered)
      reply(std::string("null"));
  });
  dialog->open();
}

void message(const Call& c) {
  auto text = required_arg<std::string>(c.args, c.name, "message");
  if (!text)
    return c.refuse(text.error());
  auto title = optional_arg<std::string>(c.args, c.name, "title");
  if (!title)
    return c.refuse(title.error());
  auto kind = optional_arg<std::string>(c.args, c.name, "kind");
  if (!kind)
    return c.refuse(kind.error());
  auto buttons = optional_arg<std::string>(c.args, c.name, "buttons");
  if (!buttons)
    return c.refuse(buttons.error());
  auto ok_label = optional_arg<std::string>(c.args, c.name, "okLabel");
  if (!ok_label)
    return c.refuse(ok_label.error());
  auto cancel_label = optional_arg<std::string>(c.args, c.name, "cancelLabel");
  if (!cancel_label)
    return c.refuse(cancel_label.error());
  app::MessageDialog dialog;
  dialog.message = *text;
  dialog.ok_text = ok_label->value_or("");
  dialog.cancel_text = cancel_label->value_or("");
  dialog.title = title->value_or("");
  // An unknown kind is not an error: it shows as info, like a missing one.
  const std::string k = kind->value_or("info");
  dialog.kind = k == "error"     ? app::MessageDialog::Kind::error
                : k == "warning" ? app::MessageDialog::Kind::warning
                                 : app::MessageDialog::Kind::info;
  // Only the exact text "okCancel" adds the second button; other values give a plain OK box.
  dialog.with_cancel = buttons->value_or("ok") == "okCancel";
  open_message_box(dialog, &c.window, [reply = c.reply](bool ok) { reply(std::string(ok ? "true" : "false")); });
}

// Both file commands get their path here before touching the disk. The path must be one the shell
// already allows; sending a path in a command does not add it.
std::expected<QString, std::string> picked_path(const Call& c) {
  auto path = required_arg<std::string>(c.args, c.name, "path");
  if (!path)
    return std::unexpected(path.error());
  if (!c.shell.path_allowed(qstr(*path)))
    return std::unexpected(
        text::fill("path {} refused: only files chosen in a file dialog during this run can be used", {*path}));
  return qstr(*path);
}

void read_picked_text_file(const Call& c) {
  auto path = picked_path(c);
  if (!path)
    return c.refuse(path.error());
  auto text = read_text_file(*path);
  if (!text)
    return c.refuse(text.error());
  c.reply(json_string(*text));
}

void write_text_file(const Call& c) {
  auto path = picked_path(c);
  if (!path)
    return c.refuse(path.error());
  // Read before the file is opened for writing, so a call with missing contents leaves the file as
  // it was.
  auto contents = required_arg<std::string>(c.args, c.name, "contents");
  if (!contents)
    return c.refuse(contents.error());
  if (auto written = write_private_text_file(*path, *contents); !written)
    return c.refuse(written.error());
  c.done();
}

void open_url(const Call& c) {
  auto url = required_arg<std::string>(c.args, c.name, "url");
  if (!url)
    return c.refuse(url.error());
  if (auto allowed = context::check_opener_url(context::default_access_list(), *url); !allowed)
    return c.refuse(allowed.error());
  // The access list has judged the text as the page sent it. Strict parsing rejects malformed text
  // instead of repairing it, such as a lone percent sign that tolerant parsing would turn into
  // "%25".
  const QUrl parsed(qstr(*url), QUrl::StrictMode);
  if (!parsed.isValid())
    return c.refuse(text::fill("link {} is not a valid address", {*url}));
  if (!QDesktopServices::openUrl(parsed))
    return c.refuse(text::fill("failed to open link {}: no handler answered", {*url}));
  c.done();
}

// Built on the first call and kept for the rest of the run. The paired commands share one
// template, with the flag choosing minimum or maximum, open or save.
const std::map<std::string, Command, std::less<>>& command_table() {
  static const std::map<std::string, Command, std::less<>> table = {
      {"plugin:app|name", app_information<context::product_name>},
      {"plugin:app|identifier", app_information<context::app_identifier>},
      {"plugin:app|version", app_information<context::app_version>},
      {"plugin:window|start_dragging", start_dragging},
      {"plugin:window|minimize", minimize},
      {"plugin:window|set_size", set_size},
      {"plugin:window|set_min_size", set_bound<true>},
      {"plugin:window|set_max_size", set_bound<false>},
      {"plugin:dialog|open", file_dialog<false>},
      {"plugin:dialog|save", file_dialog<true>},
      {"plugin:dialog|message", message},
      {"plugin:fs|read_text_file", read_picked_text_file},
      {"plugin:fs|write_text_file", write_text_file},
      {"plugin:opener|open_url", open_url},
  };
  return table;
}

} // namespace

// The name must match a table key exactly, prefix included; an unknown one is still answered, with
// an error, so that the page is not left waiting.
void run_shell_command(QtShell& shell, AppWindow& window, const std::string& name, const json::Value& args,
                       std::function<void(bridge::Answer)> reply) {
  auto command = command_table().find(name);
  if (command == command_table().end())
    return reply(std::unexpected(bridge::unknown_command_text(name)));
  command->second(Call{shell, window, name, args, reply});
}

} // namespace quorvella::shell
