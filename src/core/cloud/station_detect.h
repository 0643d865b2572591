#pragma once
// Station-kind detection: the maker's service is asked first; when it gives no usable answer the station itself
// is probed, as a Sub2API station and then as a NewAPI one, without any credential.
#include "core/cloud/service_context.h"
#include "core/json/record.h"
#include "core/json/value.h"
#include "core/model/station_type.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace quorvella::cloud {

struct StationDetectRequest {
  std::string baseUrl;
  std::string clientVersion;
  std::string machineUuid;
  std::string source;
};

struct CloudDetectPayload {
  std::string type;
  std::string label;
  std::optional<std::string> minClientVersion;
};

struct CloudDetectResponse {
  CloudDetectPayload data;
};

// The answer of detect_station_type.
struct StationTypeDetection {
  std::string stationType;
  std::string label;
  std::optional<std::string> minClientVersion;

  friend bool operator==(const StationTypeDetection&, const StationTypeDetection&) = default;
};

std::string station_detect_body(std::string_view base_url, std::string_view machine_uuid);
std::expected<CloudDetectResponse, std::string> deserialize_cloud_detect_response(std::string_view body);
std::expected<CloudDetectPayload, std::string> deserialize_cloud_detect_payload(const json::Value& data);
std::string detect_result_to_json(const StationTypeDetection& detection);

// True for a kind the probes can recognise at a typed address (a relay); false for one with a fixed address.
bool found_by_detection(StationType kind);

// The service's verdict on a normalised station address, or nothing usable.
std::optional<CloudDetectPayload> ask_service_for_station_type(const ServiceContext& ctx, std::string_view base_url);

// The kind of the station at a typed address; "unknown" when nothing tells. Fails only when no client can be
// built for the probes.
std::expected<StationTypeDetection, std::string> detect_station_type(const ServiceContext& ctx,
                                                                     std::string_view base_url);

} // namespace quorvella::cloud

template <> struct quorvella::json::Record<quorvella::cloud::StationDetectRequest> {
  using T = cloud::StationDetectRequest;
  static constexpr std::string_view name = "StationDetectRequest";
  static constexpr auto fields = std::tuple{field("baseUrl", &T::baseUrl), field("clientVersion", &T::clientVersion),
                                            field("machineUuid", &T::machineUuid), field("source", &T::source)};
};

template <> struct quorvella::json::Record<quorvella::cloud::CloudDetectPayload> {
  using T = cloud::CloudDetectPayload;
  static constexpr std::string_view name = "CloudDetectPayload";
  static constexpr auto fields =
      std::tuple{field("type", &T::type), field("label", &T::label), field("minClientVersion", &T::minClientVersion)};
};

template <> struct quorvella::json::Record<quorvella::cloud::CloudDetectResponse> {
  using T = cloud::CloudDetectResponse;
  static constexpr std::string_view name = "CloudDetectResponse";
  static constexpr auto fields = std::tuple{field("data", &T::data)};
};

template <> struct quorvella::json::Record<quorvella::cloud::StationTypeDetection> {
  using T = cloud::StationTypeDetection;
  static constexpr std::string_view name = "StationTypeDetection";
  static constexpr auto fields = std::tuple{field("stationType", &T::stationType), field("label", &T::label),
                                            field("minClientVersion", &T::minClientVersion)};
};
