/*
 * Checks the required-update decision from the reply record up to the window payload. The first
 * tests cover the pure steps, which are reading the record, its error messages and building the
 * request URL. The fixture then runs the whole check against a fake service, where the record's
 * lowest supported version is compared with the client's own 0.3.24. A failure is an error text,
 * while "no update needed" is a success without a value, and the helpers turn these outcomes into
 * one string to compare.
 */
#include "core/cloud/version_check.h"
#include "core/json/value.h"
#include "core/model/command_inputs.h"
#include "support/fake_platform.h"
#include "support/fake_service.h"

#include <gtest/gtest.h>

namespace quorvella::cloud {
namespace {

using namespace std::chrono_literals;
using testing::FakeReply;

// Flattens a record into one line. Brackets mark where each note begins and ends, so a wrong split
// or an untrimmed note shows up, and "(none)" tells an absent fallback link from an empty one.
std::string info_text(const std::string& data_json) {
  auto data = json::parse_value(data_json);
  if (!data)
    return "bad test JSON: " + data.error();
  auto info = parse_version_info(*data);
  if (!info)
    return info.error();
  std::string out = info->latestVersion + "|" + info->minSupportedVersion + "|" + info->releaseUrl + "|" +
                    info->fallbackReleaseUrl.value_or("(none)") + "|";
  for (const auto& note : info->notes)
    out += "[" + note + "]";
  return out;
}

// Versions are trimmed and lose a leading v, so " v0.4.0 " reads as 0.4.0. Notes may be one text,
// split at line ends, or an array whose non-text items are skipped; blank notes are dropped and
// other kinds give no notes. A fallback link that is blank or not text counts as absent. Links are
// not limited to https.
TEST(VersionInfoReader, ReadsGoodRecords) {
  struct Case {
    const char* data;
    const char* read;
  };
  const Case cases[] = {
      {R"({"latestVersion":" v0.4.0 ","minSupportedVersion":"V0.3.20","releaseUrl":" https://r.example/dl ",
           "notes":"A\r\n\r\n  B \n","fallbackReleaseUrl":" https://m.example/dl","publishedAt":"x"})",
       "0.4.0|0.3.20|https://r.example/dl|https://m.example/dl|[A][B]"},
      {R"({"latestVersion":"1","minSupportedVersion":"1","releaseUrl":"ftp://files.example/q",
           "notes":["x",3," ","  y "],"fallbackReleaseUrl":"   "})",
       "1|1|ftp://files.example/q|(none)|[x][y]"},
      {R"({"latestVersion":"1","minSupportedVersion":"1","releaseUrl":"https://r.example","notes":true,
           "fallbackReleaseUrl":5})",
       "1|1|https://r.example|(none)|"},
      // A lone CR does not split a note.
      {R"({"latestVersion":"1","minSupportedVersion":"1","releaseUrl":"https://r.example","notes":"a\rb"})",
       "1|1|https://r.example|(none)|[a\rb]"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(info_text(c.data), c.read) << c.data;
}

// A required field of the wrong kind is reported as missing, and so is one that is empty after
// clean-up: "vv" has nothing left once its leading v's are gone.
TEST(VersionInfoReader, RefusesEachFaultWithItsMessage) {
  struct Case {
    const char* data;
    const char* message;
  };
  // Port 99999 is above the limit of 65535, which makes that URL invalid rather than relative. A
  // fallback link of the wrong kind is ignored, but one that is text has to parse, or the whole
  // record is refused.
  const Case cases[] = {
      {"null", "版本信息结构无效"},
      {"3", "版本信息结构无效"},
      {R"(["1","1","https://r.example"])", "版本信息结构无效"},
      {R"({"minSupportedVersion":"1","releaseUrl":"https://r.example"})", "版本信息缺少 latestVersion"},
      {R"({"latestVersion":"vv","minSupportedVersion":"1","releaseUrl":"https://r.example"})",
       "版本信息缺少 latestVersion"},
      {R"({"latestVersion":1.2,"minSupportedVersion":"1","releaseUrl":"https://r.example"})",
       "版本信息缺少 latestVersion"},
      {R"({"latestVersion":"1","minSupportedVersion":" ","releaseUrl":"https://r.example"})",
       "版本信息缺少 minSupportedVersion"},
      {R"({"latestVersion":"1","minSupportedVersion":"1","releaseUrl":"  "})", "版本信息缺少 releaseUrl"},
      {R"({"latestVersion":"1","minSupportedVersion":"1","releaseUrl":null})", "版本信息缺少 releaseUrl"},
      {R"({"latestVersion":"1","minSupportedVersion":"1","releaseUrl":"r.example/download"})",
       "releaseUrl 无效: relative URL without a base"},
      {R"({"latestVersion":"1","minSupportedVersion":"1","releaseUrl":"https://r.example:99999/"})",
       "releaseUrl 无效: invalid URL"},
      {R"({"latestVersion":"1","minSupportedVersion":"1","releaseUrl":"https://r.example",
           "fallbackReleaseUrl":"m.example/dl"})",
       "fallbackReleaseUrl 无效: relative URL without a base"},
      // Both links bad: the first one is named.
      {R"({"latestVersion":"1","minSupportedVersion":"1","releaseUrl":"r.example","fallbackReleaseUrl":"m"})",
       "releaseUrl 无效: relative URL without a base"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(info_text(c.data), c.message) << c.data;
}

// Form encoding turns a blank into "+" and keeps "*", "-", "." and "_", but writes "~" as %7E.
// Other characters go out as their UTF-8 bytes, three for the Chinese one here. An empty
// identifier drops the parameter, while a single blank is sent, so it is not trimmed.
TEST(VersionCheckUrl, SendsVersionSourceAndTheIdentifierFormEncoded) {
  struct Case {
    const char* machine;
    const char* url;
  };
  const Case cases[] = {
      {"", "https://svc.example/public/version?clientVersion=0.3.24&source=windows"},
      {" ", "https://svc.example/public/version?clientVersion=0.3.24&source=windows&machineUuid=+"},
      {"a b/c~d*e-f.g_h&i=j", "https://svc.example/public/"
                              "version?clientVersion=0.3.24&source=windows&machineUuid=a+b%2Fc%7Ed*e-f.g_h%26i%3Dj"},
      {"机", "https://svc.example/public/version?clientVersion=0.3.24&source=windows&machineUuid=%E6%9C%BA"},
  };
  // A URL that can't be built becomes "failed" here and shows as a plain mismatch.
  for (const auto& c : cases)
    EXPECT_EQ(build_version_check_url("https://svc.example", "0.3.24", c.machine).value_or("failed"), c.url);
  EXPECT_EQ(build_version_check_url("svc", "0.3.24", "").error(), "更新地址无效: relative URL without a base");
}

class VersionCheck : public ::testing::Test {
protected:
  // The result has two layers: the outer one holds an error or a success, and the success may be
  // empty, which means no update is required. The inner value may be read only after both have
  // been tested.
  std::string outcome(std::chrono::milliseconds timeout = 5s) {
    auto r = check_required_update(service.context(platform, timeout));
    if (!r)
      return "failed: " + r.error();
    return *r ? "required " + (*r)->current_version + " below " + (*r)->info.minSupportedVersion : "not required";
  }

  testing::FakeService service;
  // The blank inside the identifier makes its encoding visible in the recorded query.
  testing::FakePlatform platform{"m-1 2"};
};

TEST_F(VersionCheck, RequiresAnUpdateOnlyBelowTheLowestSupportedVersion) {
  // The bound is strict: a lowest version equal to 0.3.24 requires nothing, 0.3.25 does. "v0.4" is
  // reported as 0.4 because the record reader has already dropped the prefix.
  const std::pair<const char*, const char*> cases[] = {
      {"0.3.24", "not required"},
      {"v0.3.23", "not required"},
      {"0.3.25", "required 0.3.24 below 0.3.25"},
      {"v0.4", "required 0.3.24 below 0.4"},
  };
  for (const auto& [lowest, result] : cases) {
    // The latest version plays no part.
    service.set_version_data(std::string(R"({"latestVersion":"9.9.9","minSupportedVersion":")") + lowest +
                             R"(","releaseUrl":"https://r.example/dl"})");
    EXPECT_EQ(outcome(), result) << lowest;
  }
}

TEST_F(VersionCheck, SendsOneGetWithItsTwoHeadersAndTheRawQuery) {
  // Goes on only if the check succeeded, since the request of a failed check would prove little.
  ASSERT_EQ(outcome(), "not required");
  const auto requests = service.requests_to(testing::FakeService::version_path);
  ASSERT_EQ(requests.size(), 1u);
  const auto& r = requests[0];
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.target, "/public/version?clientVersion=0.3.24&source=windows&machineUuid=m-1+2");
  EXPECT_EQ(r.header("accept"), "application/json");
  EXPECT_EQ(r.header("cache-control"), "no-store");
  EXPECT_FALSE(r.has_header("cookie"));
  EXPECT_FALSE(r.has_header("authorization"));
  EXPECT_TRUE(r.body.empty());
}

// Here the parameter disappears altogether, unlike the reminder and detection requests, which send
// it empty.
TEST_F(VersionCheck, AnUnreadableIdentifierLeavesItOut) {
  platform.set_machine_id(std::unexpected("no registry"));
  ASSERT_EQ(outcome(), "not required");
  EXPECT_EQ(service.requests_to(testing::FakeService::version_path).at(0).target,
            "/public/version?clientVersion=0.3.24&source=windows");
}

TEST_F(VersionCheck, FailsWithOneMessagePerFault) {
  // Decoding errors quote the full request URL with its encoded identifier, so the expected text
  // is built from the fake service's own origin.
  const std::string url = service.origin() + "/public/version?clientVersion=0.3.24&source=windows&machineUuid=m-1+2";
  struct Case {
    FakeReply reply;
    std::string message;
  };
  // The status is judged before the body, so the 404 gives the HTTP message despite its data key.
  // Columns count from 1 and point at the character where reading stopped: {"ok":true} ends at 11,
  // the second "data" key closes at 16, and the stray x is at 15. A null data value decodes well
  // and is refused later by the record reader.
  const Case cases[] = {
      {FakeReply::json("{}", 503), "更新服务返回 HTTP 503 Service Unavailable"},
      {FakeReply::json(R"({"data":{}})", 404), "更新服务返回 HTTP 404 Not Found"},
      {FakeReply::json(R"({"ok":true})"),
       "error decoding response body for url (" + url + "): missing field `data` at line 1 column 11"},
      {FakeReply::json(R"({"data":1,"data":2})"),
       "error decoding response body for url (" + url + "): duplicate field `data` at line 1 column 16"},
      {FakeReply::json(R"({"data":null} x)"),
       "error decoding response body for url (" + url + "): trailing characters at line 1 column 15"},
      {FakeReply::json(R"({"data":null})"), "版本信息结构无效"},
      {FakeReply::json(R"({"data":{"latestVersion":"1","minSupportedVersion":"1"}})"), "版本信息缺少 releaseUrl"},
  };
  for (const auto& c : cases) {
    service.script("GET", testing::FakeService::version_path, c.reply);
    EXPECT_EQ(outcome(), "failed: " + c.message);
  }
}

TEST_F(VersionCheck, IsBoundedAsAWholeWhenTheServiceStallsAfterTheHeaders) {
  // The lowest version 9 would require an update, so a reply that got through would read
  // "required" and not "failed".
  const std::string body =
      R"({"data":{"latestVersion":"1","minSupportedVersion":"9","releaseUrl":"https://r.example"}})";
  // The headers arrive at once and just the body stalls, so a limit that covered the headers alone
  // would not end this call.
  service.script("GET", testing::FakeService::version_path, FakeReply::json(body).delay_body(30s));
  const std::string result = outcome(300ms);
  EXPECT_TRUE(result.starts_with("failed: ")) << result;
  EXPECT_NE(result.find("timed out"), std::string::npos) << result;

  service.script("GET", testing::FakeService::version_path, FakeReply::json(body).delay_headers(30s));
  EXPECT_NE(outcome(300ms).find("timed out"), std::string::npos);
  // Runs with the default 5 s limit, as the failure comes from the connection being cut in the
  // middle of the body.
  service.script("GET", testing::FakeService::version_path, FakeReply::json(body).dropped(FakeReply::Drop::mid_body));
  EXPECT_TRUE(outcome().starts_with("failed: "));
}

TEST(VersionCheckPayload, CarriesTheRecordIntoARequiredPayload) {
  // The record is filled by position: latest version, lowest supported version, link, notes,
  // fallback. The first two are both texts, so swapping them would still compile.
  const RequiredUpdate update{"0.3.24",
                              {"0.5.0", "0.4.0", "https://r.example/dl", {"修复 <b>x</b>", "y"}, std::nullopt}};
  // Markup in the notes passes through unescaped. The missing fallback link and the error message
  // are written as null, not left out.
  EXPECT_EQ(serialize_update_window_payload(required_update_payload(update)),
            R"({"mode":"required","currentVersion":"0.3.24","latestVersion":"0.5.0","minSupportedVersion":"0.4.0",)"
            R"("notes":["修复 <b>x</b>","y"],"primaryUpdateLink":"https://r.example/dl","fallbackUpdateLink":null,)"
            R"("errorMessage":null})");
}

} // namespace
} // namespace quorvella::cloud
