/*
 * Builds the box's title and shortened text, then names the source in front when the alerting
 * frame's origin differs from the station's.
 */
#include "core/console/page_message.h"

#include "core/text/excerpt.h"
#include "core/text/fill.h"
#include "core/url/station_address.h"

namespace quorvella::console {

app::MessageDialog page_message_dialog(std::string_view window_title, std::string_view station_origin,
                                       std::string_view frame_origin, std::string_view message) {
  app::MessageDialog dialog;
  dialog.title = text::fill("{} · 网页消息", {window_title});
  dialog.message = text::lines_excerpt(message);
  const std::string origin = url::station_origin(frame_origin);
  // The message was already cut, so a long one cannot push this source line out of the box.
  if (origin != station_origin)
    dialog.message = text::fill("此消息来自其他网站：{}\n\n{}",
                                {origin.empty() ? std::string("来源不明") : text::excerpt(origin), dialog.message});
  return dialog;
}

} // namespace quorvella::console
