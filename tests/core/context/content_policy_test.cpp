/*
 * Tests the three steps that put a content security policy into a served page.
 * content_security_policy builds the text from the configured origins, with_script_hashes adds the
 * hashes of inline scripts, and insert_policy_meta writes the result into the HTML. Each step is
 * tested on its own with fixed text.
 */
#include "core/context/app_config.h"
#include "core/context/content_policy.h"

#include <gtest/gtest.h>

namespace quorvella::context {
namespace {

TEST(ContentPolicy, HasTheEightDirectivesInOrderWithTheConnectOrigins) {
  // The service's own origin comes before the listed ones in connect-src.
  EXPECT_EQ(content_security_policy({"https://svc.example", {"https://a.example", "https://b.example"}}),
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
            "img-src 'self' asset: data: blob: https:; font-src 'self' data:; "
            "connect-src 'self' ipc: https://svc.example https://a.example https://b.example; "
            "media-src 'self' asset: data: blob:; frame-src 'self' https:;");
}

TEST(ContentPolicy, AddsScriptHashesToScriptSrcOnly) {
  // SHA-256 of the empty text, a known answer.
  EXPECT_EQ(script_hash(""), "sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
  // The hashes come without the apostrophes that the policy syntax needs; with_script_hashes adds
  // them.
  const std::vector<std::string> hashes = {"sha256-A", "sha256-B"};
  EXPECT_EQ(with_script_hashes("default-src 'self'; script-src 'self'; style-src 'self';", hashes),
            "default-src 'self'; script-src 'self' 'sha256-A' 'sha256-B'; style-src 'self';");
  // Without a script-src directive the policy comes back unchanged; default-src is not extended in
  // its place.
  EXPECT_EQ(with_script_hashes("default-src 'self'", hashes), "default-src 'self'");
}

TEST(ContentPolicy, MetaGoesFirstIntoTheHead) {
  const std::string meta = R"(<meta http-equiv="Content-Security-Policy" content="a 'b' &quot;c&quot;">)";
  // A policy in a meta element does not govern what stands before it, hence the place right after
  // the head tag. The tag is found in capitals and with attributes, but <header> must not be taken
  // for it. Without a head, the meta goes to the very front. Double quotes are escaped because
  // they delimit the attribute.
  const std::pair<std::string, std::string> cases[] = {
      {"<!doctype html><html><head><title>t</title></head></html>",
       "<!doctype html><html><head>" + meta + "<title>t</title></head></html>"},
      {"<HTML><HEAD lang=\"x\"><title>", "<HTML><HEAD lang=\"x\">" + meta + "<title>"},
      {"<header>x</header><head>", "<header>x</header><head>" + meta},
      {"<p>no head</p>", meta + "<p>no head</p>"},
  };
  for (const auto& [html, served] : cases)
    EXPECT_EQ(insert_policy_meta(html, "a 'b' \"c\""), served);
}

} // namespace
} // namespace quorvella::context
