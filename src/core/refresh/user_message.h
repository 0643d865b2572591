#pragma once
// What a station's card shows when its refresh failed: one short Chinese sentence instead of the technical text,
// and the failed snapshot that carries it.
#include "core/model/snapshot.h"
#include "core/model/station.h"
#include "core/time/clock.h"

#include <string>
#include <string_view>

namespace quorvella::refresh {

// Total: a short one-line text passes as it is, and so does a lasting refusal of the providers that ends it;
// otherwise the first rule that matches (sign-in words, the HTTP status, time-out, name lookup, connection,
// certificate, reply format words) gives a fixed sentence; a first line of more than 40 code points becomes the
// general sentence.
std::string user_error_message(std::string_view message);

// The sentence for an HTTP status: "请求过于频繁，请稍后重试" for 429, "站点服务异常，请稍后重试" for 5xx, ...
std::string status_sentence(unsigned status);

// Every figure zero, "USD" at 500000 per unit, status "failed", `errorMessage` the user message of `message`,
// `fetchedAt` now. Reads only the station's `id` and `name`.
BalanceSnapshot build_failure_snapshot(const Station& station, std::string_view message, const time::Clock& clock);

} // namespace quorvella::refresh
