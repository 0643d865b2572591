/*
 * Asks the maker's service for its version record and decides whether the running program must be
 * updated. check_required_update builds the address, sends one request, unwraps the envelope,
 * validates the record and compares versions, stopping with a message at the first step that
 * fails. A required update carries the validated record, from which required_update_payload fills
 * the window.
 */
#include "core/cloud/version_check.h"

#include "core/cloud/version.h"
#include "core/net/status_phrase.h"
#include "core/net/transfer_failure.h"
#include "core/text/fill.h"
#include "core/text/unicode.h"
#include "core/url/percent_encoding.h"
#include "core/url/url.h"
#include "core/url/url_fault.h"

namespace quorvella::cloud {
namespace {

// A member that must be a text: nothing when it is missing, not a text, or empty after `read`.
template <class Read>
std::optional<std::string> text_member(const json::Value& object, std::string_view key, Read read) {
  const json::Value* v = object.find(key);
  if (v == nullptr || v->if_string() == nullptr)
    return std::nullopt;
  std::string text = read(*v->if_string());
  // Tested after `read`, so a version of just "v" or a URL of blanks counts as missing.
  return text.empty() ? std::nullopt : std::optional(std::move(text));
}

std::string trimmed(std::string_view s) {
  return text::trim_copy(s);
}

void keep_note(std::vector<std::string>& notes, std::string_view line) {
  if (auto note = text::trim(line); !note.empty())
    notes.emplace_back(note);
}

} // namespace

std::expected<ApiSuccess, std::string> deserialize_api_success(std::string_view body) {
  return json::read<ApiSuccess>(body);
}

std::vector<std::string> notes_from_text(std::string_view text) {
  std::vector<std::string> notes;
  while (true) {
    const auto lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (lf != std::string_view::npos && line.ends_with('\r'))
      line.remove_suffix(1);
    // Runs before the end test, so a last line without a line break is kept: "a\r\n\n b" gives "a"
    // and "b".
    keep_note(notes, line);
    if (lf == std::string_view::npos)
      return notes;
    text.remove_prefix(lf + 1);
  }
}

std::vector<std::string> notes_from_json_array(const json::Value::Array& elements) {
  std::vector<std::string> notes;
  for (const auto& element : elements)
    if (const std::string* s = element.if_string())
      keep_note(notes, *s);
  return notes;
}

// The three required members are read first, in a fixed order, so the message names the first one
// missing. Notes of any other type than text or array leave the list empty and don't refuse the
// record.
std::expected<VersionInfo, std::string> parse_version_info(const json::Value& data) {
  if (data.if_object() == nullptr)
    return std::unexpected("版本信息结构无效");
  VersionInfo info;
  auto latest = text_member(data, "latestVersion", normalize_version);
  if (!latest)
    return std::unexpected("版本信息缺少 latestVersion");
  auto lowest = text_member(data, "minSupportedVersion", normalize_version);
  if (!lowest)
    return std::unexpected("版本信息缺少 minSupportedVersion");
  auto release = text_member(data, "releaseUrl", trimmed);
  if (!release)
    return std::unexpected("版本信息缺少 releaseUrl");
  info.latestVersion = std::move(*latest);
  info.minSupportedVersion = std::move(*lowest);
  info.releaseUrl = std::move(*release);
  // Missing, blank or not a text simply means no fallback; one that is given must still pass the
  // URL check below, or the whole record is refused.
  info.fallbackReleaseUrl = text_member(data, "fallbackReleaseUrl", trimmed);
  if (const json::Value* notes = data.find("notes")) {
    if (const std::string* s = notes->if_string()) {
      info.notes = notes_from_text(*s);
    } else if (const auto* list = notes->if_array()) {
      info.notes = notes_from_json_array(*list);
    }
  }
  if (auto fault = url::absolute_url_fault(info.releaseUrl))
    return std::unexpected(text::fill("releaseUrl 无效: {}", {*fault}));
  if (info.fallbackReleaseUrl) {
    if (auto fault = url::absolute_url_fault(*info.fallbackReleaseUrl))
      return std::unexpected(text::fill("fallbackReleaseUrl 无效: {}", {*fault}));
  }
  return info;
}

std::expected<std::string, std::string> build_version_check_url(std::string_view origin, std::string_view version,
                                                                std::string_view machine_id) {
  const std::string address = std::string(origin) + "/public/version";
  auto url = url::parse(address);
  if (!url)
    return std::unexpected(text::fill("更新地址无效: {}", {url::absolute_url_fault(address).value_or("invalid URL")}));
  std::vector<std::pair<std::string_view, std::string_view>> query{{"clientVersion", version},
                                                                   {"source", client_source}};
  // Without a machine identifier the parameter is left out, not sent empty.
  if (!machine_id.empty())
    query.emplace_back("machineUuid", machine_id);
  // The values are encoded here, so a version or identifier with reserved characters can't break
  // up the query.
  url->query = url::form_urlencode(query);
  return url->href();
}

VersionCheck check_required_update(const ServiceContext& ctx) {
  // The same normalised text goes into the query, the comparison and the window.
  const std::string running = normalize_version(client_version);
  auto address = build_version_check_url(ctx.origin, running, ctx.machine_uuid());
  if (!address)
    return std::unexpected(std::move(address.error()));
  auto client = ctx.client(ctx.timeouts.version_check);
  if (!client)
    return std::unexpected(std::move(client.error()));
  // The address is not moved into the request, because the decode failure's message below names it
  // again.
  const net::HttpRequest request{
      net::Method::get, *address, {{"accept", "application/json"}, {"cache-control", "no-store"}}, std::nullopt};
  auto reply = client->send(request);
  if (!reply)
    return std::unexpected(std::move(reply.error().detail));
  // Checked before the body is read, so an error page is reported by its HTTP status and not as a
  // decoding failure.
  if (reply->status < 200 || reply->status > 299)
    return std::unexpected("更新服务返回 HTTP " + net::status_text(reply->status));
  auto envelope = deserialize_api_success(reply->body);
  if (!envelope)
    return std::unexpected(net::failure_text(net::decode_error, *address, envelope.error()));
  // The envelope only proves that `data` can be read; the members are checked here, with messages
  // of their own.
  auto info = parse_version_info(envelope->data);
  if (!info)
    return std::unexpected(std::move(info.error()));
  // Only the lowest supported version decides; latestVersion is just shown. Running 1.10.2 against
  // a minimum of 1.10.2 requires nothing, against 1.11 it does, since 10 is below 11.
  if (compare_versions(running, info->minSupportedVersion) == std::strong_ordering::less)
    return RequiredUpdate{running, std::move(*info)};
  return std::nullopt;
}

// The values are matched by position, so their order must follow the members of
// UpdateWindowPayload.
UpdateWindowPayload required_update_payload(const RequiredUpdate& update) {
  const VersionInfo& info = update.info;
  return {UpdateMode::required, update.current_version, info.latestVersion,      info.minSupportedVersion,
          info.notes,           info.releaseUrl,        info.fallbackReleaseUrl, std::nullopt};
}

} // namespace quorvella::cloud
