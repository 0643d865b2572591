#pragma once
// What each station kind means to the program, in one entry per kind: what the pages' station form asks of its
// manual credentials, how an edit cleans its credentials, when it holds no usable session, whether a refused fetch
// asks for a fresh sign-in, its sign-in and its fetch. Callers ask `rules(kind)` instead of telling the kinds apart
// themselves; the pages get the form's rules in their generated types. The kind's label sits with its name, lower
// down (input/station_type.h), where the store's refusal of an unknown kind lists it too.
#include "core/model/app_data.h"
#include "core/model/snapshot.h"
#include "core/model/station.h"
#include "core/net/station_failure.h"
#include "core/providers/context.h"

#include <expected>
#include <string>

namespace quorvella::providers {

// What a sign-in hands back, whatever the kind.
struct Session {
  std::string cookie;
  std::string new_api_user;
  std::string display_name;
};

struct StationRules {
  // Manual credentials also need the "new-api-user" id.
  bool needs_user_id;
  // A manual credential of only white space counts as none.
  bool blank_credential_is_none;
  // The credentials as an edit stores them, cleaned of what pasting brings along.
  void (*clean_credentials)(Station& station);
  // True when the stored credentials hold no session to fetch with.
  bool (*lacks_session)(const Station& station);
  // A fetch refused for its session is answered by one fresh sign-in.
  bool signs_in_again;
  std::expected<Session, net::StationFailure> (*sign_in)(const ProviderContext& ctx, const Station& station);
  std::expected<BalanceSnapshot, net::StationFailure> (*fetch)(const ProviderContext& ctx, const Station& station,
                                                               const AppSettings& settings);
};

const StationRules& rules(StationType kind);

} // namespace quorvella::providers
