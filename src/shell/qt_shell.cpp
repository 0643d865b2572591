/*
 * Runs the program's windows, console windows, dialogs and tray icon, and lets other threads use
 * them. Widget work belongs to the main thread: now_or_posted queues work without waiting for it,
 * while on_main_and_wait blocks the caller until there is a result or the event loop ends. Calls
 * from pages arrive on a bridge, pass the access check in handle_call and go to the router with a
 * reply for that bridge. Label lookups are guarded by windows_mutex_ because they also happen off
 * the main thread; ordered_ and consoles_ have no lock and are used on the main thread.
 */
#include "shell/qt_shell.h"

#include "core/app/app_exit.h"
#include "core/context/access_list.h"
#include "core/text/fill.h"
#include "shell/app_icon.h"
#include "shell/app_page.h"
#include "shell/app_window.h"
#include "shell/call_reply.h"
#include "shell/console_window.h"
#include "shell/injected_scripts.h"
#include "shell/message_box.h"
#include "shell/page_bridge.h"
#include "shell/physical_pixels.h"
#include "shell/qt_text.h"
#include "shell/scheme_handler.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWindow>
#include <utility>

namespace quorvella::shell {
namespace {

std::string origin_of(const QUrl& url) {
  std::string origin = url.scheme().toStdString() + "://" + url.host(QUrl::FullyEncoded).toStdString();
  if (url.port() != -1) {
    origin += ':';
    origin += std::to_string(url.port());
  }
  return origin;
}

constexpr std::string_view loop_ended = "the event loop is no longer running";

} // namespace

// The constructing thread is recorded as the main thread, and on_main_thread decisions throughout
// the class rest on it, so the shell must be built on the thread that runs the event loop.
QtShell::QtShell(const context::GeneratedContext& context, std::string storage_dir)
    : context_(context), main_thread_(std::this_thread::get_id()), waits_(std::string(loop_ended)) {
  // One named, persistent profile for the six windows: their page storage is shared and kept.
  profile_ = new QWebEngineProfile(QStringLiteral("quorvella"), this);
  profile_->setPersistentStoragePath(QString::fromStdString(storage_dir));
  profile_->setCachePath(QString::fromStdString(storage_dir) + "/cache");
  // The pages are local content of the application scheme, which the engine keeps off the network; they must
  // reach the maker's service, and the page policy's connect-src names the origins they may reach.
  profile_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
  // The text fields' editing menu pastes through the page's own editing command.
  profile_->settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
  profile_->settings()->setAttribute(QWebEngineSettings::JavascriptCanPaste, true);
  // Every window, console windows and dialogs included, shows the program's icon.
  QApplication::setWindowIcon(window_icon(*context_.window_icon));
  scheme_handler_ = new SchemeHandler(context_, answers_, this);
  profile_->installUrlSchemeHandler(QByteArray(context::app_scheme.data(), context::app_scheme.size()),
                                    scheme_handler_);
  // Clearing the flag makes post refuse new work; end then releases the threads whose work was
  // queued but will not be answered any more.
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
    loop_running_ = false;
    waits_.end();
  });
}

// The loop runs over a copy of consoles_ because deleting a console window emits destroyed, whose
// handler erases the entry from consoles_ and would invalidate the iterator. The profile is
// deleted by hand, as waiting for QObject's child cleanup would not fix its order against the
// pages that use it.
QtShell::~QtShell() {
  // Windows (with their views and pages) go before the profile.
  for (auto [serial, w] : std::map(consoles_))
    delete w;
  for (AppWindow* w : ordered_)
    delete w;
  delete profile_;
}

// Each window gets its channel, bridge and scripts before its first load, since a script inserted
// later would miss a document that has already been created. Only the first window and those
// visible at start load here; load_hidden_pages takes the rest.
void QtShell::create_windows() {
  for (const auto& def : context::window_definitions()) {
    // Until the push_back below, ordered_.size() is this window's index in window_definitions(),
    // which page_url expects. Skipping a definition in this loop would shift the pages of all
    // later windows.
    auto* window = new AppWindow(def, profile_, page_url(ordered_.size()));
    auto* channel = new QWebChannel(window);
    auto* bridge = new AppPageBridge(
        [this, window](PageBridge& b, const QString& id, const QString& name, const CallBody& body) {
          handle_call(window->label(), *window->page(), window, b, id, name, body);
        },
        window);
    channel->registerObject(QStringLiteral("ipc"), bridge);
    window->set_bridge(bridge, channel);
    for (const auto& script : injected_scripts(def.label)) {
      QWebEngineScript s;
      s.setName(script.name);
      s.setSourceCode(QString::fromStdString(script.text));
      // Document creation comes before the page's own scripts run, and the main world lets those
      // scripts see what the injected ones define.
      s.setInjectionPoint(QWebEngineScript::DocumentCreation);
      s.setWorldId(QWebEngineScript::MainWorld);
      // handle_call reports every caller as the top frame, which holds only while sub-frames get
      // no channel client.
      s.setRunsOnSubFrames(false);
      window->page()->scripts().insert(s);
    }
    connect(window, &AppWindow::moved, bridge, [bridge](QPoint p) {
      bridge->send_event(app::event_text(app::events::window_moved, {p.x(), p.y()}));
    });
    {
      // The main thread is the writer here; the lock is for window() and has_window() calls from
      // other threads.
      std::lock_guard lock(windows_mutex_);
      windows_.emplace(std::string(def.label), window);
    }
    ordered_.push_back(window);
    if (ordered_.size() == 1 || def.visible_at_start)
      window->load(); // the first one before the other views are built
    if (def.visible_at_start)
      window->show();
  }
  // The hidden pages follow the first page's start, as far as the pacer hears of it.
  connect(
      ordered_.front()->page(), &QWebEnginePage::loadFinished, this, [this] { pacer_.first_page_loaded(); },
      Qt::SingleShotConnection);
  // The pacer also hears when its longest wait has passed, so it does not depend on loadFinished
  // or on a first answer alone.
  QTimer::singleShot(StartupPacer::longest_wait, this, [this] { pacer_.waited_longest(); });
}

// Starts at 1 because create_windows has already loaded the first window.
void QtShell::load_hidden_pages() {
  for (std::size_t i = 1; i < ordered_.size(); ++i)
    ordered_[i]->load();
}

QUrl QtShell::page_url(std::size_t index) const {
  return QUrl(qstr(context::app_origin) + qstr(context::window_definitions()[index].page));
}

// The lock covers the lookup only. The returned pointer is used after it is released, so
// operations on the widget itself still belong on the main thread.
AppWindow* QtShell::window(std::string_view label) const {
  std::lock_guard lock(windows_mutex_);
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second;
}

// Serves both kinds of window; app_window is null for a console. The caller's label comes from the
// shell and its origin from the page's current URL, not from the message, so a page that has
// navigated elsewhere is judged by its new origin. A refused call is answered at once and never
// reaches the router.
void QtShell::handle_call(const std::string& label, QWebEnginePage& page, AppWindow* app_window, PageBridge& bridge,
                          const QString& id, const QString& qname, const CallBody& body) {
  const std::string name = qname.toStdString();
  const std::string origin = origin_of(page.url());
  // The web channel lives in the top frame only (no sub-frame gets the transport).
  const context::Caller caller{label, origin, true};
  if (auto allowed = context::check_access(*context_.access, caller, name); !allowed) {
    bridge.answer(id, false, QString::fromStdString(allowed.error()));
    return;
  }
  // The pacer is asked only about calls from the first window. The result is kept in the callback,
  // so that first_data_delivered is reported for the call it picked and not for others.
  const bool first_data = app_window && app_window == ordered_.front() && pacer_.first_page_call(name);
  auto delivered = [this, first_data] {
    if (first_data)
      pacer_.first_data_delivered();
  };
  router_.route(label, app_window, name, body,
                call_reply(*this, answers_, bridge, app_window ? app_window->bridge() : nullptr, id, delivered));
}

// On the main thread the work has finished when this returns. From another thread success means
// only that it was queued, so failures inside the work cannot reach the caller.
app::Status QtShell::now_or_posted(std::function<void()> work) {
  if (!on_main_thread())
    return post(std::move(work));
  work();
  return {};
}

// window() takes windows_mutex_ itself, so the lock for the console labels is taken only after it
// has returned.
bool QtShell::has_window(std::string_view label) const {
  if (window(label))
    return true;
  std::lock_guard lock(windows_mutex_);
  return console_labels_.contains(label);
}

std::expected<bool, std::string> QtShell::is_visible(std::string_view label) const {
  if (auto* w = window(label))
    return w->visible_now();
  return std::unexpected(text::fill("window {} not found", {label}));
}

// The label is copied into the work because the caller's string_view may be gone by the time it
// runs. An unknown label is ignored there, and the returned status tells only whether the work was
// run or queued.
app::Status QtShell::window_op(std::string_view label, app::WindowOp op) {
  auto run = [this, label = std::string(label), op] {
    AppWindow* w = window(label);
    if (!w)
      return;
    switch (op) {
    case app::WindowOp::show:
      // A hidden window may be asked for before load_hidden_pages has reached it, so its page is
      // loaded first.
      w->load();
      w->show();
      break;
    case app::WindowOp::hide:
      w->hide();
      break;
    case app::WindowOp::minimize:
      w->load();
      w->showMinimized();
      break;
    case app::WindowOp::unminimize:
      // Clears just the minimized bit: a window that was both maximized and minimized comes back
      // maximized.
      if (w->isMinimized())
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
      break;
    case app::WindowOp::center:
      w->center_on_screen();
      break;
    case app::WindowOp::set_focus:
      w->bring_to_front();
      break;
    }
  };
  return now_or_posted(std::move(run));
}

app::Status QtShell::set_always_on_top(std::string_view label, bool on) {
  auto run = [this, label = std::string(label), on] {
    if (AppWindow* w = window(label))
      w->set_always_on_top(on);
  };
  return now_or_posted(std::move(run));
}

// Gives the result of work done on the main thread to a caller on any thread. The type_identity_t
// keeps T from being deduced from the lambda passed in.
template <class T>
std::expected<T, std::string>
QtShell::on_main_and_wait(std::type_identity_t<std::function<std::expected<T, std::string>()>> work) const {
  // Waiting here would block the very thread that has to run the work.
  if (on_main_thread())
    return work();
  auto* self = const_cast<QtShell*>(this); // posting changes nothing of the shell
  return waits_.wait<T>([self, &work](auto give) {
    // When post refuses, its error goes back through wait, which then returns at once instead of
    // blocking.
    return self->post([give = std::move(give), work = std::move(work)] { give(work()); });
  });
}

std::expected<app::PixelRect, std::string> QtShell::outer_geometry(std::string_view label) const {
  return on_main_and_wait<app::PixelRect>(
      [this, label = std::string(label)]() -> std::expected<app::PixelRect, std::string> {
        if (const AppWindow* w = window(label))
          return physical_outer_geometry(*w);
        return std::unexpected(text::fill("window {} not found", {label}));
      });
}

std::expected<std::vector<app::PixelRect>, std::string> QtShell::monitors() const {
  return on_main_and_wait<std::vector<app::PixelRect>>(
      []() -> std::expected<std::vector<app::PixelRect>, std::string> { return physical_monitors(); });
}

app::Status QtShell::set_position(std::string_view label, std::int32_t x, std::int32_t y) {
  // Wayland leaves the placement of top-level windows to the compositor.
  if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland")))
    return std::unexpected(std::string("window positions cannot be set under Wayland"));
  auto run = [this, label = std::string(label), x, y] {
    // The screen is looked up when the work runs, so the conversion uses the monitors as they are
    // then.
    if (AppWindow* w = window(label))
      w->move(logical_position(QPoint(x, y)));
  };
  return now_or_posted(std::move(run));
}

// The event is moved into the work, so a queued send does not depend on the caller's data.
app::Status QtShell::emit_to_app_windows(app::EventText event) {
  auto run = [this, event = std::move(event)] {
    for (AppWindow* w : ordered_)
      w->bridge()->send_event(event);
  };
  return now_or_posted(std::move(run));
}

// Success means queued, not done. The queued connection runs the work in a later turn of the loop,
// even when the caller is on the main thread.
app::Status QtShell::post(std::function<void()> work) {
  if (!loop_running_)
    return std::unexpected(std::string(loop_ended));
  if (!QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection))
    return std::unexpected(std::string(loop_ended));
  return {};
}

// The timer has to be started on the main thread, whose loop drives it. From another thread the
// delay therefore counts from when the posted arm runs, not from this call.
app::Status QtShell::post_after(std::chrono::milliseconds delay, std::function<void()> work) {
  auto arm = [this, delay, work = std::move(work)] { QTimer::singleShot(delay, this, work); };
  if (!on_main_thread())
    return post(std::move(arm));
  // This path does not go through post, so it checks the loop itself.
  if (!loop_running_)
    return std::unexpected(std::string(loop_ended));
  arm();
  return {};
}

// Blocking the main thread would stop the event loop that shows the box and delivers its answer,
// so such a call is refused. Callers there use open_dialog.
std::expected<bool, std::string> QtShell::message_dialog(const app::MessageDialog& dialog) {
  if (on_main_thread())
    return std::unexpected(std::string("a waiting dialog cannot run on the main thread"));
  return waits_.wait<bool>([this, &dialog](auto give) {
    // The posted work holds its own copy of the dialog, since the caller may return early when the
    // loop ends.
    return post([dialog, give = std::move(give)] { open_message_box(dialog, nullptr, [give](bool ok) { give(ok); }); });
  });
}

app::Status QtShell::open_dialog(const app::MessageDialog& dialog, std::function<void(bool)> answered) {
  return now_or_posted([dialog, answered = std::move(answered)] { open_message_box(dialog, nullptr, answered); });
}

app::Status QtShell::build_console_window(const app::ConsoleWindowRequest& request) {
  // The label check and the insertion below run in one piece of main-thread work, so two requests
  // for the same label cannot both pass the check.
  return on_main_and_wait([this, &request]() -> app::Status {
    if (has_window(request.label))
      return std::unexpected(text::fill("a window with label {} already exists", {request.label}));
    auto built = ConsoleWindow::build(
        request,
        [this](ConsoleWindow& w, PageBridge& b, const QString& id, const QString& name, const CallBody& body) {
          handle_call(w.label(), *w.page(), nullptr, b, id, name, body);
        },
        [this, label = request.label](const QUrl& url, std::string_view reason) { ask_to_open(label, url, reason); });
    if (!built)
      return std::unexpected(built.error());
    ConsoleWindow* window = *built;
    // A label can be used again while its old window is still closing; the serial tells the two
    // apart. If the old window has serial 3 and its successor 4, the old one's closing signal
    // finds 4 under the label and leaves it alone.
    const std::uint64_t serial = next_console_++;
    consoles_.emplace(serial, window);
    {
      std::lock_guard lock(windows_mutex_);
      console_labels_.insert_or_assign(request.label, serial);
    }
    connect(window, &ConsoleWindow::closing, this, [this, serial, label = request.label] {
      std::lock_guard lock(windows_mutex_);
      if (auto it = console_labels_.find(label); it != console_labels_.end() && it->second == serial)
        console_labels_.erase(it);
    });
    // The entry outlives the label's: it stays until the window is destroyed, so request_close and
    // the destructor can still find a window that is closing.
    connect(window, &QObject::destroyed, this, [this, serial] { consoles_.erase(serial); });
    return {};
  });
}

void QtShell::ask_to_open(const std::string& label, const QUrl& url, std::string_view reason) {
  json::Value::Object args;
  args.emplace("url", url.toString(QUrl::FullyEncoded).toStdString());
  args.emplace("stationName", ""); // the confirmation names the console's own station
  args.emplace("reason", std::string(reason));
  // Nobody waits for the answer: the user has it in the dialog, or the window was refused without asking.
  bridge::CommandCall call{std::string(context::console_command), bridge::Payload(json::Value(std::move(args))), label,
                           [](bridge::Answer) {}};
  router_.dispatch(call);
}

// An unknown label counts as success, so closing twice does no harm. The label is freed at once on
// the calling thread, while the window itself closes later on the main thread.
app::Status QtShell::request_close(std::string_view label) {
  std::uint64_t serial = 0;
  {
    std::lock_guard lock(windows_mutex_);
    auto it = console_labels_.find(label);
    if (it == console_labels_.end())
      return {};
    serial = it->second;
    console_labels_.erase(it); // free for a new window from now on
  }
  return now_or_posted([this, serial] {
    // Looked up again by serial because the window may have been destroyed before the posted work
    // ran.
    if (auto it = consoles_.find(serial); it != consoles_.end())
      it->second->close();
  });
}

app::Status QtShell::open_url(std::string_view url) {
  return on_main_and_wait([link = qstr(url)]() -> app::Status {
    if (!QDesktopServices::openUrl(QUrl(link)))
      return std::unexpected(text::fill("failed to open link {}: no handler answered", {link.toStdString()}));
    return {};
  });
}

// The menu and tray stay local until the end, so a missing or unreadable icon leaves tray_ and
// tray_menu_ as they were.
app::Status QtShell::build_tray(app::TrayDefinition definition) {
  auto menu = std::make_unique<QMenu>();
  for (const auto& item : definition.items) {
    QAction* action = menu->addAction(QString::fromStdString(item.text));
    connect(action, &QAction::triggered, this, [handler = definition.on_menu_item, id = item.id] { handler(id); });
  }
  const QString path = QCoreApplication::applicationDirPath() + "/" + QString::fromStdString(definition.icon_file);
  if (!QFileInfo(path).isFile())
    return std::unexpected(text::fill("tray icon file {} not found", {path.toStdString()}));
  QImage image;
  if (!image.load(path, "PNG"))
    return std::unexpected(text::fill("tray icon file {} is not a readable PNG image", {path.toStdString()}));

  auto tray = std::make_unique<QSystemTrayIcon>(QIcon(QPixmap::fromImage(image)));
  tray->setObjectName(QString::fromStdString(definition.id));
  // The tray icon does not take ownership of the menu, so tray_menu_ has to keep it alive.
  tray->setContextMenu(menu.get()); // opens on the right button only
  connect(tray.get(), &QSystemTrayIcon::activated, this, [handler = definition.on_icon_event](auto reason) {
    app::TrayIconEvent event;
    switch (reason) {
    case QSystemTrayIcon::Trigger:
      event = {app::TrayIconEvent::Kind::click, app::TrayIconEvent::Button::left, true};
      break;
    case QSystemTrayIcon::MiddleClick:
      event = {app::TrayIconEvent::Kind::click, app::TrayIconEvent::Button::middle, true};
      break;
    case QSystemTrayIcon::Context:
      event = {app::TrayIconEvent::Kind::click, app::TrayIconEvent::Button::right, true};
      break;
    case QSystemTrayIcon::DoubleClick:
      event.kind = app::TrayIconEvent::Kind::double_click;
      break;
    default:
      break;
    }
    // A reason not listed above still reaches the handler, with the event's default fields.
    handler(event);
  });
  // Without a tray host (bare X servers, some desktops) the program runs on without the icon.
  if (QSystemTrayIcon::isSystemTrayAvailable())
    tray->show();
  tray_menu_ = std::move(menu);
  tray_ = std::move(tray);
  return {};
}

std::expected<bool, std::string> QtShell::tray_shown() const {
  return on_main_and_wait<bool>([this]() -> std::expected<bool, std::string> {
    // The host may also have gone since the icon was built.
    return tray_ && tray_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
  });
}

// Stopping the loop needs the main thread. If the work cannot be posted there because the loop is
// gone, the process is ended directly from the calling thread.
void QtShell::exit(int code) {
  ending_ = true;
  if (on_main_thread()) {
    QCoreApplication::exit(code);
    return;
  }
  if (!post([code] { QCoreApplication::exit(code); }))
    app::end_process(code);
}

void QtShell::allow_path(const QString& path) {
  std::lock_guard lock(paths_mutex_);
  allowed_paths_.insert(path);
}

// Paths match as exact strings: allowing /a/b does not allow /a/./b or anything below /a/b.
bool QtShell::path_allowed(const QString& path) const {
  std::lock_guard lock(paths_mutex_);
  return allowed_paths_.contains(path);
}

} // namespace quorvella::shell
