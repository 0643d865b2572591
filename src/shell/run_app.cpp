#include "shell/run_app.h"

#include "core/app/app_exit.h"
#include "core/app/tray.h"
#include "core/app/window_routines.h"
#include "core/cloud/force_reminder.h"
#include "core/commands/command_dispatcher.h"
#include "core/context/generated_context.h"
#include "core/context/window_labels.h"
#include "core/providers/deepseek_origins.h"
#include "core/refresh/station_provider.h"
#include "core/runtime/sleeper.h"
#include "core/services/services.h"
#include "core/setup/setup.h"
#include "core/time/clock.h"
#include "origins/outside_origins.h"
#include "platform/platform_factory.h"
#include "platform/process.h"
#include "shell/app_window.h"
#include "shell/embedded.h"
#include "shell/injected_scripts.h"
#include "shell/qt_shell.h"
#include "shell/qt_translations.h"
#include "shell/scheme_handler.h"
#include "shell/single_instance.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>
#include <iostream>
#include <optional>
#include <thread>

namespace quorvella::shell {
namespace {

constexpr std::size_t context_stack_size = 8 * 1024 * 1024;

using BuiltContext = std::optional<std::expected<context::GeneratedContext, std::string>>;

// On a thread with a large stack, started at once and awaited once the application object is built.
std::unique_ptr<QThread> start_building_context(BuiltContext& result) {
  std::unique_ptr<QThread> thread(QThread::create([&result, scripts = all_injected_script_texts()] {
    const auto deepseek = providers::shipped_deepseek_origins();
    const context::ConnectOrigins connect{std::string(origins::outside_origins().service),
                                          {deepseek.platform, deepseek.chat, deepseek.api}};
    result = context::build_generated_context(context::AssetTable(embedded_assets()), connect, scripts);
  }));
  thread->setStackSize(context_stack_size);
  thread->start();
  return thread;
}

// The Chromium flags go after --webEngineArgs: one renderer for the six pages of one site, software compositing
// (the GPU thread would otherwise run on llvmpipe and map libLLVM for a few small pages), and no sandbox where
// the engine refuses it (as root).
std::vector<std::string> engine_arguments(const char* program) {
  std::vector<std::string> args{program, "--webEngineArgs", "--process-per-site", "--disable-gpu"};
  if (platform::running_as_superuser())
    args.emplace_back("--no-sandbox");
  return args;
}

} // namespace

int run_app(int, char** argv) {
  if (auto forbidden = platform::forbid_core_files(); !forbidden) {
    std::cerr << "failed to run the application: " << forbidden.error() << '\n';
    return 1;
  }
  platform::release_large_blocks_when_freed();
  SchemeHandler::register_scheme();
  // The engine copies every page's console message to standard error under the "js" category: the pages' failures
  // they handle themselves (a start-up check without the network), and whatever a station's own page logs. They stay
  // in the pages' consoles; QT_LOGGING_RULES still turns them on for whoever looks into a page. The engine's account
  // of the graphics set-up it found (two dozen lines at every start where no OpenGL is) stays out too: the pages are
  // drawn in software whatever it finds.
  QLoggingCategory::setFilterRules(QStringLiteral("js=false\nqt.webenginecontext.info=false"));

  auto platform = platform::make_platform();
  auto data_dir = platform->app_data_dir();
  if (!data_dir) {
    std::cerr << "failed to run the application: " << data_dir.error() << '\n';
    return 1;
  }
  const QString folder = QString::fromStdString(data_dir->string());

  // Nothing in the program draws with OpenGL, yet the web engine has Qt make a shared OpenGL context while the
  // application object is built: under X11 that loads the GL driver (Mesa's llvmpipe maps libLLVM) on the main
  // thread before any window. X11's GL integration is chosen from this variable when first asked for, which is
  // then; it is set for that moment only, so that programs started from here see the user's own value.
  constexpr char x11_gl[] = "QT_XCB_GL_INTEGRATION";
  const bool user_x11_gl_set = qEnvironmentVariableIsSet(x11_gl);
  const QByteArray user_x11_gl = qgetenv(x11_gl);
  qputenv(x11_gl, "none");

  // The context is built and the lock tried while the application object is made; the lock file records the
  // application's name.
  BuiltContext built;
  const std::unique_ptr<QThread> building = start_building_context(built);
  QApplication::setApplicationName(QStringLiteral("quorvella"));
  std::expected<SingleInstance::FirstTry, std::string> first_try;
  std::jthread locking([&first_try, &folder] { first_try = SingleInstance::try_lock(folder); });

  // The web views draw through Qt Quick; its software scene graph matches the engine's software compositing.
  // Chosen in code rather than through QT_QUICK_BACKEND, which programs started from here would inherit; it
  // must precede the first Qt Quick window.
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  static std::vector<std::string> arg_text = engine_arguments(argv[0]);
  static std::vector<char*> arg_ptrs;
  for (auto& a : arg_text)
    arg_ptrs.push_back(a.data());
  static int arg_count = static_cast<int>(arg_ptrs.size());
  QApplication app(arg_count, arg_ptrs.data());
  QApplication::setQuitOnLastWindowClosed(false);
  // Without them the program runs on, with Qt's own texts in English.
  if (auto translated = install_qt_translations(app); !translated)
    std::cerr << translated.error() << '\n';
  building->wait();
  locking.join();
  if (user_x11_gl_set)
    qputenv(x11_gl, user_x11_gl);
  else
    qunsetenv(x11_gl);
  if (!built) {
    std::cerr << "unable to create thread with 8MiB stack\n";
    std::abort();
  }
  if (!*built) {
    std::cerr << "the generated context failed during creation: " << built->error() << '\n';
    return 101;
  }
  const context::GeneratedContext context = std::move(**built);
  if (!first_try) {
    std::cerr << "failed to run the application: " << first_try.error() << '\n';
    return 1;
  }

  std::optional<QtShell> shell;
  std::unique_ptr<SingleInstance> instance;
  auto role = SingleInstance::claim(
      std::move(*first_try), instance,
      [&shell] {
        if (!shell || shell->ending())
          return false;
        app::on_second_instance(*shell);
        return true;
      },
      std::cerr);
  if (!role) {
    std::cerr << "failed to run the application: " << role.error() << '\n';
    return 1;
  }
  if (*role == SingleInstance::Role::handed_over)
    return 0;

  shell.emplace(context, (data_dir->string() + "/webview"));
  app::StateRegistry registry;
  services::Services services{{.clock = time::system_clock(),
                               .sleeper = runtime::real_sleeper(),
                               .task_err = std::cerr,
                               .files = platform::real_file_system(),
                               .platform = *platform,
                               .shell = *shell,
                               .registry = registry}};
  const refresh::NetworkProvider stations{services::provider_context(services)};
  // The tray's "退出", the pages' exit command and, without a tray, closing the main window end the program so.
  auto quit = [&shell, &registry] { app::exit_app(*shell, registry, 0); };
  commands::CommandHooks hooks{
      .spawn =
          [&services](std::string name, std::function<void()> work) {
            (void)services.runtime.spawn(std::move(name), std::move(work));
          },
      .report_force_reminder_read =
          [&services](std::string stamp) { cloud::report_force_reminder_read(services.service, std::move(stamp)); },
      .exit_app = quit,
  };
  commands::CommandDispatcher dispatcher(commands::CommandContext(services, stations, std::move(hooks)));
  shell->set_dispatcher(dispatcher, services.answer_storage);
  QTimer::singleShot(0, &app, [&] {
    shell->create_windows();
    // The windows' engine has started its sandboxed helpers by now; the store's credentials are read next.
    if (auto forbidden = platform::forbid_inspection(); !forbidden) {
      std::cerr << "failed to run the application: " << forbidden.error() << '\n';
      QCoreApplication::exit(1);
      return;
    }
    if (AppWindow* main = shell->window(context::labels::main))
      main->on_close_request([&shell, quit] { (void)app::main_window_close(*shell, quit); });
    setup::SetupContext setup(services, stations);
    if (auto done = setup::setup_app(setup); !done) {
      std::cerr << "error while running the setup hook: " << done.error() << '\n';
      QCoreApplication::exit(1);
    }
  });
  const int code = app.exec();
  instance->stop_listening();
  // Tasks may still run (the refresh loop never ends): the process ends without destroying what they use.
  app::end_process(code);
}

} // namespace quorvella::shell
