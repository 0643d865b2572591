/*
 * Works out which kind of station stands at a typed address. detect_station_type normalises the
 * address, puts it to the maker's service, and without a verdict sends the unauthenticated
 * requests of the probe table, the first recognised reply naming the kind. Failures of single
 * steps lead on to the next one, ending in the "unknown" result.
 */
#include "core/cloud/station_detect.h"

#include "core/providers/newapi_request.h"
#include "core/url/station_address.h"

#include <array>

namespace quorvella::cloud {
namespace {

const StationTypeDetection unknown_station{"unknown", "未知", std::nullopt};

// Only the presence of the member counts; what it holds is not looked at.
bool has_data(const json::Value& reply) {
  return reply.find("data") != nullptr;
}

// The reader may hold the number as unsigned or signed, so both forms are tried; a text "0" is
// neither and fails.
bool has_code_zero_and_data(const json::Value& reply) {
  const json::Value* code = reply.find("code");
  const bool zero = code != nullptr && ((code->if_u64() != nullptr && *code->if_u64() == 0) ||
                                        (code->if_i64() != nullptr && *code->if_i64() == 0));
  return zero && has_data(reply);
}

// How a kind is recognised at a typed address; a kind with no path is not probed (it has a fixed address and its
// own tab).
struct Probe {
  StationType kind;
  std::string_view path;
  bool (*recognised)(const json::Value& reply);
};

// One row per kind, tried in this order; the first one recognised names the kind.
constexpr std::array<Probe, 3> probes{{
    {StationType::sub2api, "/api/v1/settings/public?timezone=Asia%2FShanghai", has_code_zero_and_data},
    {StationType::newapi, "/api/status", has_data},
    {StationType::deepseek, {}, nullptr},
}};
// A new station kind needs its own row here, even one that is never probed, or the build stops.
static_assert(json::each_value_once(probes, &Probe::kind), "every kind says whether and how it is probed");

} // namespace

bool found_by_detection(StationType kind) {
  for (const Probe& probe : probes)
    if (probe.kind == kind)
      return probe.recognised != nullptr;
  return false;
}

std::string station_detect_body(std::string_view base_url, std::string_view machine_uuid) {
  return json::write(StationDetectRequest{std::string(base_url), std::string(client_version), std::string(machine_uuid),
                                          std::string(client_source)},
                     json::Form::answer);
}

std::expected<CloudDetectResponse, std::string> deserialize_cloud_detect_response(std::string_view body) {
  return json::read<CloudDetectResponse>(body);
}

std::expected<CloudDetectPayload, std::string> deserialize_cloud_detect_payload(const json::Value& data) {
  return json::from_value<CloudDetectPayload>(data);
}

std::string detect_result_to_json(const StationTypeDetection& detection) {
  return json::write(detection, json::Form::answer);
}

// A client that can't be built, a failed request, a status outside 200 to 299 and an unreadable
// body all come out as nothing, which sends detect_station_type on to the probes.
std::optional<CloudDetectPayload> ask_service_for_station_type(const ServiceContext& ctx, std::string_view base_url) {
  auto client = ctx.client(ctx.timeouts.detection);
  if (!client)
    return std::nullopt;
  auto reply = client->send({net::Method::post,
                             ctx.origin + "/public/station-detect",
                             {{"content-type", "application/json"}},
                             station_detect_body(base_url, ctx.machine_uuid())});
  if (!reply || reply->status < 200 || reply->status > 299)
    return std::nullopt;
  auto response = deserialize_cloud_detect_response(reply->body);
  if (!response)
    return std::nullopt;
  return std::move(response->data);
}

std::expected<StationTypeDetection, std::string> detect_station_type(const ServiceContext& ctx,
                                                                     std::string_view base_url) {
  auto address = url::normalize_base_url(base_url);
  if (!address)
    return unknown_station;
  // Any readable verdict ends the search, and its type text is passed on unchanged, without being
  // matched against StationType.
  if (auto verdict = ask_service_for_station_type(ctx, *address))
    return StationTypeDetection{std::move(verdict->type), std::move(verdict->label),
                                std::move(verdict->minClientVersion)};
  // One client serves both probes; the bound applies to each request, so two slow probes can take
  // up to twice the probe timeout.
  auto client = ctx.client(ctx.timeouts.probe);
  if (!client)
    return std::unexpected(std::move(client.error()));
  for (const Probe& probe : probes) {
    if (probe.recognised == nullptr)
      continue;
    auto reply = client->send(
        {net::Method::get,
         *address + std::string(probe.path),
         {{"accept", std::string(providers::browser_accept)}, {"cache-control", "no-store"}, {"pragma", "no-cache"}},
         std::nullopt});
    // A refused probe says nothing about the other kinds: a 404 on the first path still lets
    // "/api/status" be tried.
    if (!reply || reply->status < 200 || reply->status > 299)
      continue;
    // The reply must be an object before its members are looked up. For example,
    // {"code":0,"data":{}} on the first path gives sub2api, while {"code":1,"data":{}} there moves
    // on to the newapi probe.
    auto body = json::parse_value(reply->text());
    if (body && body->if_object() != nullptr && probe.recognised(*body))
      return StationTypeDetection{std::string(json::name_of(probe.kind)),
                                  std::string(input::station_type_label(probe.kind)), std::nullopt};
  }
  return unknown_station;
}

} // namespace quorvella::cloud
