/*
 * Checks that request_json turns a station's reply into its data, or into the message of the step
 * that failed. One route is replaced for each case, and success and failure are compared as text
 * through the same column.
 */
#include "core/providers/newapi_request.h"
#include "support//fake_station.h"
#include "support/failure_text.h"

#include <gtest/gtest.h>

namespace quorvella::providers {
namespace {

using testing::FakeReply;

TEST(RequestJson, ReturnsDataOrTheMessageOfItsStep) {
  testing::FakeStation station;
  const std::string url = station.url("/api/user/self");
  Station s;
  s.baseUrl = station.origin();
  struct Case {
    const char* name;
    FakeReply reply;
    std::string result; // compact JSON of data, or the message
  };
  // The HTTP status is judged before the body, so a 502 with valid JSON still fails. A refusal
  // wins over absent data, and a null is data while an absent field is an error. Column 38 counts
  // bytes: the three Chinese characters take nine.
  Case cases[] = {
      {"object data", FakeReply::json(R"({"success":true,"data":{"b":1,"a":[true,null]}})"),
       R"({"a":[true,null],"b":1})"},
      {"null data", FakeReply::json(R"({"success":true,"message":"","data":null})"), "null"},
      {"refused in the station's words, without data", FakeReply::json(R"({"success":false,"message":"未登录"})"),
       "站点拒绝了请求：\u2068未登录\u2069"},
      {"missing data", FakeReply::json(R"({"success":true,"message":"未登录"})"),
       "解析 " + url + " 失败: missing field `data` at line 1 column 38\n响应前200字符: " +
           R"({"success":true,"message":"未登录"})"},
      {"not found", FakeReply::text(404, "not found"), "HTTP 404 Not Found " + url + "\nnot found"},
      {"error status with json", FakeReply::json(R"({"data":{}})", 502),
       "HTTP 502 Bad Gateway " + url + "\n{\"data\":{}}"},
  };
  auto client = net::build_http_client();
  ASSERT_TRUE(client);
  for (auto& c : cases) {
    station.route("GET", "/api/user/self", std::move(c.reply));
    const auto r = request_json(*client, url, s);
    EXPECT_EQ(r ? json::to_json(*r) : net::failure_text(r.error()), c.result) << c.name;
  }
}

} // namespace
} // namespace quorvella::providers
