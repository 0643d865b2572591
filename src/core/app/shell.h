#pragma once
// What the core needs of the desktop: window operations by label, events to the application windows,
// work on the main thread, dialogs, the tray and exit. The Qt shell implements it; tests use a headless one.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorvella::app {

using Status = std::expected<void, std::string>;

template <class Payload> class Event;

// An event of the program's table (event_table.h) with its payload written from that event's record: what the shell
// hands the pages. Only `event_text` makes one, so no event reaches a page by a bare name.
class EventText {
public:
  std::string_view name() const { return name_; }
  const std::string& payload_json() const { return payload_json_; }

private:
  EventText(std::string_view name, std::string payload_json) : name_(name), payload_json_(std::move(payload_json)) {}
  template <class Payload>
  friend EventText event_text(const Event<Payload>& event, const std::type_identity_t<Payload>& payload);

  std::string_view name_;
  std::string payload_json_;
};

enum class WindowOp { show, hide, minimize, unminimize, center, set_focus };

// A window's outer rectangle (frame included) or a monitor's whole area, in physical pixels.
struct PixelRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A tray icon event as the shell reports it.
struct TrayIconEvent {
  enum class Kind { click, double_click, other } kind = Kind::other;
  enum class Button { left, right, middle } button = Button::left;
  bool released = false;
};

struct TrayMenuItem {
  std::string id;
  std::string text;
};

struct TrayDefinition {
  std::string id;
  std::string icon_file; // relative to the program's resource folder
  std::vector<TrayMenuItem> items;
  std::function<void(const TrayIconEvent&)> on_icon_event;
  std::function<void(std::string_view item_id)> on_menu_item;
};

// A modal message box with two buttons; the answer is true for the first (OK) button.
struct MessageDialog {
  enum class Kind { info, warning, error } kind = Kind::info;
  std::string title;
  std::string message;
  std::string ok_text;     // empty: the system's own text
  std::string cancel_text; // empty with `with_cancel`: the system's own text
  bool with_cancel = false;
  // The line of `message` (counted from 0) that names a host: the box shows it on one line, and one too wide loses
  // its start to "…", never its end, which says whose the host is.
  std::optional<std::size_t> host_line;
};

// A station's console window, built at run time: a decorated, resizable window on the station's own site.
struct ConsoleWindowRequest {
  std::string label;
  std::string url; // the first address, already checked to be http or https
  std::string title;
  int width = 0; // inner size and minimum inner size, logical pixels
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  // Runs at the start of every main-frame document of `session_origin` only: it carries the station's secrets. The
  // station's origin: the window's top frame never leaves it.
  std::string session_script;
  std::string session_origin;
  // Runs at the start of every main-frame document, whatever its origin.
  std::string guard_script;
};

class Shell {
public:
  virtual ~Shell() = default;

  // Window operations. Any thread may call them: on the main thread they run at once; from another thread
  // they are handed to the event loop and fail only when it no longer runs.
  virtual bool has_window(std::string_view label) const = 0;
  virtual std::expected<bool, std::string> is_visible(std::string_view label) const = 0;
  virtual Status window_op(std::string_view label, WindowOp op) = 0;
  virtual Status set_always_on_top(std::string_view label, bool on) = 0;

  // Geometry in physical pixels. The reads wait for the main thread's answer; setting the position hands the
  // move over and does not wait for it.
  virtual std::expected<PixelRect, std::string> outer_geometry(std::string_view label) const = 0;
  virtual std::expected<std::vector<PixelRect>, std::string> monitors() const = 0;
  virtual Status set_position(std::string_view label, std::int32_t x, std::int32_t y) = 0;

  // Sends an event to the six application windows (never to console windows); `emit` (events.h) is its spelling.
  virtual Status emit_to_app_windows(EventText event) = 0;

  // Runs `work` on the main thread, later, in the order posted; `post_after` waits `delay` first
  // without blocking the event loop.
  virtual Status post(std::function<void()> work) = 0;
  virtual Status post_after(std::chrono::milliseconds delay, std::function<void()> work) = 0;

  // Blocks the calling thread until the user answers; must not be called on the main thread.
  virtual std::expected<bool, std::string> message_dialog(const MessageDialog& dialog) = 0;
  // Shows the dialog without a parent window and returns at once; `answered` runs once on the main thread, with
  // true for the first button. Fails only when the dialog cannot be handed to the event loop.
  virtual Status open_dialog(const MessageDialog& dialog, std::function<void(bool)> answered) = 0;

  // Builds and shows a console window; waits for the main thread's answer. Refused while a window holds the label.
  virtual Status build_console_window(const ConsoleWindowRequest& request) = 0;
  // Asks the window to close and returns at once; its label is free for a new window from this moment on.
  virtual Status request_close(std::string_view label) = 0;
  // Opens an address with the system's default handler (for http and https: the default browser).
  virtual Status open_url(std::string_view url) = 0;

  // Builds the tray icon with its menu; a missing tray host is no failure (the program runs without it).
  virtual Status build_tray(TrayDefinition definition) = 0;
  // Whether the tray icon is on screen now: built, and a tray host shows it.
  virtual std::expected<bool, std::string> tray_shown() const = 0;

  // Ends the event loop; the process exits with `code`.
  virtual void exit(int code) = 0;
};

} // namespace quorvella::app
