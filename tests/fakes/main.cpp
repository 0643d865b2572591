// quorvella-fakes: the loopback fakes for the end-to-end tests in one process. It starts a NewAPI and a Sub2API
// station on free ports, the three DeepSeek sites and the maker's service on the fixed ports that
// quorvella-loopback was linked with, and a control endpoint on a free port; prints one JSON line with their
// origins and accounts; and runs until its standard input closes. tests/e2e/lib/fakes.js drives it.
#include "core/json/value.h"
#include "core/url/percent_encoding.h"
#include "fakes/scripted_reply.h"
#include "support/fake_deepseek.h"
#include "support/fake_newapi.h"
#include "support/fake_service.h"
#include "support/fake_sub2api.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <iostream>
#include <map>

namespace quorvella::testing {
namespace {

// Lets tests steer the fakes over HTTP: a control request names a server or a kind of station, and
// its handler changes or reads that fake in place and answers with JSON, or with status 400 and an
// error text. Fakes owns the stations and the control endpoint, and its map from names to servers
// turns a name in a request into a fake. The POST handlers share one wrapper that parses the body,
// so they start from a JSON object. main builds Fakes before it prints the description, since the
// origins come from the built servers, and then only waits.
constexpr std::uint16_t platform_port = 47801;
constexpr std::uint16_t chat_port = 47802;
constexpr std::uint16_t api_port = 47803;
constexpr std::uint16_t service_port = 47810;

FakeReply answer(const json::Value& value, int status = 200) {
  return FakeReply::json(json::to_json(value), status);
}

// The handlers' one form of failure: status 400 with {"error": message}. Success without data is a
// JSON null with status 200.
FakeReply refusal(const std::string& message) {
  return answer(json::Value::Object{{"error", message}}, 400);
}

// Gives the decoded value of the first parameter with this name. The result is empty both when the
// parameter is missing and when it has no value. For "/requests?server=newapi&path=%2Fapi" and
// "path", the first pair doesn't match, the second does, and the result is "/api".
std::string query_value(const std::string& target, std::string_view name) {
  const auto mark = target.find('?');
  if (mark == std::string::npos)
    return {};
  std::string_view query = std::string_view(target).substr(mark + 1);
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const auto eq = pair.find('=');
    // Only the value is decoded; the name is compared as it was sent. Without a "=", substr(0,
    // npos) is the whole pair, so a bare "path" matches too.
    if (pair.substr(0, eq) == name)
      return eq == std::string_view::npos ? std::string() : url::percent_decode(pair.substr(eq + 1));
    // The last pair has to end the loop explicitly: npos + 1 wraps to 0, and substr(0) would give
    // the same query again for ever.
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
  }
  return {};
}

// The pointer leads into the body and is good only as long as the body is. Null means that the
// member is missing or isn't a text.
const std::string* text_member(const json::Value& body, std::string_view key) {
  const json::Value* v = body.find(key);
  return v != nullptr ? v->if_string() : nullptr;
}

// Sets the station fake's "data" payloads named in the body (any JSON, sent compact) and, when the body's
// `expire_key` is true, refuses its current credential.
template <class Station>
void set_station_state(Station& station, const json::Value& body,
                       std::initializer_list<std::pair<const char*, void (Station::*)(std::string)>> payloads,
                       std::string_view expire_key, void (Station::*expire)()) {
  // The table drives the loop, so a payload the body leaves out isn't set, and a member the table
  // doesn't list is ignored here.
  for (const auto& [key, setter] : payloads)
    if (const json::Value* v = body.find(key))
      (station.*setter)(json::to_json(*v));
  if (const json::Value* flag = body.find(expire_key); flag != nullptr && flag->if_bool() && *flag->if_bool())
    (station.*expire)();
}

class Fakes {
public:
  Fakes() : deepseek_(platform_port, chat_port, api_port), service_(service_port) {
    // The map is filled before the routes are installed, because the handlers look names up in it.
    servers_ = {{"newapi", &newapi_.server()},
                {"sub2api", &sub2api_.server()},
                {"deepseek-platform", &deepseek_.platform},
                {"deepseek-chat", &deepseek_.chat},
                {"deepseek-api", &deepseek_.api},
                {"service", &service_.server()}};
    install_control();
  }

  json::Value description() const {
    // The account values come from newly built account structs, not from the stations, so they
    // don't follow later changes. The /newapi and /sub2api answers ask the station itself for its
    // session or token.
    const FakeNewApiAccount newapi;
    const FakeSub2ApiAccount sub2api;
    return json::Value::Object{
        {"control", control_.origin()},
        {"newapi", json::Value::Object{{"origin", newapi_.origin()},
                                       {"username", newapi.username},
                                       {"password", newapi.password},
                                       {"userId", newapi.user_id},
                                       {"session", newapi.session}}},
        {"sub2api", json::Value::Object{{"origin", sub2api_.origin()},
                                        {"email", sub2api.email},
                                        {"password", sub2api.password},
                                        {"token", sub2api.token}}},
        {"deepseek", json::Value::Object{{"platform", deepseek_.platform.origin()},
                                         {"chat", deepseek_.chat.origin()},
                                         {"api", deepseek_.api.origin()}}},
        {"service", service_.origin()},
    };
  }

private:
  using Action = std::function<FakeReply(const json::Value& body)>;

  // A POST route of the control endpoint whose body is one JSON object.
  void control(std::string path, Action action) {
    control_.route("POST", std::move(path), [action = std::move(action)](const RecordedRequest& r) {
      // A POST without a body counts as {}, so an empty /reset means all servers. Bad JSON, or
      // JSON such as [] or 5, is refused here, so an action can look up members without checking
      // the body's type.
      auto body = json::parse_value(r.body.empty() ? "{}" : r.body);
      if (!body || body->if_object() == nullptr)
        return refusal("the control body must be one JSON object");
      return action(*body);
    });
  }

  // The servers a request names: one by "server", or all of them without it.
  std::expected<std::vector<std::string>, std::string> named(const std::string* server) const {
    if (server == nullptr) {
      std::vector<std::string> all;
      for (const auto& [name, s] : servers_)
        all.push_back(name);
      return all;
    }
    // An unknown name fails here, before the caller has touched any server.
    if (!servers_.contains(*server))
      return std::unexpected("no fake server named " + *server);
    return std::vector<std::string>{*server};
  }

  // The name must already be checked against the map: whatever isn't one of the first three falls
  // through to DeepSeek. Naming one DeepSeek site therefore resets its two neighbours as well.
  void reset(const std::string& name) {
    if (name == "newapi") {
      newapi_.reset();
    } else if (name == "sub2api") {
      sub2api_.reset();
    } else if (name == "service") {
      service_.reset();
    } else {
      deepseek_.reset(); // the three sites together
    }
  }

  FakeReply script(const json::Value& body) {
    const std::string* server = text_member(body, "server");
    const std::string* method = text_member(body, "method");
    const std::string* path = text_member(body, "path");
    if (server == nullptr || method == nullptr || path == nullptr)
      return refusal("a route needs the texts server, method and path");
    if (!servers_.contains(*server))
      return refusal("no fake server named " + *server);
    // The replies are all read before a route is touched, so one bad entry in the list refuses the
    // request and leaves the server as it was.
    std::vector<FakeReply> replies;
    // A "replies" array wins over "reply", even an empty one, which is then refused below. A
    // "replies" of another type is passed over and "reply" is used.
    if (const json::Value* list = body.find("replies"); list != nullptr && list->if_array() != nullptr) {
      for (const auto& script : *list->if_array()) {
        auto reply = read_scripted_reply(script);
        if (!reply)
          return refusal(reply.error());
        replies.push_back(std::move(*reply));
      }
    } else if (const json::Value* script = body.find("reply")) {
      auto reply = read_scripted_reply(*script);
      if (!reply)
        return refusal(reply.error());
      replies.push_back(std::move(*reply));
    }
    if (replies.empty())
      return refusal("a route needs a reply or a non-empty list of replies");
    if (*server == "service") {
      service_.script_sequence(*method, *path, std::move(replies));
    } else {
      servers_.at(*server)->route_sequence(*method, *path, std::move(replies));
    }
    return answer(nullptr);
  }

  void install_control() {
    control_.route("GET", "/servers", [this](const RecordedRequest&) { return answer(description()); });
    control_.route("GET", "/requests", [this](const RecordedRequest& r) {
      // Without a server parameter the name is empty, which no server has, so the request is
      // refused; unlike /reset, this route has no form for all servers.
      const std::string server = query_value(r.target, "server");
      const std::string path = query_value(r.target, "path");
      if (!servers_.contains(server))
        return refusal("no fake server named " + server);
      json::Value::Array list;
      // An empty path means no filter. Otherwise the match is exact: "/api" doesn't find
      // "/api/user".
      for (const auto& request : servers_.at(server)->requests())
        if (path.empty() || request.path == path)
          list.push_back(recorded_request_json(request));
      return answer(std::move(list));
    });
    control("/route", [this](const json::Value& body) { return script(body); });
    control("/reset", [this](const json::Value& body) {
      auto names = named(text_member(body, "server"));
      if (!names)
        return refusal(names.error());
      for (const auto& name : *names)
        reset(name);
      return answer(nullptr);
    });
    control("/clear-requests", [this](const json::Value& body) {
      auto names = named(text_member(body, "server"));
      if (!names)
        return refusal(names.error());
      // This goes straight to each named server, where reset treats the DeepSeek sites as one.
      for (const auto& name : *names)
        servers_.at(name)->clear_requests();
      return answer(nullptr);
    });
    control("/service", [this](const json::Value& body) {
      // Each part is optional and set by itself, so a body with just a version sets neither
      // reminder nor detections.
      if (const json::Value* version = body.find("version"))
        service_.set_version_data(json::to_json(*version));
      if (const json::Value* reminder = body.find("reminder"))
        service_.set_reminder_reply(json::to_json(*reminder));
      if (const json::Value* detections = body.find("detections")) {
        if (detections->if_object() == nullptr)
          return refusal("detections must map station addresses to detection data");
        for (const auto& [base_url, data] : *detections->if_object())
          service_.set_detection(base_url, json::to_json(data));
      }
      return answer(nullptr);
    });
    control("/newapi", [this](const json::Value& body) {
      set_station_state(newapi_, body,
                        {{"user", &FakeNewApiStation::set_user_data},
                         {"status", &FakeNewApiStation::set_status_data},
                         {"usage", &FakeNewApiStation::set_usage_data}},
                        "expireSession", &FakeNewApiStation::expire_session);
      // Read after the changes above, so a caller that expired the session is told what the
      // station holds now.
      return answer(json::Value::Object{{"session", newapi_.session_cookie()}});
    });
    control("/sub2api", [this](const json::Value& body) {
      set_station_state(sub2api_, body,
                        {{"login", &FakeSub2ApiStation::set_login_data},
                         {"me", &FakeSub2ApiStation::set_me_data},
                         {"stats", &FakeSub2ApiStation::set_stats_data},
                         {"settings", &FakeSub2ApiStation::set_settings_data},
                         {"models", &FakeSub2ApiStation::set_models_data}},
                        "expireToken", &FakeSub2ApiStation::expire_token);
      // Both members must be texts: {"code": 401, "message": "x"} is refused, since text_member
      // gives null for a number.
      if (const json::Value* refused = body.find("refuseToken")) {
        const std::string* code = text_member(*refused, "code");
        const std::string* message = text_member(*refused, "message");
        if (code == nullptr || message == nullptr)
          return refusal("refuseToken takes a code and a message");
        sub2api_.refuse_token(*code, *message);
      }
      return answer(json::Value::Object{{"token", sub2api_.token()}});
    });
  }

  FakeNewApiStation newapi_;
  FakeSub2ApiStation sub2api_;
  FakeDeepSeek deepseek_;
  FakeService service_;
  FakeStation control_;
  // The keys are the names that control requests use. The values point at members of this same
  // object, so a copied or moved Fakes would still point into the old one.
  std::map<std::string, FakeStation*, std::less<>> servers_;
};

} // namespace
} // namespace quorvella::testing

int main() {
  try {
    quorvella::testing::Fakes fakes;
    // The flush in endl matters: output to a pipe is buffered, and without it the reader could
    // wait for the line while the loop below waits for input.
    std::cout << quorvella::json::to_json(fakes.description()) << std::endl;
    // The fakes live as long as whoever started them holds the pipe open.
    while (std::getchar() != EOF) {
    }
  } catch (const std::exception& e) {
    // When building the fakes throws, nothing has been printed on standard output yet, so the
    // starter gets exit status 1 and this message instead of the JSON line.
    std::cerr << "quorvella-fakes: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
