#include "core/app/app_exit.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace quorvella::app {

void exit_app(Shell& shell, const StateRegistry& registry, int code, std::chrono::milliseconds save_wait) {
  if (auto state = registry.get())
    (void)state->app_data->wait_for_running_save(save_wait); // past the limit the process ends all the same
  shell.exit(code);
}

void end_process(int code) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(code);
}

} // namespace quorvella::app
