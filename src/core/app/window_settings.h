#pragma once
// Makes the windows and the start at login match the settings.
#include "core/app/shell.h"
#include "core/model/app_data.h"
#include "core/system/platform.h"

namespace quorvella::app {

// Main window always on top, widget shown or hidden, start at login switched only when it differs; stops at
// the first failure and returns its text.
Status apply_window_settings(Shell& shell, system::Platform& platform, const AppSettings& settings);

} // namespace quorvella::app
