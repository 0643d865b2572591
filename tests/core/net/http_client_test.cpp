#include "core/net/http_client.h"
#include "support//fake_station.h"
#include "support/failure_text.h"
#include "support/fixed_clock.h"
#include "support/temp_dir.h"
#include "support/test_certificates.h"
#include "support/zlib_compressed.h"

#include <brotli/encode.h>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace quorvella::net {
namespace {

using testing::FakeReply;
using testing::FakeStation;
using testing::zlib_compressed;
using Headers = std::vector<std::pair<std::string, std::string>>;

// Defaults to a station's client, which stops at a permanent redirect to another origin; passing
// false gives one that follows it. The client is moved out of the build result, so the caller owns
// it.
HttpClient client(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000), bool stops_where_moved = true) {
  HttpClientOptions options;
  options.total_timeout = timeout;
  options.stops_where_moved = stops_where_moved;
  auto built = build_http_client(options);
  EXPECT_TRUE(built.has_value());
  return *std::move(built);
}

HttpRequest get(std::string url, std::vector<Header> headers = {}) {
  return {Method::get, std::move(url), std::move(headers), std::nullopt};
}

// Folds both outcomes into one string, so a table can mix rows that expect a reply with rows that
// expect an error. A reply that wasn't expected shows as its status, such as "reply 200", in the
// mismatch.
std::string failure_of(HttpClient& c, const HttpRequest& r) {
  auto reply = c.send(r);
  return reply ? "reply " + std::to_string(reply->status) : failure_text(reply.error());
}

TEST(HttpClient, SendsExactlyTheGivenHeadersInOrderAfterHost) {
  FakeStation station;
  station.route("GET", "/a", FakeReply::json("{}"));
  station.route("POST", "/b", FakeReply::json("{}"));
  auto c = client();
  // A repeated name must go out twice and an empty value must still be sent. The latter takes care
  // with libcurl, which reads "name:" with nothing after the colon as an order to leave the header
  // out and wants "name;" instead.
  ASSERT_TRUE(
      c.send(get(station.url("/a?x=1"), {{"accept", "text/plain"}, {"x-dup", "1"}, {"x-dup", "2"}, {"x-empty", ""}})));
  ASSERT_TRUE(c.send({Method::post, station.url("/b"), {{"content-type", "application/json"}}, "{\"k\":1}"}));

  const auto requests = station.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].request_line, "GET /a?x=1 HTTP/1.1");
  const Headers host = {{"Host", "127.0.0.1:" + std::to_string(station.port())}};
  // The encodings libcurl decodes are asked for after its own Accept.
  const Headers::value_type encodings = {"Accept-Encoding", "gzip, deflate, br"};
  Headers want = host;
  want.insert(want.end(), {encodings, {"accept", "text/plain"}, {"x-dup", "1"}, {"x-dup", "2"}, {"x-empty", ""}});
  EXPECT_EQ(requests[0].headers, want);
  EXPECT_EQ(requests[1].request_line, "POST /b HTTP/1.1");
  // The expected list starts again from Host alone. The length of 7 is the byte count of {"k":1},
  // and its header follows those the caller gave.
  want = host;
  // libcurl's own Accept comes only when the request has none.
  want.insert(want.end(),
              {{"Accept", "*/*"}, encodings, {"content-type", "application/json"}, {"Content-Length", "7"}});
  EXPECT_EQ(requests[1].headers, want);
  EXPECT_EQ(requests[1].body, "{\"k\":1}");
}

TEST(HttpClient, RefusesBadHeadersAndAddressesBeforeSendingAnything) {
  FakeStation station;
  const std::string url = station.url("/a");
  struct Case {
    const char* name;
    HttpRequest request;
    std::string error;
  };
  // The error carries the address when it parses as a URL: file and ftp addresses parse and fail
  // on their scheme, while "not a url" and an empty one leave a bare "builder error". The nul case
  // gives its length of 3, since a plain literal would end at the nul and reach the client as a
  // valid "a".
  const Case cases[] = {
      {"line feed injects a header", get(url, {{"cookie", "session=a\r\nx-evil: 1"}}),
       "builder error for url (" + url + ")"},
      {"bare line feed", get(url, {{"cookie", "a\nb"}}), "builder error for url (" + url + ")"},
      {"nul byte", get(url, {{"x", std::string("a\0b", 3)}}), "builder error for url (" + url + ")"},
      {"control byte", get(url, {{"x", "a\x01"}}), "builder error for url (" + url + ")"},
      {"delete byte", get(url, {{"x", "a\x7f"}}), "builder error for url (" + url + ")"},
      {"name with a colon", get(url, {{"x:y", "1"}}), "builder error for url (" + url + ")"},
      {"empty name", get(url, {{"", "1"}}), "builder error for url (" + url + ")"},
      {"no url at all", get("not a url"), "builder error"},
      {"empty url", get(""), "builder error"},
      {"file scheme", get("file:///etc/passwd"), "builder error for url (file:///etc/passwd)"},
      {"ftp scheme", get("ftp://127.0.0.1/x"), "builder error for url (ftp://127.0.0.1/x)"},
  };
  auto c = client();
  for (const auto& k : cases)
    EXPECT_EQ(failure_of(c, k.request), k.error) << k.name;
  // The header cases use this station's real address, so a request that slipped out would be
  // recorded here. The check has to come before the tab case below, which does send one.
  EXPECT_TRUE(station.requests().empty());

  // A tab is allowed inside a value.
  station.route("GET", "/a", FakeReply::json("{}"));
  ASSERT_TRUE(c.send(get(url, {{"x", "a\tb"}})));
  EXPECT_EQ(station.requests().at(0).header("x"), "a\tb");
}

TEST(HttpClient, RepliesCarryStatusBodyAndTheFinalSetCookiesInOrder) {
  FakeStation station;
  // This hop sets a cookie of its own, which must not turn up among the reply's cookies: they are
  // those of the last response.
  station.route("GET", "/start", FakeReply::redirect(302, "/end").set_cookie("hop=1"));
  station.route("GET", "/end",
                FakeReply::text(418, "teapot \xff body")
                    .set_cookie("theme=dark; Path=/")
                    .set_cookie("session=abc; HttpOnly")
                    .set_cookie("raw=\xe4\xb8\xad"));
  auto c = client();
  auto reply = c.send(get(station.url("/start")));
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(reply->status, 418);
  EXPECT_EQ(reply->set_cookies,
            (std::vector<std::string>{"theme=dark; Path=/", "session=abc; HttpOnly", "raw=\xe4\xb8\xad"}));
  // The body keeps its bytes as received, while text() puts U+FFFD in place of a byte that isn't
  // valid UTF-8. The 418 shows that an error status is still a reply at this level, not a failure.
  EXPECT_EQ(reply->body, "teapot \xff body");
  EXPECT_EQ(reply->text(), "teapot \uFFFD body");
}

// A station's client: a permanent redirect to another origin is a station that moved. Nothing goes there, and the
// failure names the new origin; a temporary one, or one within the origin, is followed as ever.
TEST(HttpClient, APermanentRedirectToAnotherOriginIsAStationThatMoved) {
  FakeStation home;
  FakeStation other;
  // Answers whatever arrives, so a request that should have stayed at home is recorded here and
  // the empty check below catches it.
  other.route("*", "*", FakeReply::json("{\"at\":\"other\"}"));
  home.route("*", "/landing", FakeReply::json("{\"at\":\"home\"}"));
  struct Case {
    const char* name;
    int status;
    bool to_other;
    Method method;
    std::string outcome; // "moved", or where the reply came from
  };
  const Case cases[] = {
      {"301 get to another origin", 301, true, Method::get, "moved"},
      {"308 post to another origin", 308, true, Method::post, "moved"},
      {"301 post to another origin", 301, true, Method::post, "moved"},
      {"302 to another origin is followed", 302, true, Method::get, "other"},
      {"307 get to another origin is followed", 307, true, Method::get, "other"},
      {"301 within the origin is followed", 301, false, Method::get, "home"},
      {"308 post within the origin is followed", 308, false, Method::post, "home"},
  };
  auto c = client();
  for (const auto& k : cases) {
    other.clear_requests();
    // Sets /go anew for each row. The target at home is a relative path, so resolving one against
    // the request's address is covered too.
    home.route("*", "/go", FakeReply::redirect(k.status, k.to_other ? other.url("/landing") : "/landing"));
    const auto body = k.method == Method::post ? std::optional<std::string>("{}") : std::nullopt;
    auto reply = c.send({k.method, home.url("/go"), {{"cookie", "session=s"}}, body});
    if (k.outcome == "moved") {
      ASSERT_FALSE(reply) << k.name;
      EXPECT_EQ(reply.error().kind, FailureKind::moved) << k.name;
      // Names the origin alone, without the /landing path of the redirect.
      EXPECT_EQ(reply.error().origin, other.origin()) << k.name;
      EXPECT_TRUE(other.requests().empty()) << k.name;
      continue;
    }
    ASSERT_TRUE(reply) << k.name << ": " << reply.error();
    EXPECT_EQ(reply->body, "{\"at\":\"" + k.outcome + "\"}") << k.name;
  }
}

// As the maker's service's client follows them, where a permanent move is one more redirect.
TEST(HttpClient, RedirectsKeepCredentialsAndBodiesAtTheirOrigin) {
  FakeStation home;
  FakeStation other;
  other.route("GET", "/landing", FakeReply::json("{\"at\":\"other\"}"));
  other.route("POST", "/landing", FakeReply::json("{\"at\":\"other\"}"));
  home.route("GET", "/landing", FakeReply::json("{\"at\":\"home\"}"));
  home.route("POST", "/landing", FakeReply::json("{\"at\":\"home\"}"));
  // Besides the usual credential headers, new-api-user and x-secret must stay at their origin.
  // x-secret is the one entry that sets the third field of Header; accept and content-type may
  // travel.
  const std::vector<Header> credentials = {{"accept", "*/*"},       {"Authorization", "Bearer t"},
                                           {"cookie", "session=s"}, {"new-api-user", "7"},
                                           {"x-secret", "v", true}, {"content-type", "application/json"}};
  struct Case {
    const char* name;
    int status;
    bool to_other;
    Method method;
    std::optional<std::string> body;
    std::string outcome;                 // "home", "other" or the error text's cause
    std::string method_seen;             // at the landing
    std::vector<std::string> names_seen; // header names at the landing after Host and Accept-Encoding
  };
  const std::vector<std::string> all = {"accept",       "Authorization", "cookie",
                                        "new-api-user", "x-secret",      "content-type"};
  // A 303, or a 301 answering a post, becomes a get: the body goes, and content-type with it, as
  // it described that body. 307 and 308 keep the method and the body, so with a password inside
  // they go on within the origin and are refused towards another. A get has no body to give away,
  // so its 308 is followed with the credentials taken off.
  const Case cases[] = {
      {"same origin keeps everything", 302, false, Method::get, std::nullopt, "home", "GET", all},
      {"other origin drops credentials",
       302,
       true,
       Method::get,
       std::nullopt,
       "other",
       "GET",
       {"accept", "content-type"}},
      {"303 turns a post into a bare get",
       303,
       false,
       Method::post,
       "{\"password\":\"p\"}",
       "home",
       "GET",
       {"accept", "Authorization", "cookie", "new-api-user", "x-secret"}},
      {"301 post to other origin: no body, no credentials",
       301,
       true,
       Method::post,
       "{\"password\":\"p\"}",
       "other",
       "GET",
       {"accept"}},
      {"307 keeps the post and its body at home",
       307,
       false,
       Method::post,
       "{\"password\":\"p\"}",
       "home",
       "POST",
       {"accept", "Authorization", "cookie", "new-api-user", "x-secret", "content-type", "Content-Length"}},
      {"307 with a body to another origin is refused",
       307,
       true,
       Method::post,
       "{\"password\":\"p\"}",
       "redirect with a request body to another origin refused",
       "",
       {}},
      {"308 with a body to another origin is refused",
       308,
       true,
       Method::post,
       "{\"password\":\"p\"}",
       "redirect with a request body to another origin refused",
       "",
       {}},
      {"308 get to another origin drops credentials",
       308,
       true,
       Method::get,
       std::nullopt,
       "other",
       "GET",
       {"accept", "content-type"}},
  };
  // With false, the 301 and 308 rows to another origin reach the rules on headers and bodies
  // instead of ending as moved.
  auto c = client(std::chrono::milliseconds(5000), false);
  for (const auto& k : cases) {
    // Both records are emptied, since the row below expects exactly one request at its landing and
    // a refused one expects none at the other station.
    home.clear_requests();
    other.clear_requests();
    const std::string target = k.to_other ? other.url("/landing") : "/landing";
    home.route("GET", "/go", FakeReply::redirect(k.status, target));
    home.route("POST", "/go", FakeReply::redirect(k.status, target));
    auto reply = c.send({k.method, home.url("/go"), credentials, k.body});
    if (k.outcome != "home" && k.outcome != "other") {
      ASSERT_FALSE(reply) << k.name;
      // The error names /go, the page that sent the redirect, not the target that was turned down.
      EXPECT_EQ(failure_text(reply.error()), "error following redirect for url (" + home.url("/go") + "): " + k.outcome)
          << k.name;
      EXPECT_TRUE(other.requests().empty()) << k.name;
      continue;
    }
    ASSERT_TRUE(reply) << k.name << ": " << reply.error();
    EXPECT_EQ(reply->body, "{\"at\":\"" + k.outcome + "\"}") << k.name;
    const auto landing = (k.outcome == "home" ? home : other).requests_to("/landing");
    ASSERT_EQ(landing.size(), 1u) << k.name;
    EXPECT_EQ(landing[0].method, k.method_seen) << k.name;
    std::vector<std::string> names;
    // Skips Host and Accept-Encoding, which come first. That holds because the credentials bring
    // their own accept; without it libcurl would put its Accept in second place and shift the
    // list.
    for (std::size_t i = 2; i < landing[0].headers.size(); ++i)
      names.push_back(landing[0].headers[i].first);
    EXPECT_EQ(names, k.names_seen) << k.name;
    if (k.method_seen == "GET") {
      EXPECT_EQ(landing[0].body, "") << k.name;
    }
    if (k.outcome == "other") {
      EXPECT_FALSE(landing[0].body.find("password") != std::string::npos) << k.name;
    }
  }
}

TEST(HttpClient, RedirectLocationsAreCheckedAndCounted) {
  FakeStation station;
  station.route("GET", "/file", FakeReply::redirect(302, "file:///etc/passwd"));
  station.route("GET", "/broken", FakeReply::redirect(302, "http://[::1"));
  station.route("GET", "/binary", FakeReply::redirect(302, "/x\xff"));
  station.route("GET", "/no-location", FakeReply::text(302, "moved"));
  // Chains /a0 -> ... -> /a10 and /b0 -> ... -> /b11, each ending in a plain reply.
  for (const auto& [chain, length] : {std::pair{"a", 10}, std::pair{"b", 11}}) {
    // Page i points to page i + 1, so chain a has ten redirects, /a0 to /a9, and chain b has
    // eleven, /b0 to /b10.
    for (int i = 0; i < length; ++i) {
      station.route("GET", "/" + std::string(chain) + std::to_string(i),
                    FakeReply::redirect(302, "/" + std::string(chain) + std::to_string(i + 1)));
    }
    station.route("GET", "/" + std::string(chain) + std::to_string(length), FakeReply::json("{\"end\":true}"));
  }

  auto c = client();
  const std::string p = "error following redirect for url (" + station.url("");
  EXPECT_EQ(failure_of(c, get(station.url("/file"))), p + "/file): redirect location has an unsupported scheme");
  EXPECT_EQ(failure_of(c, get(station.url("/broken"))), p + "/broken): redirect location is not a valid URL");
  EXPECT_EQ(failure_of(c, get(station.url("/binary"))), p + "/binary): redirect location is not valid text");
  // A redirect status without a Location is the reply itself.
  EXPECT_EQ(failure_of(c, get(station.url("/no-location"))), "reply 302");
  // Ten hops are followed; the eleventh redirect is one too many.
  auto ten = c.send(get(station.url("/a0")));
  ASSERT_TRUE(ten) << ten.error();
  EXPECT_EQ(ten->body, "{\"end\":true}");
  // /b10 was fetched, as the tenth hop led to it, and its own redirect is the eleventh. The error
  // therefore names /b10, and /b11 must see no request.
  EXPECT_EQ(failure_of(c, get(station.url("/b0"))), p + "/b10): too many redirects");
  EXPECT_TRUE(station.requests_to("/b11").empty());
}

TEST(HttpClient, TransportFailuresNameTheirCause) {
  FakeStation station;
  using std::chrono::milliseconds;
  const std::string a2000(2000, 'a');
  station.route("GET", "/drop", FakeReply::json("{}").dropped(FakeReply::Drop::before_reply));
  station.route("GET", "/cut", FakeReply::json(a2000).dropped(FakeReply::Drop::mid_body));
  station.route("GET", "/huge", FakeReply::json(std::string(max_body_bytes + 1, 'a')));
  station.route("GET", "/limit", FakeReply::json(std::string(max_body_bytes, 'a')));
  const std::string refused = testing::refused_origin() + "/x";
  struct Case {
    std::string url;
    std::string error;
  };
  const auto at = [&](const std::string& u) { return " for url (" + u + "): "; };
  // The first words tell how far the exchange got. A refused connection or one closed before the
  // reply fails while sending; /cut breaks off inside its 2000-byte body, after the headers
  // arrived, and is a body error.
  const Case cases[] = {
      {refused, "error sending request" + at(refused) + "tcp connect error: connection refused"},
      {station.url("/drop"),
       "error sending request" + at(station.url("/drop")) + "connection closed before message completed"},
      {station.url("/cut"),
       "request or response body error" + at(station.url("/cut")) + "connection closed before message completed"},
  };
  auto c = client();
  for (const auto& k : cases)
    EXPECT_EQ(failure_of(c, get(k.url)), k.error) << k.url;
  // The cap, with time enough to move 16 MiB even under the sanitizers.
  auto roomy = client(std::chrono::milliseconds(60'000));
  EXPECT_EQ(failure_of(roomy, get(station.url("/huge"))),
            "request or response body error" + at(station.url("/huge")) + "response body too large");
  auto limit = roomy.send(get(station.url("/limit")));
  ASSERT_TRUE(limit) << limit.error();
  // The cap includes its last byte: exactly max_body_bytes passes, and one more, at /huge, is
  // refused.
  EXPECT_EQ(limit->body.size(), max_body_bytes);
}

std::string brotli_compressed(std::string_view text) {
  std::string out(BrotliEncoderMaxCompressedSize(text.size()), '\0');
  // Goes in as the room in out and comes back as the length written, which is why out starts at
  // the worst-case size and is cut down afterwards.
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                                    reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                                    reinterpret_cast<std::uint8_t*>(out.data())));
  out.resize(size);
  return out;
}

// A proxy in front of a station compresses what the station sends: the reply reads as the station wrote it, and the
// size limit counts the bytes it decodes to, so a small bomb is refused as too large.
TEST(HttpClient, DecodesCompressedRepliesWithinTheSizeLimit) {
  FakeStation station;
  const std::string json = R"({"success":true,"message":"","data":{"quota":42,"name":"站点"}})";
  const std::string bomb(max_body_bytes + 1, '0');
  struct Case {
    const char* encoding;
    std::string path;
    std::string body;
    std::string wire;
  };
  const Case cases[] = {
      {"gzip", "/gzip", json, zlib_compressed(json, true)}, {"deflate", "/deflate", json, zlib_compressed(json, false)},
      {"br", "/br", json, brotli_compressed(json)},         {"gzip", "/gzip-bomb", bomb, zlib_compressed(bomb, true)},
      {"br", "/br-bomb", bomb, brotli_compressed(bomb)},
  };
  for (const auto& k : cases)
    station.route("GET", k.path, FakeReply::json(k.wire).header("Content-Encoding", k.encoding));
  auto c = client(std::chrono::milliseconds(60'000));
  for (const auto& k : cases) {
    // Keeps the bombs honest: under 65536 bytes on the wire, they could not trip a limit that
    // counted received bytes, so the refusal below has to come from the decoded size.
    ASSERT_LT(k.wire.size(), 64u << 10) << k.path;
    auto reply = c.send(get(station.url(k.path)));
    if (k.body.size() > max_body_bytes) {
      ASSERT_FALSE(reply) << k.path;
      EXPECT_EQ(failure_text(reply.error()),
                "request or response body error for url (" + station.url(k.path) + "): response body too large");
      continue;
    }
    ASSERT_TRUE(reply) << k.path << ": " << reply.error();
    EXPECT_EQ(reply->text(), k.body) << k.path;
  }
}

// The deadline is told by the client's clock, here one that each station moves on as it takes its time.
// A station that then stalls can only be cut short by that deadline: a client that kept time another way
// would wait out the stall (shorter than the budget in real time) and get the reply.
TEST(HttpClient, OneDeadlineOnTheClientsClockCoversEveryHop) {
  using std::chrono::seconds;
  // Declared before the station and the client because both hold its address, so it is destroyed
  // after them.
  testing::FixedClock clock;
  FakeStation station;
  // Makes a handler that moves the clock on as the request arrives and then answers. The reply is
  // captured by value, as the handler runs long after this call has returned.
  const auto taking = [&clock](seconds spent, FakeReply reply) -> testing::FakeHandler {
    return [&clock, spent, reply](const testing::RecordedRequest&) {
      clock.advance(spent);
      return reply;
    };
  };
  const seconds stall(5);
  station.route("GET", "/in-time", taking(seconds(19), FakeReply::json("{}")));
  station.route("GET", "/slow-headers", taking(seconds(21), FakeReply::json("{}").delay_after_status_line(stall)));
  // The clock passes the deadline only after the headers are out, and a second later, when the client has read
  // them: moved on as the request arrives, it could pass before the headers reached the client.
  station.route("GET", "/slow-body", [&clock, stall](const testing::RecordedRequest&) {
    return FakeReply::json(std::string(2000, 'a')).delay_body(stall).when_body_pauses([&clock] {
      std::this_thread::sleep_for(seconds(1));
      clock.advance(seconds(21));
    });
  });
  // 12 s, then 9 s more: past the one budget of the request, within a budget of its own per hop.
  station.route("GET", "/hop", taking(seconds(12), FakeReply::redirect(302, "/late")));
  station.route("GET", "/late", taking(seconds(9), FakeReply::json("{}").delay_after_status_line(stall)));
  // 19 s fits the budget of 20 and 21 s doesn't. For /hop it is 12 + 9 = 21 s, and the error names
  // /late, the page under way when time ran out. A stall before the headers end is a sending
  // error, one inside the body a body error.
  const struct {
    const char* path;
    std::string outcome;
  } cases[] = {
      {"/in-time", "reply 200"},
      {"/slow-headers", "error sending request for url (" + station.url("/slow-headers") + "): operation timed out"},
      {"/slow-body", "request or response body error for url (" + station.url("/slow-body") + "): operation timed out"},
      {"/hop", "error sending request for url (" + station.url("/late") + "): operation timed out"},
  };
  HttpClientOptions options;
  options.total_timeout = seconds(20);
  options.clock = &clock;
  auto c = build_http_client(options);
  ASSERT_TRUE(c);
  // The clock is not set back between rows. It has moved on 61 s when /hop starts, and /hop still
  // gets through its first page, so a request's budget counts from its own start.
  for (const auto& k : cases)
    EXPECT_EQ(failure_of(*c, get(station.url(k.path))), k.outcome) << k.path;
}

TEST(HttpClient, VerifiesCertificatesAndTrustsOnlyTheGivenExtraRoot) {
  const auto certificates = testing::make_test_certificates();
  FakeStation station(certificates.server);
  station.route("GET", "/ok", FakeReply::json("{\"tls\":true}"));
  testing::TempDir dir;
  const auto ca_file = dir.path() / "ca.pem";
  // The temporary stream closes at the end of this statement, so the whole file is on disk before
  // the trusting client is built from it.
  std::ofstream(ca_file) << certificates.ca_pem;

  auto untrusting = client();
  const std::string failure = failure_of(untrusting, get(station.url("/ok")));
  // Compares the beginning alone, since the rest of the message is the TLS library's own wording.
  EXPECT_TRUE(failure.starts_with("error sending request for url (" + station.url("/ok") + "): tls error: "))
      << failure;
  // The handshake fails before any HTTP is written, so the station sees neither the address nor a
  // header.
  EXPECT_TRUE(station.requests().empty());

  HttpClientOptions options;
  options.extra_ca_file = ca_file.string();
  auto trusting = build_http_client(options);
  ASSERT_TRUE(trusting);
  auto reply = trusting->send(get(station.url("/ok")));
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(reply->body, "{\"tls\":true}");
}

TEST(HttpClient, CookieStoreLivesOnlyWhenAskedFor) {
  FakeStation station;
  station.route("GET", "/set", FakeReply::json("{}").set_cookie("jar=1; Path=/"));
  station.route("GET", "/check", FakeReply::json("{}"));
  for (const bool store : {false, true}) {
    // Makes at(0) below this round's request. The client is built anew as well, so no cookie
    // carries over from one setting to the other.
    station.clear_requests();
    HttpClientOptions options;
    options.cookie_store = store;
    auto built = build_http_client(options);
    ASSERT_TRUE(built);
    ASSERT_TRUE(built->send(get(station.url("/set"))));
    ASSERT_TRUE(built->send(get(station.url("/check"))));
    // With the store on, the cookie goes back as "jar=1", without its Path attribute. With it off
    // there must be no Cookie header at all, not an empty one.
    EXPECT_EQ(station.requests_to("/check").at(0).header("Cookie"),
              store ? std::optional<std::string>("jar=1") : std::nullopt);
  }
}

} // namespace
} // namespace quorvella::net
