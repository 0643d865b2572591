/*
 * Checks the two ways a document is brought into shape, plus the helpers that prune balance
 * history and remove a station's records. Loading repairs little: it fills empty kinds, clamps the
 * concurrency, puts names on one line, and bounds lists and messages. Importing goes further,
 * trimming and clamping the incoming values, giving out fresh ids and refusing the whole import
 * when one station is not acceptable. Both take the time from the fixture's fixed clock, which
 * makes cutoffs and filled-in timestamps exact. The prune and remove helpers are also called
 * directly, on lists they change in place.
 */
#include "core/store/normalize.h"
#include "support/fixed_clock.h"
#include "support/store_document.h"

#include <gtest/gtest.h>
#include <random>
#include <regex>

namespace quorvella::store {
namespace {

constexpr std::int64_t kNow = 1'765'000'000;

// The balance mostly serves as a label: tests give points distinct balances to see which ones
// survived and in what order.
BalanceHistoryPoint point(std::string station, std::int64_t at, double balance = 1) {
  BalanceHistoryPoint p;
  p.stationId = std::move(station);
  p.currency = "USD";
  p.balance = balance;
  p.fetchedAt = at;
  return p;
}

class NormalizeTest : public ::testing::Test {
protected:
  testing::FixedClock clock = testing::FixedClock::at_unix_secs(kNow);
};

TEST_F(NormalizeTest, FillsEmptyKindAndSignInModeOnly) {
  struct Case {
    std::string type, mode, username;
    std::string want_type, want_mode;
  };
  // An empty mode is chosen by the username: " u " has something besides blanks and gives login,
  // three blanks give manual. A mode that is not empty stays even when it is unknown, as
  // "whatever" does.
  const Case cases[] = {
      {"", "manual", "", "newapi", "manual"},
      {" ", "manual", "", " ", "manual"}, // blank but not empty stays
      {"sub2api", "", " u ", "sub2api", "login"},
      {"sub2api", "", "   ", "sub2api", "manual"},
      {"deepseek", "whatever", "", "deepseek", "whatever"},
  };
  for (const auto& c : cases) {
    AppData doc = default_app_data();
    Station s = testing::sample_station("a");
    s.stationType = json::Named<StationType>(c.type);
    s.authMode = json::Named<AuthMode>(c.mode);
    s.loginUsername = c.username;
    doc.stations.push_back(s);
    const auto out = normalize_app_data(doc, clock);
    EXPECT_EQ(out.stations[0].stationType.text(), c.want_type) << c.type << "/" << c.mode;
    EXPECT_EQ(out.stations[0].authMode.text(), c.want_mode) << c.type << "/" << c.mode;
    EXPECT_EQ(out.stations[0].cookie, s.cookie);
  }
}

TEST_F(NormalizeTest, ClampsConcurrencyAndNothingElse) {
  // The range is 1 to 10. The largest unsigned value must come out as 10, which a detour through a
  // signed type would turn into -1 and then 1.
  for (auto [given, want] : {std::pair<std::uint64_t, std::uint64_t>{0, 1}, {7, 7}, {10, 10}, {11, 10}, {~0ull, 10}}) {
    AppData doc = default_app_data();
    doc.settings.refreshConcurrency = given;
    doc.settings.opacity = 0.1; // the loader leaves this alone; only an import clamps it
    const auto out = normalize_app_data(doc, clock);
    EXPECT_EQ(out.settings.refreshConcurrency, want) << given;
    EXPECT_EQ(out.settings.opacity, 0.1);
  }
}

TEST_F(NormalizeTest, TidiesReadReminderMarks) {
  AppData doc = default_app_data();
  // Blank marks are dropped before neighbours are compared, so the first two "A" collapse into one
  // although " " stood between them. The "A" after "B" stays, since only adjacent repeats go, and
  // " C " keeps its blanks.
  doc.readForceReminderUpdatedAts = {"A", " ", "A", "B", "A", "", " C ", " C "};
  EXPECT_EQ(normalize_app_data(doc, clock).readForceReminderUpdatedAts,
            (std::vector<std::string>{"A", "B", "A", " C "}));

  doc.readForceReminderUpdatedAts.clear();
  // The marks differ from each other, so only the limit of 100 acts: of 0 to 149 the first fifty
  // go and 50 to 149 remain.
  for (int i = 0; i < 150; ++i)
    doc.readForceReminderUpdatedAts.push_back("2025-01-01T00:00:" + std::to_string(i));
  const auto out = normalize_app_data(doc, clock).readForceReminderUpdatedAts;
  ASSERT_EQ(out.size(), 100u);
  EXPECT_EQ(out.front(), "2025-01-01T00:00:50");
  EXPECT_EQ(out.back(), "2025-01-01T00:00:149");
}

TEST_F(NormalizeTest, PrunesHistoryWithTheSevenDayCutoff) {
  AppData doc = default_app_data();
  // Seven days are 604,800 seconds. The point exactly that old stays and the one a second older
  // goes.
  doc.balanceHistory = {point("a", kNow - 604'801), point("a", kNow - 604'800), point("b", kNow)};
  const auto out = normalize_app_data(doc, clock).balanceHistory;
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].fetchedAt, kNow - 604'800);
  EXPECT_EQ(out[1].stationId, "b");
}

// A message the program made (its sentence with the station's words isolated in it) loads byte for byte; a longer
// one was stored before outside words were bounded and loads as its first 209 and last 50 code points on one line.
TEST_F(NormalizeTest, CutsSnapshotMessagesLongerThanTheProgramMakes) {
  const std::string made = "登录被站点拒绝：\u2068用户名或密码错误\u2069。请检查账号密码，或改用手动凭证";
  // The bound counts code points and not bytes: this text is 262 bytes long in UTF-8 and still
  // loads unchanged.
  const std::string at_bound = std::string(259, 'a') + "拒"; // 260 code points
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    std::optional<std::string> loaded;
  };
  // The row one over the bound has 261 code points: it keeps 209 letters, the ellipsis, then 48
  // letters and the last two characters, 260 in all. In the sixteen-megabyte row the four
  // characters before the run leave room for 205 x in the head, and the three after it leave 47 in
  // the tail; each line break becomes a space. The override character U+202E is dropped even from
  // a short message.
  const Case cases[] = {
      {"absent", std::nullopt, std::nullopt},
      {"made by the program", made, made},
      {"an older build's override", "站点拒绝了请求：冻结\u202e 12.34", "站点拒绝了请求：冻结 12.34"},
      {"at the bound", at_bound, at_bound},
      {"one code point over", at_bound + "b", std::string(209, 'a') + "…" + std::string(48, 'a') + "拒b"},
      {"sixteen megabytes over lines", "原因：\n" + std::string(16u << 20, 'x') + "\n结束",
       "原因： " + std::string(205, 'x') + "…" + std::string(47, 'x') + " 结束"},
  };
  AppData doc = default_app_data();
  for (const auto& c : cases) {
    BalanceSnapshot failed;
    failed.stationId = c.name;
    failed.status = SnapshotStatus::failed;
    failed.errorMessage = c.stored;
    doc.snapshots.push_back(std::move(failed));
  }
  const auto out = normalize_app_data(std::move(doc), clock);
  ASSERT_EQ(out.snapshots.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(out.snapshots[i].stationId, cases[i].name);
    EXPECT_EQ(out.snapshots[i].errorMessage, cases[i].loaded) << cases[i].name;
  }
}

// Station a has the balances 0 to 4 and then 99, station b has 10 to 14. With a limit of 3, a
// keeps 3, 4 and 99 and b keeps 12, 13 and 14, still interleaved as they were. Position in the
// list decides which points are last, not their time, so the point at time 50 outlives newer ones.
TEST(PruneBalanceHistory, KeepsTheLastPointsOfEachStationInListOrder) {
  std::vector<BalanceHistoryPoint> history;
  for (int i = 0; i < 5; ++i) {
    history.push_back(point("a", 100 + i, i));
    history.push_back(point("b", 100 + i, 10 + i));
  }
  history.push_back(point("a", 50, 99)); // newest by position, oldest by time, still above the cutoff
  prune_balance_history(history, 50, 3);
  std::vector<std::pair<std::string, double>> kept;
  for (const auto& p : history)
    kept.emplace_back(p.stationId, p.balance);
  EXPECT_EQ(kept, (std::vector<std::pair<std::string, double>>{
                      {"b", 12}, {"a", 3}, {"b", 13}, {"a", 4}, {"b", 14}, {"a", 99}}));

  // The cutoff itself stays, one second earlier goes.
  history = {point("a", 49), point("a", 50)};
  // The limit is far above two points, so only the cutoff can remove one here.
  prune_balance_history(history, 50, 3000);
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].fetchedAt, 50);
}

TEST(PruneBalanceHistory, FullStationsDoNotDisplaceEachOther) {
  auto doc = testing::store_sized_document(2, 3000, 1000000);
  // Its time is 1, just above the cutoff of 0, and it stands last in the list. It therefore stays
  // although it is the oldest, and the station's first point makes room for it: 6,001 points
  // become 6,000.
  doc.balanceHistory.push_back(point(doc.stations[0].id, 1000000 - 999999)); // the 3,001st of station 0
  prune_balance_history(doc.balanceHistory, 0, 3000);
  EXPECT_EQ(doc.balanceHistory.size(), 6000u);
  EXPECT_EQ(doc.balanceHistory.back().fetchedAt, 1);
  // Station 0 lost its first point in list order.
  EXPECT_EQ(doc.balanceHistory.front().stationId, doc.stations[0].id);
  // That is 820,060, the time of the point that followed the removed one.
  EXPECT_EQ(doc.balanceHistory.front().fetchedAt, 1000000 - 2999 * 60);
}

// After a merge only the merged station can be over its limit: pruning just that one gives what the whole prune
// gives, for histories of every shape a pruned one can have.
TEST(PruneBalanceHistory, PruningTheMergedStationMatchesTheWholePrune) {
  // The fixed seed gives the same rounds on every run, so the round number in a failure message is
  // enough to find the case again.
  std::mt19937 rng(11);
  const std::vector<std::string> ids = {"a", "b", "c"};
  for (int round = 0; round < 500; ++round) {
    // Small ranges make the rules collide often: limits of 1 to 4 and cutoffs of 0 to 19 meet at
    // most 11 points with times of 0 to 29.
    const std::size_t limit = 1 + rng() % 4;
    const std::int64_t cutoff = rng() % 20;
    std::vector<BalanceHistoryPoint> history;
    for (std::size_t n = rng() % 12; n > 0; --n)
      history.push_back(point(ids[rng() % ids.size()], rng() % 30, static_cast<double>(history.size())));
    // The narrow prune relies on this: every station must already be within the limit before new
    // points are added, because it applies the limit to the merged station alone.
    prune_balance_history(history, cutoff, limit);
    const std::string& merged = ids[rng() % ids.size()];
    // The one or two added points carry the balances 101 and 102, while the earlier ones carry
    // their index of at most 10, so a mix-up shows in the comparison.
    for (std::size_t n = 1 + rng() % 2; n > 0; --n)
      history.push_back(point(merged, rng() % 30, 100.0 + static_cast<double>(n)));
    // A later merge may also see a later cutoff.
    const std::int64_t later = cutoff + static_cast<std::int64_t>(rng() % 5);
    // Both functions change their list in place, so each needs its own copy of the unpruned
    // history. With a later cutoff, points of the other stations can expire too, and the narrow
    // prune has to drop those as well to match.
    auto whole = history;
    prune_balance_history(whole, later, limit);
    prune_after_points_of(history, later, limit, merged);
    // Stops the test on a mismatch, because the loop below indexes both lists by the length of
    // one.
    ASSERT_EQ(history.size(), whole.size()) << "round " << round;
    for (std::size_t i = 0; i < whole.size(); ++i) {
      EXPECT_EQ(history[i].stationId, whole[i].stationId) << "round " << round << " point " << i;
      EXPECT_EQ(history[i].fetchedAt, whole[i].fetchedAt) << "round " << round << " point " << i;
      EXPECT_EQ(history[i].balance, whole[i].balance) << "round " << round << " point " << i;
    }
  }
}

// Takes the default settings, so that a test sees only the effect of the stations or fields it
// sets itself.
AppDataImport import_of(std::vector<Station> stations) {
  AppDataImport in;
  in.settings = default_app_data().settings;
  in.stations = std::move(stations);
  return in;
}

TEST_F(NormalizeTest, ImportClampsSettings) {
  struct Case {
    std::uint64_t interval, concurrency, hours;
    double opacity;
    std::string default_time;
    std::uint64_t want_interval, want_concurrency, want_hours;
    double want_opacity;
    std::string want_default_time;
  };
  // Every ordered comparison with NaN is false, so a plain clamp would hand it through unchanged;
  // it has to end at the lower bound.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The interval has a floor of 15 and the hours a floor of 1, both without a ceiling: 25 hours
  // and the largest unsigned value stay. Concurrency is held to 1 to 10 and opacity to 0.58 to
  // 1.0. A blank default time becomes "hour", but " day " is kept with its blanks.
  const Case cases[] = {
      {10, 0, 0, 0.3, "  ", 15, 1, 1, 0.58, "hour"},
      {15, 11, 25, 1.5, " day ", 15, 10, 25, 1.0, " day "},
      {3600, 5, 1, 0.7, "", 3600, 5, 1, 0.7, "hour"},
      {~0ull, ~0ull, ~0ull, nan, "hour", ~0ull, 10, ~0ull, 0.58, "hour"},
  };
  for (const auto& c : cases) {
    auto in = import_of({});
    in.settings.globalRefreshIntervalSec = c.interval;
    in.settings.refreshConcurrency = c.concurrency;
    in.settings.statsRangeHours = c.hours;
    in.settings.opacity = c.opacity;
    in.settings.defaultTime = c.default_time;
    in.settings.widgetAutoHideEnabled = true;
    auto out = import_app_data_impl(in, clock);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->settings.globalRefreshIntervalSec, c.want_interval);
    EXPECT_EQ(out->settings.refreshConcurrency, c.want_concurrency);
    EXPECT_EQ(out->settings.statsRangeHours, c.want_hours);
    EXPECT_EQ(out->settings.opacity, c.want_opacity);
    EXPECT_EQ(out->settings.defaultTime, c.want_default_time);
    EXPECT_TRUE(out->settings.widgetAutoHideEnabled);
  }
}

// A name is shown on one line everywhere: its breaks become spaces on load and on import, where it is trimmed too.
TEST_F(NormalizeTest, ANameWithLineBreaksLoadsAndImportsAsOneLine) {
  // Each break character becomes one space and runs are not merged: "\r\n" gives two spaces on
  // load, and 120 newlines give 120. U+2028, the tab and U+0085 count as breaks too. Import then
  // trims the ends but leaves the inner spaces.
  const struct {
    std::string given, loaded, imported;
  } cases[] = {
      {"银行" + std::string(120, '\n'), "银行" + std::string(120, ' '), "银行"},
      {"\r\n中\u2028转\t站\u0085", "  中 转 站 ", "中 转 站"},
      {" 名字 ", " 名字 ", "名字"},
  };
  for (const auto& c : cases) {
    Station s = testing::sample_station("a");
    s.name = c.given;
    AppData doc = default_app_data();
    doc.stations.push_back(s);
    EXPECT_EQ(normalize_app_data(doc, clock).stations.at(0).name, c.loaded);
    auto imported = import_app_data_impl(import_of({s}), clock);
    ASSERT_TRUE(imported) << imported.error();
    EXPECT_EQ(imported->stations.at(0).name, c.imported);
  }
}

TEST_F(NormalizeTest, ImportCleansEachStation) {
  // The shape of a random (version 4) UUID: the third group starts with 4 and the fourth with 8,
  // 9, a or b. A given id such as "x" cannot match it by accident.
  const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  Station s = testing::sample_station(" keep ");
  s.name = "  名字 ";
  // With no scheme given, https is put in front, and the path is cut off so that only the origin
  // remains.
  s.baseUrl = " relay.example.com/console/topup ";
  s.stationType = json::Named<StationType>(" sub2api ");
  s.cookie = "Bearer tok";
  s.newApiUser = " 7 ";
  s.authMode = json::Named<AuthMode>(" manual ");
  s.loginUsername = " u ";
  s.loginPassword = " p ";
  s.refreshIntervalSec = 0;
  // Neither infinity nor NaN is usable as a threshold; both are imported as 0.
  s.lowBalanceThreshold = std::numeric_limits<double>::infinity();
  s.changeThreshold = std::numeric_limits<double>::quiet_NaN();
  // A creation time that is not positive is replaced by the current time, while a positive one
  // such as the 5 in the table below is kept. The update time becomes the current time even though
  // 5 is given here.
  s.createdAt = 0;
  s.updatedAt = 5;
  s.enabled = false;

  auto out = import_app_data_impl(import_of({s}), clock);
  ASSERT_TRUE(out) << out.error();
  const auto& got = out->stations.at(0);
  EXPECT_EQ(got.id, " keep ");
  EXPECT_EQ(got.name, "名字");
  EXPECT_EQ(got.baseUrl, "https://relay.example.com");
  EXPECT_EQ(got.stationType.text(), "sub2api");
  EXPECT_EQ(got.cookie, "Bearer tok"); // a Sub2API cookie goes through the cookie cleaner
  EXPECT_EQ(got.newApiUser, "7");
  EXPECT_EQ(got.authMode.text(), "manual");
  EXPECT_EQ(got.loginUsername, "u");
  EXPECT_EQ(got.loginPassword, "p");
  EXPECT_EQ(got.refreshIntervalSec, 15u);
  EXPECT_EQ(got.lowBalanceThreshold, 0.0);
  EXPECT_EQ(got.changeThreshold, 0.0);
  EXPECT_EQ(got.createdAt, kNow);
  EXPECT_EQ(got.updatedAt, kNow);
  EXPECT_FALSE(got.enabled);

  struct Case {
    std::string id, mode, type, cookie;
    std::int64_t created;
    std::string want_mode, want_cookie;
    std::int64_t want_created;
    bool fresh_id;
  };
  // "MANUAL" is not recognised, as modes are matched with their case, so the mode is chosen as if
  // it were empty; loading would have kept the text. The blank id gets a fresh one. Cookie
  // cleaning depends on the type: deepseek loses the blanks, the quotes and the Bearer word,
  // newapi keeps only the session pair of a pasted header.
  const Case cases[] = {
      {"x", "MANUAL", "", "Bearer tok", 5, "login", "Bearer tok", 5, false},
      {"  ", "", "deepseek", " 'Bearer tok' ", -1, "login", "tok", kNow, true},
      {"y", "login", "newapi", "Cookie: session=abc; lang=zh", 7, "login", "session=abc", 7, false},
  };
  for (const auto& c : cases) {
    Station t = testing::sample_station(c.id);
    t.authMode = json::Named<AuthMode>(c.mode);
    t.stationType = json::Named<StationType>(c.type);
    t.cookie = c.cookie;
    t.createdAt = c.created;
    auto r = import_app_data_impl(import_of({t}), clock);
    ASSERT_TRUE(r) << r.error();
    const auto& st = r->stations.at(0);
    EXPECT_EQ(st.authMode.text(), c.want_mode) << c.id;
    EXPECT_EQ(st.cookie, c.want_cookie) << c.id;
    EXPECT_EQ(st.createdAt, c.want_created) << c.id;
    // Compared in both directions: a blank id must have become a UUID, and a given one must not
    // have been replaced.
    EXPECT_EQ(std::regex_match(st.id, uuid), c.fresh_id) << st.id;
  }
}

TEST_F(NormalizeTest, ImportGivesRepeatedIdsFreshOnes) {
  // The first station with an id keeps it and later ones are given new ones, so records that refer
  // to "a" still find one station.
  auto out = import_app_data_impl(import_of({testing::sample_station("a"), testing::sample_station("a"),
                                             testing::sample_station(" a"), testing::sample_station("a")}),
                                  clock);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->stations.size(), 4u);
  EXPECT_EQ(out->stations[0].id, "a");
  EXPECT_EQ(out->stations[2].id, " a"); // ids compare byte for byte
  EXPECT_EQ(out->stations[1].id.size(), 36u);
  EXPECT_EQ(out->stations[3].id.size(), 36u);
  EXPECT_NE(out->stations[1].id, out->stations[3].id);
}

TEST_F(NormalizeTest, RefusedStationFailsTheWholeImport) {
  struct Case {
    std::string type, base_url, error;
  };
  // The type is matched with its case, so "DeepSeek" is refused although "deepseek" imports. The
  // address must not be blank, use a scheme other than http or https, or carry a user name and
  // password.
  const Case cases[] = {
      {"DeepSeek", "https://a.example.com", "站点类型不支持（仅支持 NewAPI / Sub2API / DeepSeek）"},
      {"newapi", "  ", "请输入站点地址"},
      {"newapi", "ftp://a.example.com", "仅支持 http 或 https 链接"},
      {"newapi", "https://user:pw@a.example.com", "链接中不允许包含账号或密码"},
  };
  for (const auto& c : cases) {
    Station bad = testing::sample_station("3");
    bad.stationType = json::Named<StationType>(c.type);
    bad.baseUrl = c.base_url;
    // The third station fails: no document at all, not the first two.
    auto out =
        import_app_data_impl(import_of({testing::sample_station("1"), testing::sample_station("2"), bad}), clock);
    ASSERT_FALSE(out) << c.base_url;
    EXPECT_EQ(out.error(), c.error);
  }
}

TEST_F(NormalizeTest, ImportCleansReviewsAndStartsEverythingElseEmpty) {
  auto in = import_of({testing::sample_station("a")});
  auto review = [](std::string id, std::string url, std::string content, std::int32_t rating, std::int64_t at) {
    LocalStationReviewRecord r;
    r.stationId = std::move(id);
    r.stationName = " 名 ";
    r.baseUrl = std::move(url);
    r.stationType = " other ";
    r.rating = rating;
    r.content = std::move(content);
    r.submittedAt = at;
    return r;
  };
  // Five reviews go in and two come out: c has blank content, d a blank address and the last a
  // blank station id. Unlike a refused station, an unusable review is left out without failing the
  // import. The ratings 0 and 9 are pulled to 1 and 5, and a submission time of 0 becomes the
  // current time.
  in.localStationReviews = {review(" a ", "relay.example.com/path/", " 好用 ", 0, 0),
                            review("b", "https://b.example.com:8443/x", "ok", 9, 5),
                            review("c", "https://c.example.com", "  ", 3, 5), review("d", "  ", "fine", 3, 5),
                            review(" ", "https://e.example.com", "fine", 3, 5)};
  auto out = import_app_data_impl(in, clock);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->localStationReviews.size(), 2u);
  const auto& first = out->localStationReviews[0];
  EXPECT_EQ(first.stationId, "a");
  EXPECT_EQ(first.stationName, "名");
  EXPECT_EQ(first.baseUrl, "https://relay.example.com");
  EXPECT_EQ(first.stationType, "other");
  EXPECT_EQ(first.content, "好用");
  EXPECT_EQ(first.rating, 1);
  EXPECT_EQ(first.submittedAt, kNow);
  // The path goes but the port stays, since it is part of the origin.
  EXPECT_EQ(out->localStationReviews[1].baseUrl, "https://b.example.com:8443");
  EXPECT_EQ(out->localStationReviews[1].rating, 5);
  EXPECT_EQ(out->localStationReviews[1].submittedAt, 5);

  EXPECT_TRUE(out->snapshots.empty());
  EXPECT_TRUE(out->balanceHistory.empty());
  EXPECT_TRUE(out->readForceReminderUpdatedAts.empty());
  EXPECT_FALSE(out->securityNoticeAcknowledged);
}

// Every exact match goes; an id with a blank in front is another station.
template <class T>
void expect_exact_matches_removed(void (*remove)(std::vector<T>&, std::string_view), std::string T::*id) {
  // The function and the id member are passed in, so one body checks all four record types.
  // Matches stand first and in the middle, which shows that removal does not stop at the first one
  // and that the rest keep their order.
  std::vector<T> list(4);
  list[0].*id = "x";
  list[1].*id = " x";
  list[2].*id = "x";
  list[3].*id = "y";
  remove(list, "x");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].*id, " x");
  EXPECT_EQ(list[1].*id, "y");
  // An id that is not in the list changes nothing.
  remove(list, "none");
  EXPECT_EQ(list.size(), 2u);
}

TEST(RemoveStation, RemovesEveryExactMatchAndKeepsOrder) {
  expect_exact_matches_removed<Station>(remove_station_record, &Station::id);
  expect_exact_matches_removed<BalanceSnapshot>(remove_station_snapshot, &BalanceSnapshot::stationId);
  expect_exact_matches_removed<BalanceHistoryPoint>(remove_station_history, &BalanceHistoryPoint::stationId);
  expect_exact_matches_removed<LocalStationReviewRecord>(remove_station_reviews, &LocalStationReviewRecord::stationId);
}

} // namespace
} // namespace quorvella::store
