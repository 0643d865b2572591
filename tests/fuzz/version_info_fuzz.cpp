// The version endpoint's reply body, as the start-up check reads it: whatever it holds, a version record that is
// taken has the promised shape, and the update window's payload made from it reads back unchanged.
#include "core/cloud/version.h"
#include "core/cloud/version_check.h"
#include "core/text/unicode.h"
#include "core/url/url_fault.h"
#include "fuzz_input.h"

namespace cloud = quorvella::cloud;
using quorvella::fuzz::expect;

namespace {

bool trimmed_and_filled(const std::string& s) {
  return !s.empty() && quorvella::text::trim(s) == s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto envelope = cloud::deserialize_api_success(quorvella::fuzz::as_text(data, size));
  if (!envelope)
    return 0;
  auto info = cloud::parse_version_info(envelope->data);
  if (!info) {
    expect(!info.error().empty(), "a refused record says why");
    return 0;
  }
  expect(!info->latestVersion.empty() && !info->minSupportedVersion.empty(), "both versions are given");
  expect(!quorvella::url::absolute_url_fault(info->releaseUrl), "the release link is an absolute URL");
  expect(!info->fallbackReleaseUrl || !quorvella::url::absolute_url_fault(*info->fallbackReleaseUrl),
         "the fallback link is an absolute URL");
  for (const auto& note : info->notes)
    expect(trimmed_and_filled(note), "every note is trimmed and not empty");

  const auto payload =
      cloud::required_update_payload({cloud::normalize_version(cloud::client_version), std::move(*info)});
  auto text = quorvella::json::parse_value(quorvella::json::write(payload, quorvella::json::Form::answer));
  expect(text.has_value(), "the update window's payload is JSON");
  auto back = quorvella::update_window_payload_from_value(*text);
  expect(back && *back == payload, "the update window's payload reads back unchanged");
  return 0;
}
