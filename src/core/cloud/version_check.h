#pragma once
// The version gate: the program asks the maker's service for its version record and is required to update
// when it runs a version below the lowest supported one.
#include "core/cloud/service_context.h"
#include "core/json/record.h"
#include "core/json/value.h"
#include "core/model/command_inputs.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvella::cloud {

// The reply envelope of the version endpoint; `data` is read by parse_version_info.
struct ApiSuccess {
  json::Value data;
};

struct VersionInfo {
  std::string latestVersion;       // normalised
  std::string minSupportedVersion; // normalised
  std::string releaseUrl;          // trimmed, an absolute URL
  std::vector<std::string> notes;  // trimmed lines, none empty
  std::optional<std::string> fallbackReleaseUrl;

  friend bool operator==(const VersionInfo&, const VersionInfo&) = default;
};

struct RequiredUpdate {
  std::string current_version; // normalised
  VersionInfo info;
};

// A required update, nothing required, or the failure's message.
using VersionCheck = std::expected<std::optional<RequiredUpdate>, std::string>;

std::expected<ApiSuccess, std::string> deserialize_api_success(std::string_view body);
std::expected<VersionInfo, std::string> parse_version_info(const json::Value& data);
// The lines of a text split at LF (CR LF counts as one break), trimmed, blanks dropped.
std::vector<std::string> notes_from_text(std::string_view text);
// The string elements, trimmed, blanks dropped; other elements skipped.
std::vector<std::string> notes_from_json_array(const json::Value::Array& elements);
// origin + "/public/version" with clientVersion, source and (when not empty) machineUuid, or "更新地址无效: {}".
std::expected<std::string, std::string> build_version_check_url(std::string_view origin, std::string_view version,
                                                                std::string_view machine_id);

VersionCheck check_required_update(const ServiceContext& ctx);

// What the update window shows for a required update.
UpdateWindowPayload required_update_payload(const RequiredUpdate& update);

} // namespace quorvella::cloud

template <> struct quorvella::json::Record<quorvella::cloud::ApiSuccess> {
  using T = cloud::ApiSuccess;
  static constexpr std::string_view name = "ApiSuccess";
  static constexpr auto fields = std::tuple{field("data", &T::data)};
};
