// Station-kind detection's outside input, two parts a input: the address the user typed (first line) and the
// service's verdict body (the rest). A typed address that is taken is an origin that stays as it is when
// typed again, and it travels in the request body unchanged; a verdict that is taken reaches the page unchanged.
#include "core/cloud/station_detect.h"
#include "core/url/station_address.h"
#include "fuzz_input.h"

namespace cloud = quorvella::cloud;
using quorvella::fuzz::expect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [address, body] = quorvella::fuzz::cut_lines<2>(quorvella::fuzz::as_text(data, size));

  if (auto origin = quorvella::url::normalize_base_url(address)) {
    auto again = quorvella::url::normalize_base_url(*origin);
    expect(again && *again == *origin, "a normalised address normalises to itself");
    auto request = quorvella::json::read<cloud::StationDetectRequest>(cloud::station_detect_body(*origin, "m"));
    expect(request && request->baseUrl == *origin, "the request body carries the address unchanged");
  } else {
    expect(!origin.error().empty(), "a refused address says why");
  }

  auto verdict = cloud::deserialize_cloud_detect_response(body);
  if (!verdict)
    return 0;
  const cloud::StationTypeDetection detection{verdict->data.type, verdict->data.label, verdict->data.minClientVersion};
  auto answer = quorvella::json::read<cloud::StationTypeDetection>(cloud::detect_result_to_json(detection));
  expect(answer && *answer == detection, "the page's answer reads back unchanged");
  return 0;
}
