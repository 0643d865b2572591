/*
 * Stores a station that was added or edited, as one step under the data lock. Both commands
 * normalize the record, settle its mode and credentials, and save and announce the result, and
 * every check that fails returns before anything is stored. The work runs in a lambda that owns
 * the lock, so the lock is gone by the time the answer is built from the copy. The order matters:
 * kind and address are checked first because the credential rules are looked up by kind.
 */
#include "core/commands/station_edit.h"

#include "core/commands/answers.h"
#include "core/crypto/random.h"
#include "core/net/failure_message.h"
#include "core/providers/dispatch.h"
#include "core/providers/station_rules.h"
#include "core/store/normalize.h"
#include "core/text/one_line.h"
#include "core/text/unicode.h"

#include <algorithm>

namespace quorvella::commands {
namespace {

// Mode "login" signs in now, with the caller still holding the data; the station it returns replaces the
// working record. Any other mode keeps the credentials as typed, cleaned (update_station cleans them once before
// it looks at the mode, too), and none that only the sign-in needs.
std::expected<void, std::string> settle_credentials(CommandContext& env, Station& s) {
  if (s.authMode == AuthMode::login) {
    // Both login fields are needed, so a missing one is answered here without a request being
    // sent.
    if (s.loginUsername.empty() || s.loginPassword.empty())
      return std::unexpected(std::string(login_fields_missing_text));
    auto signed_in = providers::login_station(env.providers, s);
    if (!signed_in)
      return std::unexpected(net::failure_message(signed_in.error()));
    s = std::move(*signed_in);
    return {};
  }
  // The kind is dereferenced without a test, so a caller must have run normalize_kind_and_address
  // first, as both commands here do.
  providers::rules(*station_kind(s.stationType)).clean_credentials(s);
  for (const auto& field : station_credentials)
    if (field.sign_in_only)
      (s.*field.member).clear();
  return {};
}

} // namespace

bridge::Answer add_station(CommandContext& env, Station station, app::AppState& state) {
  const DataCopy copy = [&]() -> DataCopy {
    auto data = state.app_data->lock();
    const std::int64_t now = time::unix_now_secs(env.refresh.store.clock);
    // A new id is generated only when none was given; a given one must not match any stored
    // station, since updates find their record by id.
    if (station.id.empty()) {
      station.id = crypto::uuid_v4();
    } else if (std::ranges::any_of(data->stations, [&](const Station& s) { return s.id == station.id; })) {
      return std::unexpected(std::string(duplicate_station_id_text));
    }
    if (auto checked = store::normalize_kind_and_address(station); !checked)
      return std::unexpected(checked.error());
    station.name = text::one_line(station.name);
    station.authMode = trimmed_mode(station.authMode);
    // A blank mode means manual for a new station, while an update keeps the mode already stored.
    if (station.authMode.text().empty())
      station.authMode = AuthMode::manual;
    station.createdAt = now;
    station.updatedAt = now;
    station.loginUsername = text::trim_copy(station.loginUsername);
    if (auto settled = settle_credentials(env, station); !settled)
      return std::unexpected(settled.error());
    return append_save_announce_copy(env, state, data, &AppData::stations, std::move(station));
  }();
  return app_data_answer(env, copy);
}

bridge::Answer update_station(CommandContext& env, Station station, app::AppState& state) {
  const DataCopy copy = [&]() -> DataCopy {
    auto data = state.app_data->lock();
    auto stored = std::ranges::find(data->stations, station.id, &Station::id);
    if (stored != data->stations.end()) {
      // Must come before the normalization, which would otherwise get a blank kind; an edit that
      // leaves the kind out keeps the stored one.
      if (text::is_blank(station.stationType.text()))
        station.stationType = stored->stationType;
      if (auto checked = store::normalize_kind_and_address(station); !checked)
        return std::unexpected(checked.error());
      providers::rules(*station_kind(station.stationType)).clean_credentials(station);
      station.name = text::one_line(station.name);
      station.authMode = trimmed_mode(station.authMode);
      if (station.authMode.text().empty())
        station.authMode = stored->authMode;
      station.loginUsername = text::trim_copy(station.loginUsername);
      if (auto settled = settle_credentials(env, station); !settled)
        return std::unexpected(settled.error());
      // Set after the credentials are settled, because a sign-in replaces the whole record and the
      // time has to go on the one that is stored.
      station.updatedAt = time::unix_now_secs(env.refresh.store.clock);
      *stored = std::move(station);
    }
    // An id that matches no station drops the given one: the unchanged data is saved, announced and answered.
    return save_announce_copy(env, state, data);
  }();
  return app_data_answer(env, copy);
}

} // namespace quorvella::commands
