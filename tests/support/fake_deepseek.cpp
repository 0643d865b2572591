#include "support/fake_deepseek.h"

namespace quorvella::testing {

FakeDeepSeek::FakeDeepSeek() {
  // The real sign-in pages set cookies that the sign-in posts carry back.
  platform.route(
      "GET", "/sign_in",
      FakeReply::text(200, "<html>platform</html>", "text/html").set_cookie("platform_session=p-cookie; Path=/"));
  chat.route("GET", "/sign_in",
             FakeReply::text(200, "<html>chat</html>", "text/html").set_cookie("chat_session=c-cookie; Path=/"));
}

providers::ProviderContext FakeDeepSeek::context(const time::Clock& clock) const {
  providers::ProviderContext ctx;
  ctx.clock = &clock;
  ctx.deepseek = {platform.origin(), chat.origin(), api.origin()};
  return ctx;
}

std::string deepseek_login_reply(std::string_view token, std::string_view name) {
  return R"({"code":0,"msg":"","data":{"biz_code":0,"biz_msg":"","biz_data":{"code":0,"msg":"","user":{"id":"u1",)"
         R"("token":")" +
         std::string(token) + R"(","email":"","mobile_number":"","id_profile":{"name":")" + std::string(name) +
         R"("}}}}})";
}

std::string deepseek_summary_reply(std::string_view biz_data) {
  return R"({"code":0,"msg":"","data":{"biz_code":0,"biz_msg":"","biz_data":)" + std::string(biz_data) + "}}";
}

} // namespace quorvella::testing
