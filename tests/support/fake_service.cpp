/*
 * Serves the service's endpoints from a mutex-guarded state that the setters change, with
 * cross-origin headers on the replies. `install` first adds a preflight route for each endpoint,
 * then the handlers, which build a reply from the state at the time of the request. Scripted
 * replies are newer routes and so take precedence, until `reset` cuts the list back to the
 * installed ones.
 */
#include "support/fake_service.h"

#include "core/context/app_config.h"
#include "core/json/value.h"

#include <map>
#include <mutex>

namespace quorvella::testing {

const char* const FakeService::version_path = "/public/version";
const char* const FakeService::reminder_path = "/public/force-reminder";
const char* const FakeService::reminder_read_path = "/public/force-reminder-read";
const char* const FakeService::detect_path = "/public/station-detect";
const char* const FakeService::review_path = "/public/review-submit";

namespace {

std::string default_version_data() {
  // Latest and lowest supported are both the running version, so the default stays right when that
  // version changes.
  const std::string version(context::app_version);
  return R"({"latestVersion":")" + version + R"(","minSupportedVersion":")" + version +
         R"(","releaseUrl":"https://releases.quorvella.invalid/download","notes":[]})";
}

const char* const default_reminder_reply = R"({"ok":true,"data":{"enabled":false,"content":""}})";

} // namespace

// Shared with the handlers, which keep it alive: `state_` is destroyed before `server_`, and
// workers may still be answering until the server has stopped.
struct FakeService::State {
  std::mutex mutex;
  std::string version = default_version_data();
  std::string reminder = default_reminder_reply;
  // Posted base URL to the `data` text answered for it.
  std::map<std::string, std::string> detections;
  int reviews = 0;
};

FakeReply allow_any_origin(FakeReply reply) {
  // A reply that already names an allowed origin is left as it is, so a test can script a
  // different value and a second pass adds no duplicate. The name is compared with exact case.
  for (const auto& [name, value] : reply.headers)
    if (name == "Access-Control-Allow-Origin")
      return reply;
  reply.headers.emplace_back("Access-Control-Allow-Origin", "*");
  return reply;
}

FakeService::FakeService() : state_(std::make_shared<State>()) {
  install();
}

FakeService::FakeService(std::uint16_t port) : server_(port), state_(std::make_shared<State>()) {
  install();
}

void FakeService::install() {
  auto state = state_;
  for (const char* path : {version_path, reminder_path, reminder_read_path, detect_path, review_path}) {
    // A browser sends OPTIONS before a cross-origin post with a JSON content type and gives up on
    // the post if this is not answered. The private-network header matters where a browser guards
    // loopback addresses, and the max age lets it reuse the answer for 600 seconds.
    server_.route("OPTIONS", path,
                  allow_any_origin(FakeReply::text(204, "")
                                       .header("Access-Control-Allow-Methods", "GET, POST, OPTIONS")
                                       .header("Access-Control-Allow-Headers", "accept, cache-control, content-type")
                                       .header("Access-Control-Allow-Private-Network", "true")
                                       .header("Access-Control-Max-Age", "600")));
  }
  // The text is read per request, so `set_version_data` shows in the next reply without a new
  // route.
  server_.route("GET", version_path, [state](const RecordedRequest&) {
    std::lock_guard lock(state->mutex);
    return allow_any_origin(FakeReply::json(R"({"ok":true,"data":)" + state->version + "}"));
  });
  server_.route("GET", reminder_path, [state](const RecordedRequest&) {
    std::lock_guard lock(state->mutex);
    return allow_any_origin(FakeReply::json(state->reminder));
  });
  server_.route("POST", reminder_read_path,
                [](const RecordedRequest&) { return allow_any_origin(FakeReply::json(R"({"ok":true})")); });
  server_.route("POST", detect_path, [state](const RecordedRequest& r) {
    const auto body = json::parse_value(r.body);
    const json::Value* base = body ? body->find("baseUrl") : nullptr;
    std::lock_guard lock(state->mutex);
    // The lookup is by exact text: a trailing slash makes a different address. A body that cannot
    // be parsed, or has no string "baseUrl", takes the same 404 path as an unknown station. The
    // lock is held until the reply is built because `found` points into the map.
    const auto found = base != nullptr && base->if_string() != nullptr ? state->detections.find(*base->if_string())
                                                                       : state->detections.end();
    if (found == state->detections.end())
      return allow_any_origin(FakeReply::json(R"({"ok":false,"error":"unknown station"})", 404));
    return allow_any_origin(FakeReply::json(R"({"ok":true,"data":)" + found->second + "}"));
  });
  server_.route("POST", review_path, [state](const RecordedRequest& r) {
    // Whatever parses as JSON is accepted; its fields are not checked. A refused body uses up no
    // number, so the accepted ones get "review-1", "review-2" and so on.
    if (!json::parse_value(r.body))
      return allow_any_origin(FakeReply::json(R"({"ok":false,"error":"invalid review"})", 400));
    std::lock_guard lock(state->mutex);
    return allow_any_origin(
        FakeReply::json(R"({"ok":true,"data":{"id":"review-)" + std::to_string(++state->reviews) + R"("}})"));
  });
  // Five preflights and five handlers make 10 here; scripted routes start at index 10.
  default_routes_ = server_.route_count();
}

cloud::ServiceContext FakeService::context(const system::Platform& platform, std::chrono::milliseconds timeout) const {
  cloud::ServiceContext ctx;
  // The context keeps a pointer, so `platform` must outlive it.
  ctx.platform = &platform;
  ctx.origin = origin();
  ctx.timeouts = {timeout, timeout, timeout, timeout};
  return ctx;
}

void FakeService::set_version_data(std::string json) {
  std::lock_guard lock(state_->mutex);
  state_->version = std::move(json);
}

void FakeService::set_reminder_reply(std::string json) {
  std::lock_guard lock(state_->mutex);
  state_->reminder = std::move(json);
}

void FakeService::set_detection(std::string base_url, std::string data_json) {
  std::lock_guard lock(state_->mutex);
  // A second call for the same address replaces the first answer.
  state_->detections.insert_or_assign(std::move(base_url), std::move(data_json));
}

void FakeService::script(std::string method, std::string path, FakeReply reply) {
  // Method "*" matches OPTIONS too and so takes over the path's preflight. A path outside the five
  // endpoints has no preflight of its own.
  server_.route(std::move(method), std::move(path), allow_any_origin(std::move(reply)));
}

void FakeService::script_sequence(std::string method, std::string path, std::vector<FakeReply> replies) {
  for (auto& reply : replies)
    reply = allow_any_origin(std::move(reply));
  server_.route_sequence(std::move(method), std::move(path), std::move(replies));
}

std::vector<RecordedRequest> FakeService::requests_to(std::string_view path) const {
  std::vector<RecordedRequest> out;
  // The station returns a copy of its records, so moving out of it leaves the record intact.
  for (auto& r : server_.requests_to(path))
    if (r.method != "OPTIONS")
      out.push_back(std::move(r));
  return out;
}

void FakeService::reset() {
  {
    std::lock_guard lock(state_->mutex);
    state_->version = default_version_data();
    state_->reminder = default_reminder_reply;
    state_->detections.clear();
  }
  // The default routes stay and read the restored state.
  server_.drop_routes_from(default_routes_);
  server_.clear_requests();
}

} // namespace quorvella::testing
