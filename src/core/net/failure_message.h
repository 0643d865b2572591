#pragma once
// What a station's card, the station form and the sign-in command say of a failure: one short sentence of the
// program's, the one its kind's row makes (`net/failure_kinds.h`), with the station's words isolated inside it.
#include "core/net/station_failure.h"

#include <string>

namespace quorvella::net {

// The sentence of the failure's kind: the status table's for a status, the station's words (or where it moved to,
// or the stored kind) between U+2068 and U+2069 inside the program's sentence, until when the automatic refresh is
// held ("HH:MM" on the machine's clock) when the station asked for a pause. Within `text::outside_message_limit`
// code points.
std::string failure_message(const StationFailure& failure);

// The sentence for an HTTP status: "请求过于频繁，请稍后重试" for 429, "站点服务异常，请稍后重试" for 5xx, ...
std::string status_sentence(unsigned status);

} // namespace quorvella::net
