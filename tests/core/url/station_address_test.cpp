#include "core/json/value.h"
#include "core/url/station_address.h"
#include "support/source_table.h"

#include <gtest/gtest.h>

namespace quorvella::url {
namespace {

const std::string kEnterAddress = "请输入站点地址";
const std::string kEmpty = "链接不能为空";
const std::string kInvalid = "链接格式无效";
const std::string kAccount = "链接中不允许包含账号或密码";
const std::string kScheme = "仅支持 http 或 https 链接";

// The value, or the message prefixed with "error: ".
template <typename T> std::string shown(const std::expected<T, std::string>& r, std::string (*value)(const T&)) {
  return r ? value(*r) : "error: " + r.error();
}
std::string text_of(const std::string& s) {
  return s;
}
std::string href_of(const Url& u) {
  return u.href();
}
std::string err(const std::string& message) {
  return "error: " + message;
}

TEST(StationAddress, Table) {
  struct Case {
    const char* input;
    std::string origin;     // station_origin
    std::string normalized; // normalize_base_url
    std::string validated;  // validate_station_url: the parsed link's href
  };
  const Case cases[] = {
      // pages of a station's site reduce to its origin
      {"https://example.com/console/topup?x=1#top", "https://example.com", "https://example.com",
       "https://example.com/console/topup?x=1#top"},
      {"example.com", "https://example.com", "https://example.com", err(kInvalid)},
      {"example.com/login/", "https://example.com", "https://example.com", err(kInvalid)},
      // ports
      {"http://example.com:8080/", "http://example.com:8080", "http://example.com:8080", "http://example.com:8080/"},
      {"https://example.com:443/x", "https://example.com", "https://example.com", "https://example.com/x"},
      {"HTTP://EXAMPLE.COM:80", "http://example.com", "http://example.com", "http://example.com/"},
      {"http://example.com:443", "http://example.com:443", "http://example.com:443", "http://example.com:443/"},
      {"https://example.com:00080", "https://example.com:80", "https://example.com:80", "https://example.com:80/"},
      {"example.com:3000", "https://example.com:3000", "https://example.com:3000", err(kScheme)},
      {"http://example.com:99999", "http://example.com:99999", err(kInvalid), err(kInvalid)},
      // case
      {"HTTPS://Example.COM/Path", "https://example.com", "https://example.com", "https://example.com/Path"},
      {"https://exa%6Dple.com", "https://example.com", "https://example.com", "https://example.com/"},
      // IPv6
      {"http://[::1]:3000/console", "http://[::1]:3000", "http://[::1]:3000", "http://[::1]:3000/console"},
      {"https://[0:0::1]:443/", "https://[::1]", "https://[::1]", "https://[::1]/"},
      {"[2001:DB8::1]:8443", "https://[2001:db8::1]:8443", "https://[2001:db8::1]:8443", err(kInvalid)},
      {"http://[::1", "http://[::1", err(kInvalid), err(kInvalid)},
      // IDNA
      {"https://例子.测试/路径", "https://xn--fsqu00a.xn--0zwm56d", "https://xn--fsqu00a.xn--0zwm56d",
       "https://xn--fsqu00a.xn--0zwm56d/%E8%B7%AF%E5%BE%84"},
      {"中文网站.COM", "https://xn--fiq228c37oz8d.com", "https://xn--fiq228c37oz8d.com", err(kInvalid)},
      {"https://Bücher.de", "https://xn--bcher-kva.de", "https://xn--bcher-kva.de", "https://xn--bcher-kva.de/"},
      // odd IPv4 forms
      {"http://0x7f.1:8080/x", "http://127.0.0.1:8080", "http://127.0.0.1:8080", "http://127.0.0.1:8080/x"},
      {"2130706433", "https://127.0.0.1", "https://127.0.0.1", err(kInvalid)},
      {"http://0177.0.0.01", "http://127.0.0.1", "http://127.0.0.1", "http://127.0.0.1/"},
      {"http://1.2.3.256/", "http://1.2.3.256", err(kInvalid), err(kInvalid)},
      {"http://4294967296", "http://4294967296", err(kInvalid), err(kInvalid)},
      // account and password
      {"https://user:pass@example.com/x", "https://example.com", err(kAccount), err(kAccount)},
      {"https://user@example.com", "https://example.com", err(kAccount), err(kAccount)},
      {"https://:secret@example.com", "https://example.com", err(kAccount), err(kAccount)},
      {"https://@example.com", "https://example.com", "https://example.com", "https://example.com/"},
      {"mailto:someone@example.com", "https://example.com", err(kAccount), err(kScheme)},
      // schemes other than http and https; the account check comes first
      {"ftp://user@files.example", "ftp://files.example", err(kAccount), err(kAccount)},
      {"ftp://files.example/x", "ftp://files.example", err(kScheme), err(kScheme)},
      {"foo://Host/x", "foo://Host", err(kScheme), err(kScheme)},
      {"javascript:alert(1)", "javascript:alert(1)", err(kInvalid), err(kScheme)},
      // blank and garbage
      {"", "", err(kEnterAddress), err(kEmpty)},
      {" \t\u3000\u00a0 ", "", err(kEnterAddress), err(kEmpty)},
      {"not a url///", "not a url", err(kInvalid), err(kInvalid)},
      {"https://", "https:", err(kInvalid), err(kInvalid)},
      {"example.com/?next=https://other.example", "example.com/?next=https://other.example", err(kInvalid),
       err(kInvalid)},
      // white space and trailing slashes
      {"  https://example.com///  ", "https://example.com", "https://example.com", "https://example.com///"},
      {"\u3000https://example.com/a\u00a0", "https://example.com", "https://example.com", "https://example.com/a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(station_origin(c.input), c.origin) << c.input;
    EXPECT_EQ(shown(normalize_base_url(c.input), text_of), c.normalized) << c.input;
    EXPECT_EQ(shown(validate_station_url(c.input), href_of), c.validated) << c.input;
    // An origin is a fixed point of both reductions.
    if (const auto n = normalize_base_url(c.input)) {
      EXPECT_EQ(station_origin(*n), *n) << c.input;
      EXPECT_EQ(normalize_base_url(*n), *n) << c.input;
    }
  }
}

TEST(StationAddress, ValidatedLinkKeepsItsParts) {
  const auto u = validate_station_url("https://Example.com:8443/console?tab=1#top");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->scheme, "https");
  EXPECT_EQ(u->host, "example.com");
  EXPECT_EQ(u->port, 8443);
  EXPECT_EQ(u->path, "/console");
  EXPECT_EQ(u->query, "tab=1");
  EXPECT_EQ(u->fragment, "top");
}

// The {input, origin} cases of a table that the pages' tests read as well.
std::vector<std::pair<std::string, std::string>> shared_origin_table(const std::string& name) {
  std::vector<std::pair<std::string, std::string>> cases;
  for (const auto& c : testing::source_table_cases("tests/shared/" + name)) {
    const std::string* input = c.find("input") ? c.find("input")->if_string() : nullptr;
    const std::string* origin = c.find("origin") ? c.find("origin")->if_string() : nullptr;
    EXPECT_TRUE(input && origin) << json::to_json(c);
    if (input && origin)
      cases.emplace_back(*input, *origin);
  }
  return cases;
}

// The pages reduce typed addresses by the same table, so both sides agree on every origin.
TEST(StationAddress, SharedOriginTable) {
  for (const auto& [input, origin] : shared_origin_table("station-origins.json"))
    EXPECT_EQ(normalize_base_url(input).value_or(""), origin) << input;
}

// The review view finds a station's stored review by the same origins as the program's review record.
TEST(StationAddress, SharedReviewOriginTable) {
  for (const auto& [input, origin] : shared_origin_table("review-origins.json"))
    EXPECT_EQ(station_origin(input), origin) << input;
}

} // namespace
} // namespace quorvella::url
