/*
 * Opens a station's web console in its own window, already signed in. The launch copies the stored
 * station, refreshes its session and lets a planner for its kind gather the page data, build the
 * scripts and save changed credentials; then it records the station's name, opens the window and
 * minimizes the main one. Network requests work on copies while no data lock is held here, so the
 * stored station can change or vanish meanwhile, and write_back looks it up again. Any failure
 * ends the launch with its message.
 */
#include "core/console/launch.h"

#include "core/app/window_routines.h"
#include "core/context/window_labels.h"
#include "core/input/cleaners.h"
#include "core/json/value.h"
#include "core/net/failure_message.h"
#include "core/net/http_client.h"
#include "core/providers/dispatch.h"
#include "core/providers/newapi_request.h"
#include "core/providers/session_rules.h"
#include "core/providers/sub2api.h"
#include "core/replies/sub2api.h"
#include "core/text/fill.h"
#include "core/text/unicode.h"
#include "core/url/station_address.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace quorvella::console {
namespace {

using app::Status;

// The stored station of that id, copied; the lock is held only for the copy.
std::expected<Station, std::string> copy_station(app::AppState& state, std::string_view id) {
  auto data = state.app_data->lock();
  auto it = std::ranges::find(data->stations, id, &Station::id);
  if (it == data->stations.end())
    return std::unexpected(std::string("未找到中转站"));
  return *it;
}

// Changes the stored station when it is still there, and saves the whole data either way, under one lock.
// No `updatedAt` changes and no event goes out: pages see the credentials when they next read the data.
Status write_back(const ConsoleContext& env, app::AppState& state, std::string_view id,
                  const std::function<void(Station&)>& change) {
  // Looked up anew by id because requests may have run since the copy was taken. The change is
  // applied to the record as it is now, so an edit made meanwhile to another field, such as the
  // name, survives.
  auto data = state.app_data->lock();
  if (auto it = std::ranges::find(data->stations, id, &Station::id); it != data->stations.end())
    change(*it);
  return data.save(env.store, state.store_path);
}

// What the session refresh may have changed: every credential and the mode.
void copy_login(Station& stored, const Station& refreshed) {
  copy_credentials(stored, refreshed);
  stored.authMode = refreshed.authMode;
}

// A text member of the status: the string itself, else `fallback`; `other` for a member of another kind.
std::string status_text(const json::Value& status, std::string_view key, std::string_view fallback,
                        bool other_as_json) {
  // A status that is no object is treated like one without the member. With other_as_json a number
  // 500000 becomes the text "500000"; without it, a member that is not a string gives the
  // fallback.
  const json::Value* member = status.if_object() ? status.find(key) : nullptr;
  if (!member)
    return std::string(fallback);
  if (const std::string* s = member->if_string())
    return *s;
  return other_as_json ? json::to_json(*member) : std::string(fallback);
}

// Fetches the user and the status that the web front end expects in its local storage. Both
// requests come before the save, so a failure of either leaves the stored data as it was.
std::expected<ConsolePlan, std::string> newapi_plan(const ConsoleContext& env, app::AppState& state,
                                                    const Station& refreshed) {
  const std::string origin = url::station_origin(refreshed.baseUrl);
  auto client = net::build_http_client(env.providers.http);
  if (!client)
    return std::unexpected(net::failure_message(client.error()));
  auto user = providers::request_json(*client, origin + "/api/user/self", refreshed);
  if (!user)
    return std::unexpected(net::failure_message(user.error()));
  auto status = providers::request_json(*client, origin + "/api/status", refreshed);
  if (!status)
    return std::unexpected(net::failure_message(status.error()));

  ConsolePlan plan;
  plan.session = build_newapi_console_script(
      refreshed.baseUrl, input::normalize_cookie_input(refreshed.cookie), refreshed.newApiUser, json::to_json(*user),
      json::to_json(*status), status_text(*status, "quota_display_type", "USD", false),
      status_text(*status, "quota_per_unit", "500000", true), status_text(*status, "system_name", "", false));
  plan.station_name = console_display_name(refreshed, origin);
  plan.guard = build_console_link_guard_script(origin, plan.station_name);
  // Runs before the window is opened, and a failed save stops the launch. The stored address is
  // cut down to its origin along the way.
  if (auto saved = write_back(env, state, refreshed.id,
                              [&](Station& stored) {
                                copy_login(stored, refreshed);
                                stored.baseUrl = origin;
                              });
      !saved)
    return std::unexpected(saved.error());
  // Only the starting page, on the origin the session script expects; the script itself moves on
  // to the console page.
  plan.url = origin + "/login";
  return plan;
}

// Gets the token in one of two ways: by a new sign-in when the station can log in by itself,
// otherwise from the stored cookie field, which holds the access token for this kind.
std::expected<ConsolePlan, std::string> sub2api_plan(const ConsoleContext& env, app::AppState& state,
                                                     const Station& refreshed) {
  std::string token, user_json, refresh_token;
  std::int64_t expires_at_ms = 0;
  if (providers::station_can_auto_login(refreshed)) {
    // Signs in afresh every time, even when the stored token still works.
    auto login =
        providers::login_sub2api(env.providers, refreshed.baseUrl, refreshed.loginUsername, refreshed.loginPassword);
    if (!login)
      return std::unexpected(net::failure_message(login.error()));
    // Must precede the moves below, since the change reads login->access_token. Only the access
    // token is stored; the refresh token and expiry go to the page alone.
    if (auto saved =
            write_back(env, state, refreshed.id,
                       [&](Station& stored) { stored.cookie = input::normalize_token_input(login->access_token); });
        !saved)
      return std::unexpected(saved.error());
    token = std::move(login->access_token);
    user_json = std::move(login->user_json);
    refresh_token = std::move(login->refresh_token);
    expires_at_ms = login->expires_at_ms;
  } else {
    // No refresh token is known on this path, so it stays empty and its entry is marked to be
    // written only when not blank. Nothing is written back either.
    token = input::normalize_token_input(refreshed.cookie);
    if (token.empty())
      return std::unexpected(std::string("缺少 Sub2API access token"));
    auto client = net::build_http_client(env.providers.http);
    if (!client)
      return std::unexpected(net::failure_message(client.error()));
    const std::string url = url::station_origin(refreshed.baseUrl) + "/api/v1/auth/me?timezone=Asia%2FShanghai";
    // The page needs the user's record, and a failed request ends the launch before any window is
    // opened.
    auto me = providers::sub2api_get(*client, url, token, deserialize_sub2api_value_reply);
    if (!me)
      return std::unexpected(net::failure_message(me.error()));
    user_json = json::to_json(*me);
    // The expiry is read from the token when it carries one; otherwise the clock's present time
    // stands in.
    expires_at_ms = providers::token_expiry(token).value_or(providers::millis_after_seconds(env.providers.clock, 0));
  }
  const std::string origin = url::station_origin(refreshed.baseUrl);
  ConsolePlan plan;
  plan.session = build_sub2api_console_script(refreshed.baseUrl, token, user_json, refresh_token, expires_at_ms);
  plan.station_name = console_display_name(refreshed, origin);
  plan.guard = build_console_link_guard_script(origin, plan.station_name);
  plan.url = origin + "/login";
  return plan;
}

std::expected<ConsolePlan, std::string> deepseek_plan(const ConsoleContext& env, app::AppState& state,
                                                      const Station& refreshed) {
  // A station without a usable account login is refused here, before anything is saved.
  if (!providers::station_can_auto_login(refreshed))
    return std::unexpected(std::string("DeepSeek 快捷登录仅支持账号密码登录模式；当前手动凭证 / API Key "
                                       "模式只能用于接口请求，不能直接登录网页控制台。"));
  // The origin comes from the configured platform address, not from the station's own, and
  // replaces the stored one below.
  const std::string& platform = env.providers.deepseek.platform;
  const std::string origin = url::station_origin(platform);
  if (auto saved = write_back(env, state, refreshed.id,
                              [&](Station& stored) {
                                copy_login(stored, refreshed);
                                // Has to follow copy_login, which would otherwise put the
                                // uncleaned token back over this one.
                                stored.cookie = input::normalize_token_input(refreshed.cookie);
                                stored.baseUrl = origin;
                              });
      !saved)
    return std::unexpected(saved.error());
  ConsolePlan plan;
  plan.session = build_deepseek_console_script(platform, refreshed.cookie);
  plan.station_name = console_display_name(refreshed, origin);
  plan.guard = build_console_link_guard_script(origin, plan.station_name);
  plan.url = origin + "/sign_in";
  return plan;
}

// A kind's console: how its window is planned and titled ("{}" is the station's name).
struct ConsoleKind {
  // Called by launch_station_console after the session refresh, with the refreshed copy and no
  // lock held; a planner takes the lock itself through write_back.
  std::expected<ConsolePlan, std::string> (*plan)(const ConsoleContext& env, app::AppState& state,
                                                  const Station& refreshed);
  std::string_view unnamed_title;
  std::string_view named_title;
};

const ConsoleKind& console_kind(StationType kind) {
  // Static, because the function returns references to these entries.
  static constexpr ConsoleKind newapi{newapi_plan, "Quorvella Console", "{} · 控制台"};
  static constexpr ConsoleKind sub2api{sub2api_plan, "Quorvella Dashboard", "{} · 仪表盘"};
  static constexpr ConsoleKind deepseek{deepseek_plan, "Quorvella DeepSeek", "{} · DeepSeek"};
  switch (kind) {
  case StationType::newapi:
    return newapi;
  case StationType::sub2api:
    return sub2api;
  case StationType::deepseek:
    return deepseek;
  // Stands for no kind of its own; it leaves the switch and ends at the fallback below.
  case StationType::count:
    break;
  }
  return newapi;
}

// Uses the station's own name and not the display name, so a blank one gives the fixed title
// instead of showing the origin. A station named A gets "A · 控制台" from the first kind.
std::string title_for(const ConsoleKind& kind, const std::string& name) {
  return text::is_blank(name) ? std::string(kind.unnamed_title) : text::fill(kind.named_title, {name});
}

} // namespace

// A blank name is replaced by the origin, so the link guard and the external-link dialog have
// something to show.
std::string console_display_name(const Station& station, std::string_view origin) {
  return text::is_blank(station.name) ? std::string(origin) : station.name;
}

Status launch_station_console(const ConsoleContext& env, app::AppState& state, std::string_view id) {
  auto stored = copy_station(state, id);
  if (!stored)
    return std::unexpected(stored.error());
  // Checked before the session refresh, so an unsupported kind costs no request.
  const auto kind = station_kind(stored->stationType);
  if (!kind)
    return std::unexpected(net::failure_message(providers::unsupported_kind(stored->stationType)));
  const ConsoleKind& console = console_kind(*kind);
  auto refreshed = providers::ensure_station_session(env.providers, *stored);
  if (!refreshed)
    return std::unexpected(net::failure_message(refreshed.error()));

  auto plan = console.plan(env, state, *refreshed);
  if (!plan)
    return std::unexpected(plan.error());
  // Built from the id, so launching the same station again yields the same label and
  // open_console_window can find the earlier window and close it.
  plan->label = std::string(context::labels::console_prefix) + refreshed->id;
  plan->title = title_for(console, refreshed->name);
  // Before the window exists, so its first link finds the name.
  state.console_names.set(plan->label, plan->station_name);
  // The main window is minimized only after the console was built; on failure it stays as it is.
  if (auto opened = open_console_window(env.shell, *plan); !opened)
    return opened;
  return app::main_window_minimize(env.shell);
}

Status open_console_window(app::Shell& shell, const ConsolePlan& plan) {
  if (shell.has_window(plan.label))
    (void)shell.request_close(plan.label); // nothing waits for the window to go; its label is free at once
  // Checked before the request is filled in, and the window gets the parsed address, not the
  // plan's text.
  auto url = url::validate_station_url(plan.url);
  if (!url)
    return std::unexpected(url.error());
  app::ConsoleWindowRequest request;
  request.label = plan.label;
  request.url = url->href();
  request.title = plan.title;
  request.width = console_width;
  request.height = console_height;
  request.min_width = console_min_width;
  request.min_height = console_min_height;
  // The script carries the sign-in data, so it travels with the one origin that may run it.
  request.session_script = plan.session.text;
  request.session_origin = plan.session.expected_origin;
  request.guard_script = plan.guard;
  return shell.build_console_window(request);
}

} // namespace quorvella::console
