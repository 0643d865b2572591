#pragma once
// What a station's card, the station form and the sign-in command say of a failure: one short sentence of the
// program's, made in one place from the failure's kind, with the station's words isolated inside it.
#include "core/net/station_failure.h"

#include <string>
#include <string_view>

namespace quorvella::net {

// The sentence of the kind: the status table's for a status, the station's words (or where it moved to) between
// U+2068 and U+2069 inside the program's sentence, until when the automatic refresh is held ("HH:MM" on the
// machine's clock) when the station asked for a pause. Within `text::outside_message_limit` code points.
std::string failure_message(const StationFailure& failure);

// The sentence for an HTTP status: "请求过于频繁，请稍后重试" for 429, "站点服务异常，请稍后重试" for 5xx, ...
std::string status_sentence(unsigned status);

// The rules for a sentence of the program's own (a `stated` failure, never a station's words): a short one-line
// text passes as it is; otherwise the first rule that matches (sign-in words, the HTTP status, time-out, name
// lookup, connection, certificate, reply format words) gives a fixed sentence; a first line of more than 40 code
// points becomes the general sentence.
std::string user_error_message(std::string_view message);

} // namespace quorvella::net
