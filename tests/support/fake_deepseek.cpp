/*
 * Scripts the sign-in pages, the sign-in post and the user summary on loopback stations. A
 * constructor starts the stations, copies their addresses into the origins and then installs the
 * default routes. A later route for the same request wins, so a test layers its own on top. The
 * `api` station has no default route and answers 404 until a test adds one.
 */
#include "support/fake_deepseek.h"

namespace quorvella::testing {

// `origins` is declared after the three stations, so their ports are known when it is filled.
FakeDeepSeek::FakeDeepSeek() : origins{platform.origin(), chat.origin(), api.origin()} {
  install();
}

FakeDeepSeek::FakeDeepSeek(std::uint16_t platform_port, std::uint16_t chat_port, std::uint16_t api_port)
    : platform(platform_port), chat(chat_port), api(api_port), origins{platform.origin(), chat.origin(), api.origin()} {
  install();
}

void FakeDeepSeek::install() {
  // The real sign-in pages set cookies that the sign-in posts carry back.
  platform.route(
      "GET", "/sign_in",
      FakeReply::text(200, "<html>platform</html>", "text/html").set_cookie("platform_session=p-cookie; Path=/"));
  chat.route("GET", "/sign_in",
             FakeReply::text(200, "<html>chat</html>", "text/html").set_cookie("chat_session=c-cookie; Path=/"));
}

void FakeDeepSeek::reset() {
  for (FakeStation* site : {&platform, &chat, &api}) {
    // The defaults go too, and `install` adds them again. The stations keep their ports, so
    // `origins` stays valid.
    site->drop_routes_from(0);
    site->clear_requests();
  }
  install();
}

providers::ProviderContext FakeDeepSeek::context(const time::Clock& clock) const {
  return {clock, http, origins};
}

void FakeDeepSeek::serve_account(std::string token, std::string_view name, std::string summary_biz_data) {
  platform.route("POST", "/auth-api/v0/users", FakeReply::json(deepseek_login_reply(token, name)));
  // The expected header and the reply are built now: token "t1" matches "Bearer t1" exactly. A
  // refusal keeps the outer code 0 and shows in `biz_code`.
  platform.route(
      "GET", "/api/v0/users/get_user_summary",
      [bearer = "Bearer " + token, summary = deepseek_summary_reply(summary_biz_data)](const RecordedRequest& r) {
        return r.header("authorization") == bearer
                   ? FakeReply::json(summary)
                   : FakeReply::json(R"({"code":0,"data":{"biz_code":40003,"biz_msg":"invalid token"}})");
      });
}

std::string deepseek_login_reply(std::string_view token, std::string_view name) {
  // Both texts are spliced in unescaped, so they must be valid inside a JSON string.
  return R"({"code":0,"msg":"","data":{"biz_code":0,"biz_msg":"","biz_data":{"code":0,"msg":"","user":{"id":"u1",)"
         R"("token":")" +
         std::string(token) + R"(","email":"","mobile_number":"","id_profile":{"name":")" + std::string(name) +
         R"("}}}}})";
}

std::string deepseek_summary_reply(std::string_view biz_data) {
  return R"({"code":0,"msg":"","data":{"biz_code":0,"biz_msg":"","biz_data":)" + std::string(biz_data) + "}}";
}

} // namespace quorvella::testing
