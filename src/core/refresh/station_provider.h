#pragma once
// The refresh engine's way to the stations: sign-in and fetch. The program goes to the real providers; tests script
// the answers.
#include "core/model/app_data.h"
#include "core/model/snapshot.h"
#include "core/model/station.h"
#include "core/net/station_failure.h"
#include "core/providers/context.h"

#include <expected>
#include <string>

namespace quorvella::refresh {

class StationProvider {
public:
  virtual ~StationProvider() = default;
  virtual std::expected<Station, net::StationFailure> login_station(const Station& station) const = 0;
  virtual std::expected<BalanceSnapshot, net::StationFailure> fetch_station_info(const Station& station,
                                                                                 const AppSettings& settings) const = 0;
};

// The station providers over the network, with the given clock, HTTP options and DeepSeek origins.
class NetworkProvider final : public StationProvider {
public:
  explicit NetworkProvider(providers::ProviderContext context) : context_(context) {}
  std::expected<Station, net::StationFailure> login_station(const Station& station) const override;
  std::expected<BalanceSnapshot, net::StationFailure> fetch_station_info(const Station& station,
                                                                         const AppSettings& settings) const override;

private:
  providers::ProviderContext context_;
};

} // namespace quorvella::refresh
