#pragma once
// Documents for store tests and benchmarks.
#include "core/model/app_data.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorvella::testing {

// A station with every field set and the four credentials non-empty.
Station sample_station(std::string id);

// A document of the size the store must handle well: `stations` stations with four plain credentials
// and a snapshot of 12 model rows each, and `points_per_station` history points per station, one a
// minute up to `newest_fetched_at`.
AppData store_sized_document(std::size_t stations = 50, std::size_t points_per_station = 3000,
                             std::int64_t newest_fetched_at = 1'765'000'000);

} // namespace quorvella::testing
