#pragma once
// The box that shows a console page's alert(). It is the page's own message, so it shows an excerpt of it, no
// taller than a screen holds; a frame of another site inside the station's page speaks in the station's window too,
// so the box names where that came from, as a browser does.
#include "core/app/shell.h"

#include <string_view>

namespace quorvella::console {

// `window_title`: the console window's; `station_origin`: the one the console keeps to; `frame_origin`: the
// engine's security origin of the frame that alerted, empty for an opaque one (a sandboxed or data: frame).
app::MessageDialog page_message_dialog(std::string_view window_title, std::string_view station_origin,
                                       std::string_view frame_origin, std::string_view message);

} // namespace quorvella::console
