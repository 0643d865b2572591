/*
 * Checks the table of embedded assets and the context generated from it. Some tests read the table
 * directly: the pages that the window definitions name must be whole and their root-relative
 * references must resolve, and a lookup must match a path exactly. Others hand a table to
 * build_generated_context and look at what it serves: pages with the policy placed in their head,
 * scripts and style sheets unchanged, or an error when a window's page is absent.
 */
#include "core/context/app_config.h"
#include "core/context/content_policy.h"
#include "core/context/generated_context.h"
#include "shell/embedded.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace quorvella::shell {
namespace {

using context::AssetTable;

TEST(EmbeddedAssets, EveryPageIsACompleteDocumentWhoseReferencesResolve) {
  const AssetTable table(embedded_assets());
  // Captures values that begin with a slash, so a relative or https reference is neither looked up
  // nor counted. The # in the raw string's delimiter is needed because the pattern itself contains
  // )" and would otherwise end there.
  const std::regex reference(R"#((?:src|href)="(/[^"]*)")#");
  for (const auto& window : context::window_definitions()) {
    SCOPED_TRACE(std::string(window.page));
    auto html = table.get(window.page);
    ASSERT_TRUE(html);
    EXPECT_NE(html->find("<html"), std::string::npos);
    EXPECT_NE(html->find("</html>"), std::string::npos);
    EXPECT_EQ(html->find("<script>"), std::string::npos) << "pages hold no inline script";
    int references = 0;
    for (std::sregex_iterator it(html->begin(), html->end(), reference), end; it != end; ++it, ++references)
      EXPECT_TRUE(table.get((*it)[1].str())) << (*it)[1].str();
    // Also keeps the loop from passing on nothing: if the pattern stopped matching, no reference
    // would be checked and the count would stay 0.
    EXPECT_GT(references, 1) << "a module and the style sheet at least";
  }
}

TEST(EmbeddedAssets, LookupIsExactAndCaseSensitive) {
  const AssetTable table(embedded_assets());
  std::set<std::string_view> paths;
  for (const auto& r : table.list())
    paths.insert(r.path);
  // The set drops duplicates, so equal sizes mean that no path occurs twice in the table.
  ASSERT_EQ(paths.size(), table.list().size()) << "each path once";

  std::string module;
  for (auto p : paths)
    if (p.starts_with("/assets/") && p.ends_with(".js"))
      module = std::string(p);
  ASSERT_FALSE(module.empty());
  // Cuts at the last dash: a path such as /assets/main-ab12.js becomes /assets/main.js, which must
  // not be found.
  const auto dash = module.rfind('-');
  const std::string without_hash = module.substr(0, dash) + ".js";

  for (const std::string& missing :
       {std::string("/windows/Index.html"), std::string("/WINDOWS/index.html"), std::string("windows/index.html"),
        std::string("/windows/index.html/"), std::string("/windows/index.htm"), std::string("/windows/"),
        std::string(""), without_hash})
    EXPECT_FALSE(table.get(missing)) << missing;
  EXPECT_TRUE(table.get("/windows/index.html"));
}

// A failed decompression gives the caller the same false result as an unknown path, not damaged
// content.
TEST(EmbeddedAssets, ContentThatDoesNotDecompressIsNotFound) {
  const context::AssetRecord records[] = {{"/a.js", "not brotli at all"},
                                          {"/b.js", std::string_view("\x0b\x02\x80", 3)}};
  const AssetTable table(records);
  EXPECT_FALSE(table.get("/a.js"));
  EXPECT_FALSE(table.get("/b.js"));
}

TEST(GeneratedContext, ServesDocumentsWithThePolicyAndItsScriptHashes) {
  const std::vector<std::string> scripts = {"one();", "two();"};
  auto built = context::build_generated_context(AssetTable(embedded_assets()), {"https://svc.example", {}}, scripts);
  ASSERT_TRUE(built) << built.error();
  // The hashes stand in the order of the scripts, and the closing semicolon proves that the
  // directive allows nothing after them.
  const std::string hashes =
      "script-src 'self' '" + context::script_hash("one();") + "' '" + context::script_hash("two();") + "';";
  EXPECT_NE(built->policy.find(hashes), std::string::npos) << built->policy;
  for (const auto& window : context::window_definitions()) {
    auto served = built->serve(window.page);
    ASSERT_TRUE(served);
    // Adding 6, the length of <head>, requires the policy directly after the opening tag, since a
    // policy in a meta element does not govern what precedes it. If neither text is found, npos +
    // 6 wraps to 5 and still differs from npos, so the check fails.
    EXPECT_EQ(served->find("<meta http-equiv=\"Content-Security-Policy\" content=\"" + built->policy + "\">"),
              served->find("<head>") + 6);
  }
  // Scripts and style sheets are served as they are.
  for (const auto& r : built->assets.list())
    if (!r.path.ends_with(".html")) {
      EXPECT_EQ(built->serve(r.path), built->assets.get(r.path));
    }
  EXPECT_FALSE(built->serve("/nothing.html"));
}

TEST(GeneratedContext, FailsWhenAWindowsPageIsNotEmbedded) {
  const context::AssetRecord none[] = {{"/windows/other.html", ""}};
  auto built = context::build_generated_context(AssetTable(none), {}, {});
  ASSERT_FALSE(built);
  EXPECT_EQ(built.error(), "page /windows/widget.html of window widget is not embedded");
}

} // namespace
} // namespace quorvella::shell
