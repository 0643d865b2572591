#include "core/url/url.h"

#include <gtest/gtest.h>

namespace quorvella::url {
namespace {

// href of `input` parsed against `base` (itself parsed first), or "FAIL".
std::string href_of(std::string_view input, const char* base = nullptr) {
  std::optional<Url> b;
  if (base) {
    b = parse(base);
    if (!b)
      return "BAD BASE";
  }
  const auto u = parse(input, b ? &*b : nullptr);
  return u ? u->href() : "FAIL";
}

struct HrefCase {
  const char* input;
  const char* href; // "FAIL" when the input is no URL
};

TEST(UrlParse, AbsoluteHttpUrls) {
  const HrefCase cases[] = {
      {"https://example.com", "https://example.com/"},
      {"HTTPS://EXAMPLE.COM/A/B?Q=1#F", "https://example.com/A/B?Q=1#F"},
      {"  \t https://example.com/ \n", "https://example.com/"},
      {"https://exa\tmple.com/a\nb", "https://example.com/ab"},
      {"http://example.com:80/", "http://example.com/"},
      {"https://example.com:443/x", "https://example.com/x"},
      {"http://example.com:443/", "http://example.com:443/"},
      {"https://example.com:00080/", "https://example.com:80/"},
      {"https://example.com:/", "https://example.com/"},
      {"https://example.com:65535", "https://example.com:65535/"},
      {"https://example.com:65536", "FAIL"},
      {"https://example.com:99999999999999999999", "FAIL"},
      {"https://example.com:8a", "FAIL"},
      {"https://example.com:-1", "FAIL"},
      {"http:example.com/x", "http://example.com/x"},
      {"https:/\\/\\example.com", "https://example.com/"},
      {"http://example.com\\a\\b", "http://example.com/a/b"},
      {"https://", "FAIL"},
      {"https://:443", "FAIL"},
      {"https:///x", "https://x/"},
      {"http://ex ample.com", "FAIL"},
      {"http://exa<mple.com", "FAIL"},
      {"http://exa%mple.com", "FAIL"},
      {"http://ex%41mple.com/", "http://example.com/"},
      {"http://ex%2541mple.com/", "FAIL"},
      {"http://%zz/", "FAIL"},
      {"http://example.com./", "http://example.com./"},
      {"http://a..b/", "http://a..b/"},
      {"http://a_b.example/", "http://a_b.example/"},
      {"https://example.com/a b/\"c\"/{d}/^/`", "https://example.com/a%20b/%22c%22/%7Bd%7D/%5E/%60"},
      {"https://example.com/?a b'c\"", "https://example.com/?a%20b%27c%22"},
      {"https://example.com/#a b`<>", "https://example.com/#a%20b%60%3C%3E"},
      {"https://example.com/中?中#中", "https://example.com/%E4%B8%AD?%E4%B8%AD#%E4%B8%AD"},
      {"https://example.com/%zz%41", "https://example.com/%zz%41"},
      {"https://example.com?", "https://example.com/?"},
      {"https://example.com#", "https://example.com/#"},
      {"https://example.com/?q#f?#", "https://example.com/?q#f?#"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(href_of(c.input), c.href) << c.input;
  }
}

TEST(UrlParse, DotSegmentsAreRemoved) {
  const HrefCase cases[] = {
      {"http://h/a/./b/../c", "http://h/a/c"}, {"http://h/a/b/..", "http://h/a/"},
      {"http://h/a/b/.", "http://h/a/b/"},     {"http://h/../../x", "http://h/x"},
      {"http://h/a/%2e%2E/b", "http://h/b"},   {"http://h/a/.%2e/b", "http://h/b"},
      {"http://h/a/%2e/b", "http://h/a/b"},    {"http://h/a\\..\\b", "http://h/b"},
      {"http://h/a/...", "http://h/a/..."},    {"http://h/a/..b", "http://h/a/..b"},
      {"http://h/a//b", "http://h/a//b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(href_of(c.input), c.href) << c.input;
  }
}

TEST(UrlParse, UserinfoIsDetectedAndEncoded) {
  struct Case {
    const char* input;
    const char* username;
    const char* password;
    const char* host;
  };
  const Case cases[] = {
      {"https://user:pass@example.com/", "user", "pass", "example.com"},
      {"https://user@example.com/", "user", "", "example.com"},
      {"https://:pass@example.com/", "", "pass", "example.com"},
      {"https://@example.com/", "", "", "example.com"},
      {"https://a:b:c@example.com/", "a", "b%3Ac", "example.com"},
      {"https://a@b@example.com/", "a%40b", "", "example.com"},
      {"https://us er:p@ss@example.com/", "us%20er", "p%40ss", "example.com"},
      {"https://用户@example.com/", "%E7%94%A8%E6%88%B7", "", "example.com"},
      {"https://example.com/@x", "", "", "example.com"},
      {"https://example.com?@x", "", "", "example.com"},
      {"https://example.com#@x", "", "", "example.com"},
  };
  for (const auto& c : cases) {
    const auto u = parse(c.input);
    ASSERT_TRUE(u) << c.input;
    EXPECT_EQ(u->username, c.username) << c.input;
    EXPECT_EQ(u->password, c.password) << c.input;
    EXPECT_EQ(u->host, c.host) << c.input;
  }
  EXPECT_EQ(href_of("https://user:pass@example.com:8080/x"), "https://user:pass@example.com:8080/x");
  EXPECT_EQ(href_of("https://:@example.com/"), "https://example.com/");
  EXPECT_EQ(href_of("https://user@"), "FAIL");
  EXPECT_EQ(href_of("https://user@/x"), "FAIL");
  EXPECT_EQ(href_of("https://user:pass@:80/"), "FAIL");
}

TEST(UrlParse, HostForms) {
  struct Case {
    const char* input;
    const char* host; // nullptr: the URL fails
  };
  const Case cases[] = {
      // IDNA and case
      {"https://例子.测试/", "xn--fsqu00a.xn--0zwm56d"},
      {"https://中文网站.COM/", "xn--fiq228c37oz8d.com"},
      {"https://例子。测试/", "xn--fsqu00a.xn--0zwm56d"},
      {"https://%E4%BE%8B%E5%AD%90.com/", "xn--fsqu00a.com"},
      {"https://Bücher.DE/", "xn--bcher-kva.de"},
      {"https://faß.de/", "xn--fa-hia.de"},
      {"https://ＥＸＡＭＰＬＥ.com/", "example.com"},
      {"https://XN--FSQU00A.com/", "xn--fsqu00a.com"},
      {"https://xn--/", nullptr},
      {"https://xn--zz-.com/", nullptr},
      {"https://%C2%AD/", nullptr},
      {"https://%FF.com/", nullptr},
      {"https://ex%00ample.com/", nullptr},
      {"https://例子%00/", nullptr},
      {"https://例子＜.com/", nullptr},
      // IPv4, all the old spellings
      {"http://127.0.0.1/", "127.0.0.1"},
      {"http://0x7f.0.0.1/", "127.0.0.1"},
      {"http://0X7F.1/", "127.0.0.1"},
      {"http://0177.0.0.1/", "127.0.0.1"},
      {"http://2130706433/", "127.0.0.1"},
      {"http://127.1/", "127.0.0.1"},
      {"http://127.0.1/", "127.0.0.1"},
      {"http://0x7f000001/", "127.0.0.1"},
      {"http://017700000001/", "127.0.0.1"},
      {"http://1.2.3.4./", "1.2.3.4"},
      {"http://0x/", "0.0.0.0"},
      {"http://00/", "0.0.0.0"},
      {"http://4294967295/", "255.255.255.255"},
      {"http://4294967296/", nullptr},
      {"http://1.16777216/", nullptr},
      {"http://1.2.65536/", nullptr},
      {"http://1.2.3.256/", nullptr},
      {"http://256.1.1.1/", nullptr},
      {"http://99999999999999999999999/", nullptr},
      {"http://1.2.3.4.5/", nullptr},
      {"http://1..2/", nullptr},
      {"http://08/", nullptr},
      {"http://0x1g/", "0x1g"},
      {"http://1.2.3.09/", nullptr},
      {"http://foo.09/", nullptr},
      {"http://foo.0x4/", nullptr},
      {"http://1.2.3.x/", "1.2.3.x"},
      {"http://０Ｘ７ｆ.1/", "127.0.0.1"},
      // IPv6
      {"http://[::1]/", "[::1]"},
      {"http://[0:0:0:0:0:0:0:1]/", "[::1]"},
      {"http://[2001:DB8::1]/", "[2001:db8::1]"},
      {"http://[2001:db8:0:0:1:0:0:1]/", "[2001:db8::1:0:0:1]"},
      {"http://[1:0:0:2:0:0:0:3]/", "[1:0:0:2::3]"},
      {"http://[1:0:1:0:1:0:1:0]/", "[1:0:1:0:1:0:1:0]"},
      {"http://[::]/", "[::]"},
      {"http://[1::]/", "[1::]"},
      {"http://[::ffff:192.168.0.1]/", "[::ffff:c0a8:1]"},
      {"http://[0000:0000:0000:0000:0000:0000:0000:0001]/", "[::1]"},
      {"http://[1:2:3:4:5:6:7:8]/", "[1:2:3:4:5:6:7:8]"},
      {"http://[1:2:3:4:5:6:7:8:9]/", nullptr},
      {"http://[1:2:3:4:5:6:7]/", nullptr},
      {"http://[1::2::3]/", nullptr},
      {"http://[:1]/", nullptr},
      {"http://[1:]/", nullptr},
      {"http://[12345::]/", nullptr},
      {"http://[::1.2.3]/", nullptr},
      {"http://[::1.2.3.4.5]/", nullptr},
      {"http://[::01.2.3.4]/", nullptr},
      {"http://[::1.2.3.256]/", nullptr},
      {"http://[1:2:3:4:5:6:7:1.2.3.4]/", nullptr},
      {"http://[::1/", nullptr},
      {"http://[::1]x/", nullptr},
      {"http://[g::]/", nullptr},
      {"http://[]/", nullptr},
  };
  for (const auto& c : cases) {
    const auto u = parse(c.input);
    if (!c.host) {
      EXPECT_FALSE(u) << c.input << " gave " << (u ? u->href() : "");
      continue;
    }
    ASSERT_TRUE(u) << c.input;
    EXPECT_EQ(u->host, c.host) << c.input;
  }
}

TEST(UrlParse, PortsOfEachScheme) {
  struct Case {
    const char* input;
    std::optional<std::uint16_t> port;
  };
  const Case cases[] = {
      {"http://h:80", std::nullopt},   {"http://h:8080", 8080},
      {"https://h:443", std::nullopt}, {"https://h:80", 80},
      {"http://[::1]:3000", 3000},     {"https://h:0", 0},
      {"ftp://h:21", std::nullopt},    {"ws://h:80", std::nullopt},
      {"wss://h:443", std::nullopt},   {"foo://h:80", 80},
  };
  for (const auto& c : cases) {
    const auto u = parse(c.input);
    ASSERT_TRUE(u) << c.input;
    EXPECT_EQ(u->port, c.port) << c.input;
  }
}

TEST(UrlParse, OtherSchemes) {
  struct Case {
    const char* input;
    const char* scheme;
    std::optional<std::string> host;
    const char* href;
  };
  const Case cases[] = {
      {"ftp://x", "ftp", "x", "ftp://x/"},
      {"FTP://user@x/f", "ftp", "x", "ftp://user@x/f"},
      {"mailto:someone@example.com", "mailto", std::nullopt, "mailto:someone@example.com"},
      {"example.com:3000", "example.com", std::nullopt, "example.com:3000"},
      {"javascript:alert(1)", "javascript", std::nullopt, "javascript:alert(1)"},
      {"foo://Host.Example/A b", "foo", "Host.Example", "foo://Host.Example/A%20b"},
      {"foo://", "foo", "", "foo://"},
      {"foo:/a/../b", "foo", std::nullopt, "foo:/b"},
      {"foo:/.//x", "foo", std::nullopt, "foo:/.//x"},
      {"foo://[::1]:5/", "foo", "[::1]", "foo://[::1]:5/"},
      {"file:///etc/hosts", "file", "", "file:///etc/hosts"},
      {"file://localhost/x", "file", "", "file:///x"},
      {"file:c:\\a\\..\\..\\b", "file", "", "file:///c:/b"},
      {"file://host/C|/x", "file", "host", "file://host/C:/x"},
  };
  for (const auto& c : cases) {
    const auto u = parse(c.input);
    ASSERT_TRUE(u) << c.input;
    EXPECT_EQ(u->scheme, c.scheme) << c.input;
    EXPECT_EQ(u->host, c.host) << c.input;
    EXPECT_EQ(u->href(), c.href) << c.input;
  }
  for (const char* bad : {"", "   ", "example.com", "/path", "1http://x", "foo://a b/", "foo://a:x/", "ht tp://x"}) {
    EXPECT_FALSE(parse(bad)) << bad;
  }
}

TEST(UrlParse, RelativeReferencesResolveAgainstABase) {
  struct Case {
    const char* input;
    const char* base;
    const char* href;
  };
  const char* b = "https://station.example:8443/api/user/self?x=1#top";
  const Case cases[] = {
      // what redirect Location values look like
      {"/login", b, "https://station.example:8443/login"},
      {"/login?next=%2Fconsole", b, "https://station.example:8443/login?next=%2Fconsole"},
      {"login", b, "https://station.example:8443/api/user/login"},
      {"./login", b, "https://station.example:8443/api/user/login"},
      {"../status", b, "https://station.example:8443/api/status"},
      {"../../../../x", b, "https://station.example:8443/x"},
      {"?page=2", b, "https://station.example:8443/api/user/self?page=2"},
      {"#frag", b, "https://station.example:8443/api/user/self?x=1#frag"},
      {"", b, "https://station.example:8443/api/user/self?x=1"},
      {"//other.example/p", b, "https://other.example/p"},
      {"\\\\other.example\\p", b, "https://other.example/p"},
      {"https://other.example", b, "https://other.example/"},
      {"http://other.example:80/p", b, "http://other.example/p"},
      {"https:p", b, "https://station.example:8443/api/user/p"},
      {"https:/p", b, "https://station.example:8443/p"},
      {"https://u:p@station.example:8443/", b, "https://u:p@station.example:8443/"},
      {"  /trimmed  ", b, "https://station.example:8443/trimmed"},
      {"/中文", b, "https://station.example:8443/%E4%B8%AD%E6%96%87"},
      {"HTTP://Other.Example/", b, "http://other.example/"},
      {"ftp://files.example/x", b, "ftp://files.example/x"},
      {"//", b, "FAIL"},
      {"http://[::1", b, "FAIL"},
      // base with userinfo keeps it for path-relative references
      {"/x", "https://u:p@h/a", "https://u:p@h/x"},
      // bases of other kinds
      {"#x", "mailto:a@b", "mailto:a@b#x"},
      {"x", "mailto:a@b", "FAIL"},
      {"b/c", "foo://h/a/d", "foo://h/a/b/c"},
      {"x", "file:///C:/a/b", "file:///C:/a/x"},
      {"/x", "file:///C:/a/b", "file:///C:/x"},
      {"../../..", "file:///C:/a/b", "file:///C:/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(href_of(c.input, c.base), c.href) << c.input << " against " << c.base;
  }
}

TEST(UrlParse, HrefReadsBackToTheSameUrl) {
  for (const char* input : {"https://u:p@例子.com:8/a/../b?c d#e f", "http://[::ffff:1.2.3.4]/", "foo:/.//x",
                            "http://0x7f.1/%2e%2E/x", "mailto:x?y#z", "file:///C|/x"}) {
    const auto u = parse(input);
    ASSERT_TRUE(u) << input;
    const auto again = parse(u->href());
    ASSERT_TRUE(again) << u->href();
    EXPECT_EQ(*again, *u) << input;
  }
}

TEST(UrlOrigin, ComparesSchemeHostAndPort) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"https://h/a", "https://h:443/b?q", true},
      {"https://H/", "https://h/", true},
      {"https://u:p@h/", "https://h/", true},
      {"https://h/", "http://h/", false},
      {"https://h/", "https://h:8443/", false},
      {"https://h/", "https://www.h/", false},
      {"http://[::1]:80/", "http://[0::1]/", true},
      {"http://127.0.0.1/", "http://0x7f.1/", true},
      {"foo://h/", "foo://h/", false},
      {"mailto:a", "mailto:a", false},
  };
  for (const auto& c : cases) {
    const auto a = parse(c.a);
    const auto b = parse(c.b);
    ASSERT_TRUE(a && b) << c.a << " " << c.b;
    EXPECT_EQ(same_origin(*a, *b), c.same) << c.a << " " << c.b;
  }
  EXPECT_EQ(parse("https://h:8443/x?y#z")->origin(), "https://h:8443");
  EXPECT_EQ(parse("HTTP://H:80/")->origin(), "http://h");
  EXPECT_EQ(parse("foo://h/")->origin(), "null");
}

} // namespace
} // namespace quorvella::url
