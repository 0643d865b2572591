#pragma once
// The JSON forms of the fakes' control endpoint: a scripted reply read from JSON, and a recorded request
// written as JSON.
#include "core/json/value.h"
#include "support/fake_station.h"

#include <expected>
#include <string>

namespace quorvella::testing {

// {"status": 200, "headers": {"name": "value"} or [["name", "value"]], "body": "raw text" or "json": any value
// (sent compact, with a JSON content type unless the headers name one), "gzip": true (the body sent gzip-compressed,
// as a proxy in front of a station sends it), "delayHeadersMs": n (before the headers), "stallBodyMs": n (after the
// headers and the first half of the body), "drop": "before-reply" or "mid-body"}. Every member is optional; the
// default is 200 with an empty body.
std::expected<FakeReply, std::string> read_scripted_reply(const json::Value& value);

// {"method", "target" (path and raw query as sent), "path", "query" (raw, without "?"), "headers" ([name, value]
// in the order received), "body" (raw text), "bodyBase64"}.
json::Value recorded_request_json(const RecordedRequest& request);

} // namespace quorvella::testing
