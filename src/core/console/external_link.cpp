#include "core/console/external_link.h"

#include "core/context/window_labels.h"
#include "core/text/excerpt.h"
#include "core/text/fill.h"
#include "core/text/one_line.h"
#include "core/url/station_address.h"

#include <algorithm>
#include <memory>

namespace quorvella::console {
namespace {

// The name a console window's station had when the window opened; a console this run never opened is refused.
std::expected<std::string, std::string> console_station_name(const app::AppState* state, std::string_view label) {
  auto name = state ? state->console_names.get(label) : std::nullopt;
  if (!name)
    return std::unexpected(std::string("未找到中转站"));
  return std::move(*name);
}

} // namespace

std::string reason_label(std::string_view reason) {
  if (reason == "window.open")
    return "弹出新窗口";
  if (reason == "target_blank")
    return "新标签页链接";
  if (reason == "cross_origin")
    return "跨域跳转";
  return "外部链接";
}

void confirm_open_external_url(app::Shell& shell, const app::AppState* state, app::PendingConfirmations& pending,
                               std::string_view window_label, const ExternalLinkRequest& request,
                               std::function<void(bridge::Answer)> reply) {
  auto target = url::validate_station_url(request.url);
  if (!target)
    return reply(std::unexpected(target.error()));
  std::string name = request.station_name;
  if (window_label.starts_with(context::labels::console_prefix)) {
    auto stored = console_station_name(state, window_label);
    if (!stored)
      return reply(std::unexpected(stored.error()));
    name = std::move(*stored);
  }
  const std::string label(window_label);
  if (auto asking = pending.begin(label); !asking)
    return reply(std::unexpected(asking.error()));

  // The dialog shows an excerpt of what came from outside; the browser gets the whole address. The scheme and host
  // stand on a line of their own, whose end is never cut: a long host could otherwise hide whose it is behind a
  // name it begins with.
  const std::string href = target->href();
  const std::string origin = target->origin();
  // A page names its own station: a line break of its name would push the host down, out of its line.
  const std::string shown_name = text::excerpt(text::one_line(name));
  app::MessageDialog dialog;
  dialog.kind = app::MessageDialog::Kind::warning;
  dialog.title = text::fill("{} · 外部链接确认", {shown_name});
  const std::string before_host =
      text::fill("来源：{}\n类型：{}\n目标：\n", {shown_name, reason_label(request.reason)});
  dialog.message = before_host +
                   text::fill("{}\n{}\n\n是否使用系统浏览器打开此链接？",
                              {text::end_excerpt(origin), text::excerpt(std::string_view(href).substr(origin.size()))});
  // Counted, so that the sentence's own lines can change without moving the host's mark.
  dialog.host_line = static_cast<std::size_t>(std::ranges::count(before_host, '\n'));
  dialog.ok_text = "使用浏览器打开";
  dialog.cancel_text = "取消";
  dialog.with_cancel = true;
  auto shared_reply = std::make_shared<std::function<void(bridge::Answer)>>(std::move(reply));
  auto answered = [&shell, &pending, label, href, shared_reply](bool accepted) {
    pending.end(label, !accepted);
    if (!accepted)
      return (*shared_reply)(std::string("null"));
    if (auto opened = shell.open_url(href); !opened)
      return (*shared_reply)(std::unexpected(opened.error()));
    (*shared_reply)(std::string("null"));
  };
  if (auto shown = shell.open_dialog(dialog, std::move(answered)); !shown) {
    pending.end(label, false);
    (*shared_reply)(std::unexpected(shown.error()));
  }
}

} // namespace quorvella::console
