#include "core/store/normalize.h"

#include "core/crypto/random.h"
#include "core/input/cleaners.h"
#include "core/input/station_type.h"
#include "core/text/one_line.h"
#include "core/text/outside_words.h"
#include "core/text/unicode.h"
#include "core/url/station_address.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace quorvella::store {
namespace {

void drop_history_before(std::vector<BalanceHistoryPoint>& history, std::int64_t cutoff) {
  std::erase_if(history, [&](const BalanceHistoryPoint& p) { return p.fetchedAt < cutoff; });
}

void tidy_read_reminder_marks(std::vector<std::string>& marks) {
  std::erase_if(marks, [](const std::string& m) { return text::is_blank(m); });
  marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
  keep_newest_read_marks(marks);
}

AppSettings import_settings(AppSettings s) {
  s.globalRefreshIntervalSec = std::max(s.globalRefreshIntervalSec, settings_limits::least_refresh_interval_secs);
  s.refreshConcurrency = clamp_concurrency(s.refreshConcurrency);
  s.statsRangeHours = std::max(s.statsRangeHours, settings_limits::least_stats_range_hours);
  // NaN compares false both ways, so it ends at the lower bound rather than slipping through.
  constexpr double least = settings_limits::least_opacity;
  s.opacity = std::min(settings_limits::most_opacity, std::max(least, std::isnan(s.opacity) ? least : s.opacity));
  if (text::is_blank(s.defaultTime))
    s.defaultTime = "hour";
  return s;
}

// An imported credential as its kind holds it: DeepSeek's key or token, a relay's cookie text. Every kind has its
// case, so a kind added without one does not build.
std::string imported_credential(StationType kind, std::string_view credential) {
  switch (kind) {
  case StationType::deepseek:
    return input::normalize_token_input(credential);
  case StationType::newapi:
  case StationType::sub2api:
  case StationType::count:
    break;
  }
  return input::normalize_cookie_input(credential);
}

std::expected<void, std::string> import_station(Station& s, std::int64_t now) {
  if (auto checked = normalize_kind_and_address(s); !checked)
    return checked;
  s.cookie = imported_credential(*s.stationType.known(), s.cookie);
  s.newApiUser = text::trim_copy(s.newApiUser);
  s.name = text::trim_copy(text::one_line(s.name));
  s.authMode = trimmed_mode(s.authMode) == AuthMode::manual ? AuthMode::manual : AuthMode::login;
  s.loginUsername = text::trim_copy(s.loginUsername);
  s.loginPassword = text::trim_copy(s.loginPassword);
  s.refreshIntervalSec = std::max(s.refreshIntervalSec, settings_limits::least_refresh_interval_secs);
  if (!std::isfinite(s.lowBalanceThreshold))
    s.lowBalanceThreshold = 0;
  if (!std::isfinite(s.changeThreshold))
    s.changeThreshold = 0;
  if (text::is_blank(s.id))
    s.id = crypto::uuid_v4();
  if (s.createdAt <= 0)
    s.createdAt = now;
  s.updatedAt = now;
  return {};
}

void import_review(LocalStationReviewRecord& r, std::int64_t now) {
  r.stationId = text::trim_copy(r.stationId);
  r.stationName = text::trim_copy(r.stationName);
  r.baseUrl = url::station_origin(r.baseUrl);
  r.stationType = text::trim_copy(r.stationType);
  r.content = text::trim_copy(r.content);
  r.rating = std::clamp(r.rating, 1, 5);
  if (r.submittedAt <= 0)
    r.submittedAt = now;
}

} // namespace

std::int64_t history_cutoff(const time::Clock& clock) {
  return time::unix_now_secs(clock) - kHistoryMaxAgeSecs;
}

std::expected<void, std::string> normalize_kind_and_address(Station& s) {
  auto kind = input::normalize_station_type(s.stationType.text());
  if (!kind)
    return std::unexpected(kind.error());
  s.stationType = *kind;
  auto origin = url::normalize_base_url(s.baseUrl);
  if (!origin)
    return std::unexpected(origin.error());
  s.baseUrl = std::move(*origin);
  return {};
}

void keep_newest_read_marks(std::vector<std::string>& marks) {
  if (marks.size() > kReadReminderMarksKept)
    marks.erase(marks.begin(), marks.end() - static_cast<std::ptrdiff_t>(kReadReminderMarksKept));
}

std::uint64_t clamp_concurrency(std::uint64_t value) {
  return std::clamp(value, settings_limits::least_concurrency, settings_limits::most_concurrency);
}

AppData normalize_app_data(AppData data, const time::Clock& clock) {
  for (auto& station : data.stations) {
    // A name is shown on one line everywhere; one stored with line breaks would run a dialog off the screen.
    station.name = text::one_line(station.name);
    if (station.stationType.text().empty())
      station.stationType = StationType::newapi;
    if (station.authMode.text().empty())
      station.authMode = text::is_blank(station.loginUsername) ? AuthMode::manual : AuthMode::login;
  }
  // A message from an older build may hold what the program's sentences never do (an override, a control) or be
  // longer than any it makes; kept as it is, it would be drawn, and copied to every page at every start.
  for (auto& snapshot : data.snapshots)
    if (snapshot.errorMessage)
      *snapshot.errorMessage = text::bounded_message(*snapshot.errorMessage);
  data.settings.refreshConcurrency = clamp_concurrency(data.settings.refreshConcurrency);
  prune_balance_history(data.balanceHistory, history_cutoff(clock), kHistoryMaxPointsPerStation);
  tidy_read_reminder_marks(data.readForceReminderUpdatedAts);
  return data;
}

std::expected<AppData, std::string> import_app_data_impl(AppDataImport input, const time::Clock& clock) {
  const std::int64_t now = time::unix_now_secs(clock);
  AppData out = default_app_data();
  out.settings = import_settings(std::move(input.settings));

  // Station ids must stay unique: every other record and the console windows find a station by id.
  std::unordered_set<std::string> seen;
  for (auto& station : input.stations) {
    if (auto cleaned = import_station(station, now); !cleaned)
      return std::unexpected(cleaned.error());
    while (!seen.insert(station.id).second)
      station.id = crypto::uuid_v4();
  }
  out.stations = std::move(input.stations);

  for (auto& review : input.localStationReviews)
    import_review(review, now);
  std::erase_if(input.localStationReviews, [](const LocalStationReviewRecord& r) {
    return r.stationId.empty() || r.baseUrl.empty() || r.content.empty();
  });
  out.localStationReviews = std::move(input.localStationReviews);
  return out;
}

void prune_balance_history(std::vector<BalanceHistoryPoint>& history, std::int64_t cutoff,
                           std::size_t max_per_station) {
  drop_history_before(history, cutoff);
  // Walk from the newest end: the last `max_per_station` points of each station in list order stay.
  std::unordered_map<std::string_view, std::size_t> seen;
  std::vector<bool> marked(history.size(), false);
  for (std::size_t i = history.size(); i-- > 0;)
    marked[i] = ++seen[history[i].stationId] > max_per_station;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < history.size(); ++i) {
    if (marked[i])
      continue;
    if (kept != i)
      history[kept] = std::move(history[i]);
    ++kept;
  }
  history.resize(kept);
}

void prune_after_points_of(std::vector<BalanceHistoryPoint>& history, std::int64_t cutoff, std::size_t max_per_station,
                           std::string_view station) {
  drop_history_before(history, cutoff);
  std::size_t count = 0;
  for (const auto& p : history)
    count += p.stationId == station;
  if (count <= max_per_station)
    return;
  // The station's first points in list order go.
  std::size_t excess = count - max_per_station;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < history.size(); ++i) {
    if (excess > 0 && history[i].stationId == station) {
      --excess;
      continue;
    }
    if (kept != i)
      history[kept] = std::move(history[i]);
    ++kept;
  }
  history.resize(kept);
}

void remove_station_record(std::vector<Station>& stations, std::string_view id) {
  std::erase_if(stations, [&](const Station& s) { return s.id == id; });
}

void remove_station_snapshot(std::vector<BalanceSnapshot>& snapshots, std::string_view id) {
  std::erase_if(snapshots, [&](const BalanceSnapshot& s) { return s.stationId == id; });
}

void remove_station_history(std::vector<BalanceHistoryPoint>& history, std::string_view id) {
  std::erase_if(history, [&](const BalanceHistoryPoint& p) { return p.stationId == id; });
}

void remove_station_reviews(std::vector<LocalStationReviewRecord>& reviews, std::string_view id) {
  std::erase_if(reviews, [&](const LocalStationReviewRecord& r) { return r.stationId == id; });
}

} // namespace quorvella::store
