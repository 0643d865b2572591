/*
 * Checks how a station's type is found: the cloud service is asked first, the station itself is
 * probed if that gives no usable verdict, and "unknown" is the answer when the probes don't match
 * either. Two fake servers stand behind the fixture, one for the service and one for the station,
 * and each records its own requests. That lets a test tell which side was asked, in which order
 * and with what headers. Results are compared as JSON text, so key order counts too.
 */
#include "core/cloud/station_detect.h"
#include "support/fake_platform.h"
#include "support/fake_service.h"
#include "support/fake_station.h"

#include <gtest/gtest.h>

namespace quorvella::cloud {
namespace {

using namespace std::chrono_literals;
using testing::FakeReply;
using testing::FakeService;

// Routes are registered by path alone; the recorded target of this probe also carries its timezone
// query.
constexpr const char* sub2api_probe = "/api/v1/settings/public";
constexpr const char* newapi_probe = "/api/status";

// The body is compared as text, so the key order is fixed. The identifier key is written even when
// its value is empty.
TEST(StationDetectRecords, RequestBodyKeepsItsKeyOrder) {
  EXPECT_EQ(
      station_detect_body("https://relay.example:8443", "m-1"),
      R"({"baseUrl":"https://relay.example:8443","clientVersion":"0.3.24","machineUuid":"m-1","source":"windows"})");
  EXPECT_EQ(station_detect_body("https://relay.example", ""),
            R"({"baseUrl":"https://relay.example","clientVersion":"0.3.24","machineUuid":"","source":"windows"})");
}

// Type and label are taken as they come: " sub2api " keeps its blanks and an empty label is
// accepted. For minClientVersion, missing and null both give null, while "" stays "".
TEST(StationDetectRecords, ReadsTheServiceVerdictInBothForms) {
  struct Case {
    const char* body;
    const char* answer; // detect_result_to_json of the payload, or "unreadable"
  };
  // The outer array holds just the data, and the inner one needs its three positions:
  // ["x","X",null] is read, ["x","X"] is not, although the object form may leave the version out.
  const Case cases[] = {
      {R"({"data":{"type":"deepseek","label":"DeepSeek"}})",
       R"({"stationType":"deepseek","label":"DeepSeek","minClientVersion":null})"},
      {R"({"ok":true,"data":{"type":" sub2api ","label":"","minClientVersion":""}})",
       R"({"stationType":" sub2api ","label":"","minClientVersion":""})"},
      {R"({"data":{"type":"newapi","label":"NewAPI","minClientVersion":null}})",
       R"({"stationType":"newapi","label":"NewAPI","minClientVersion":null})"},
      {R"([["x","X",null]])", R"({"stationType":"x","label":"X","minClientVersion":null})"},
      {R"({"data":["x","X","0.4"]})", R"({"stationType":"x","label":"X","minClientVersion":"0.4"})"},
      {R"({"data":["x","X"]})", "unreadable"},
      {R"({"data":{"type":"x"}})", "unreadable"},
      {R"({"data":{"type":"x","label":5}})", "unreadable"},
      {R"({"data":null})", "unreadable"},
      {R"({"ok":true})", "unreadable"},
      {R"({"data":{"type":"x","label":"X"},"data":{}})", "unreadable"},
  };
  for (const auto& c : cases) {
    auto response = deserialize_cloud_detect_response(c.body);
    std::string answer = "unreadable";
    if (response) {
      const auto& p = response->data;
      answer = detect_result_to_json({p.type, p.label, p.minClientVersion});
    }
    EXPECT_EQ(answer, c.answer) << c.body;
  }
}

class StationDetect : public ::testing::Test {
protected:
  // Folds success and failure into one text, so a failed detection shows its message in the
  // comparison. Tests with stalled replies pass a shorter limit than the 5 s default.
  std::string detect(std::string_view address, std::chrono::milliseconds timeout = 5s) {
    auto r = detect_station_type(service.context(platform, timeout), address);
    return r ? detect_result_to_json(*r) : "failed: " + r.error();
  }
  // Joins method and target in the order of arrival, which makes the probe order testable. An
  // empty text means the station was not contacted.
  std::string probes_of(testing::FakeStation& s) {
    std::string out;
    for (const auto& r : s.requests())
      out += r.method + " " + r.target + ";";
    return out;
  }

  FakeService service;
  testing::FakeStation station;
  testing::FakePlatform platform{"m-9"};
};

// An unknown station is an ordinary result with its own label, not an error.
constexpr const char* unknown = R"({"stationType":"unknown","label":"未知","minClientVersion":null})";
constexpr const char* as_sub2api = R"({"stationType":"sub2api","label":"Sub2API","minClientVersion":null})";
constexpr const char* as_newapi = R"({"stationType":"newapi","label":"NewAPI","minClientVersion":null})";

TEST_F(StationDetect, AnswersTheServiceVerdictWithoutProbing) {
  // The verdict is registered under the bare origin. The address below adds blanks, a path and a
  // query, so it matches only if detection cuts it down to the origin first.
  service.set_detection(station.origin(), R"({"type":"sub2api","label":"Sub2API","minClientVersion":"0.4.0"})");
  EXPECT_EQ(detect(" " + station.origin() + "/console/keys?page=2 "),
            R"({"stationType":"sub2api","label":"Sub2API","minClientVersion":"0.4.0"})");
  const auto posted = service.requests_to(FakeService::detect_path);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].body, R"({"baseUrl":")" + station.origin() +
                                R"(","clientVersion":"0.3.24","machineUuid":"m-9","source":"windows"})");
  EXPECT_EQ(posted[0].header("content-type"), "application/json");
  EXPECT_EQ(posted[0].header("accept"), "*/*"); // the client's own default, none of ours
  EXPECT_EQ(probes_of(station), "");
}

// The first probe matches when code is the integer 0 and a data key is present, even if null; 1,
// 0.0 and "0" don't count. The second needs an object with a data key of whatever value:
// {"data":1} matches, {"success":true} does not. A match on the first probe ends the search, so
// the second request is not sent.
TEST_F(StationDetect, ProbesSub2ApiFirstThenNewApiWithoutCredentials) {
  struct Case {
    FakeReply sub2api;
    FakeReply newapi;
    const char* answer;
    const char* probes;
  };
  // The rows keep pointers into this string, so it has to outlive them and stay unchanged.
  const std::string both = "GET /api/v1/settings/public?timezone=Asia%2FShanghai;GET /api/status;";
  const Case cases[] = {
      {FakeReply::json(R"({"code":0,"data":null})"), FakeReply::json(R"({"data":{}})"), as_sub2api,
       "GET /api/v1/settings/public?timezone=Asia%2FShanghai;"},
      {FakeReply::json(R"({"code":1,"data":{}})"), FakeReply::json(R"({"success":true,"data":null})"), as_newapi,
       both.c_str()},
      {FakeReply::json(R"({"code":0.0,"data":{}})"), FakeReply::json(R"({"data":1})"), as_newapi, both.c_str()},
      {FakeReply::json(R"({"code":"0","data":{}})"), FakeReply::json("[1]"), unknown, both.c_str()},
      {FakeReply::json(R"({"code":0})"), FakeReply::json(R"({"success":true})"), unknown, both.c_str()},
      {FakeReply::text(404, "no"), FakeReply::text(404, "no"), unknown, both.c_str()},
      {FakeReply::text(200, "<html></html>", "text/html"), FakeReply::json(R"({"data":1})", 500), unknown,
       both.c_str()},
  };
  for (const auto& c : cases) {
    station.route("GET", sub2api_probe, c.sub2api);
    station.route("GET", newapi_probe, c.newapi);
    // Without this, the probes of earlier rows would be counted again.
    station.clear_requests();
    EXPECT_EQ(detect(station.origin()), c.answer);
    EXPECT_EQ(probes_of(station), c.probes);
  }
  // The requests left here are those of the last row, which made both probes, so the headers of
  // both are checked.
  for (const auto& r : station.requests()) {
    EXPECT_EQ(r.header("accept"), "application/json, text/plain, */*");
    EXPECT_EQ(r.header("cache-control"), "no-store");
    EXPECT_EQ(r.header("pragma"), "no-cache");
    EXPECT_FALSE(r.has_header("cookie"));
    EXPECT_FALSE(r.has_header("authorization"));
    EXPECT_FALSE(r.has_header("new-api-user"));
  }
}

TEST_F(StationDetect, FallsBackToTheProbesWhenTheServiceGivesNoUsableAnswer) {
  // The station answers as newapi, while the service replies that name a type say sub2api. A bad
  // reply accepted by mistake would therefore show in the answer.
  station.route("GET", newapi_probe, FakeReply::json(R"({"data":{}})"));
  const FakeReply replies[] = {
      FakeReply::json(R"({"data":{"type":"sub2api","label":"Sub2API"}})", 500),
      FakeReply::json(R"({"data":{"type":"sub2api"}})"),
      FakeReply::json(R"({"data":{"type":"sub2api","label":7}})"),
      FakeReply::json(R"({"ok":true})"),
      FakeReply::json(R"({"data":{"type":"sub2api","label":"Sub2API"}})").delay_body(30s),
      FakeReply::json(R"({"data":{"type":"sub2api","label":"Sub2API"}})").dropped(FakeReply::Drop::mid_body),
  };
  for (const auto& reply : replies) {
    // The stalled reply uses up the whole 300 ms and the probes still have to answer, so they
    // can't depend on what is left of the service's time.
    service.script("POST", FakeService::detect_path, reply);
    EXPECT_EQ(detect(station.origin(), 300ms), as_newapi);
  }
  ServiceContext unreachable = service.context(platform);
  unreachable.origin = testing::refused_origin();
  auto r = detect_station_type(unreachable, station.origin());
  // Stops the test before the result is dereferenced.
  ASSERT_TRUE(r);
  EXPECT_EQ(detect_result_to_json(*r), as_newapi);
}

// Blank text, a foreign scheme and an address with user and password give the unknown result, not
// a failure, and the service is not told of them.
TEST_F(StationDetect, UnusableAddressesAreUnknownWithoutAnyRequest) {
  for (const char* address : {"", "  ", "ftp://relay.example", "https://user:pw@relay.example"})
    EXPECT_EQ(detect(address), unknown) << address;
  EXPECT_TRUE(service.requests_to(FakeService::detect_path).empty());
}

TEST_F(StationDetect, AnUnreadableIdentifierIsSentEmpty) {
  platform.set_machine_id(std::unexpected("no id"));
  detect(station.origin());
  // The key stays in the body with an empty value. at(0) throws if no request was recorded, so a
  // missing one also fails the test.
  EXPECT_NE(service.requests_to(FakeService::detect_path).at(0).body.find(R"("machineUuid":"")"), std::string::npos);
}

} // namespace
} // namespace quorvella::cloud
