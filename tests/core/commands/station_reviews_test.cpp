/*
 * Exercises saving a review of a station on this device: the order of the checks, the length
 * limits, the rule of one review per station, and the undoing of a failed save. The requests are
 * built by pasting values into JSON text, with blanks around the name and the kind so that
 * trimming is tested along the way.
 */
#include "command_fixture.h"

namespace quorvella::commands {
namespace {

// Values are inserted without escaping, so a backslash sequence in an argument is read as a JSON
// escape and a quotation mark would break the request.
std::string review_arg(std::string_view id, std::string_view url, int rating, std::string_view content) {
  return R"({"input":{"stationId":")" + std::string(id) + R"(","stationName":" N ","baseUrl":")" + std::string(url) +
         R"(","stationType":" newapi ","rating":)" + std::to_string(rating) + R"(,"content":")" + std::string(content) +
         R"("}})";
}

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += s;
  return out;
}

class Reviews : public CommandTest {
protected:
  void SetUp() override { register_state(); }
};

// The first case is wrong in every field and must be refused for its id alone. The accepted cases
// use different ids and addresses, since a repeat would be refused as a duplicate.
TEST_F(Reviews, ChecksRunInOrderAndCountCodePoints) {
  struct Case {
    std::string id, url;
    int rating;
    std::string content, expected; // the refusal, or "ok"
  };
  const std::string no_id = "缺少中转站 ID，无法保存本机评价记录。";
  // The id reaches the parser as a space and an escaped tab, and counts as blank once trimmed.
  // Ideographic spaces are trimmed too, so five characters with one at each end count as three.
  // 120 emoji are 480 bytes of UTF-8 and still pass, which shows that code points are counted.
  const Case cases[] = {
      {" \\t", "", 0, "", no_id},
      {"s1", "  ", 3, "好好好好", "缺少中转站地址，无法保存本机评价记录。"},
      {"s1", "a.example", 0, "好好好好", "评分必须在 1 到 5 星之间。"},
      {"s1", "a.example", 6, "好好好好", "评分必须在 1 到 5 星之间。"},
      {"s1", "a.example", -1, "好好好好", "评分必须在 1 到 5 星之间。"},
      {"s1", "a.example", 3, "　好好好　", "评价内容至少需要 4 个字符。"},
      {"s1", "a.example", 3, repeat("好", 121), "评价内容请控制在 120 个字符以内。"},
      {"s1", "a.example", 1, " " + repeat("好", 4) + " ", "ok"},
      {"s2", "b.example", 5, repeat("😀", 120), "ok"},
      {"s3", "c.example", 5, repeat("好", 120), "ok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    const std::string answer = call("save_station_review_record", review_arg(c.id, c.url, c.rating, c.content));
    // The prefix "refused: " is nine characters long, so what remains is the bare message.
    EXPECT_EQ(answer.starts_with("refused: ") ? answer.substr(9) : "ok", c.expected);
  }
  const AppData data = live();
  ASSERT_EQ(data.localStationReviews.size(), 3u);
  const auto& first = data.localStationReviews[0];
  EXPECT_EQ(first, (LocalStationReviewRecord{"s1", "N", "https://a.example", "newapi", 1, "好好好好", now}));
  EXPECT_EQ(stored(), data);
}

// A review is a repeat if either its trimmed id or the origin of its address is already taken.
// Paths and queries do not count, but the port does: 9090 is another origin than 8080, so that
// review is accepted and the total becomes two.
TEST_F(Reviews, OneReviewPerStationByIdOrByOrigin) {
  ASSERT_FALSE(call("save_station_review_record", review_arg("s1", "http://a.example:8080/x", 4, "很好用的站"))
                   .starts_with("refused"));
  shell.journal.clear();
  struct Case {
    std::string id, url;
    bool duplicate;
  };
  const Case cases[] = {
      {" s1 ", "z.example", true},
      {"s9", "http://a.example:8080/", true},
      {"s9", "http://a.example:8080/console/log?p=1", true},
      {"s9", "http://a.example:9090", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const std::string answer = call("save_station_review_record", review_arg(c.id, c.url, 4, "很好用的站"));
    if (c.duplicate)
      EXPECT_EQ(answer, "refused: 当前设备已经提交过该中转站评价，不能重复提交。");
    else
      EXPECT_FALSE(answer.starts_with("refused")) << answer;
  }
  EXPECT_EQ(live().localStationReviews.size(), 2u);
  // A deleted station can be reviewed again.
  ASSERT_FALSE(call("delete_station", R"({"id":"s1"})").starts_with("refused"));
  // The delete took the review of s1 with it, which frees both its id and its origin. The review
  // left under s9 has port 9090 and does not clash.
  EXPECT_FALSE(call("save_station_review_record", review_arg("s1", "http://a.example:8080", 2, "再来一次评价"))
                   .starts_with("refused"));
}

// A review that stayed in memory after the failed save would make the retry a duplicate, and the
// user could never submit it.
TEST_F(Reviews, AFailedSaveTakesTheReviewBackSoARetryIsNoDuplicate) {
  fail_saves();
  EXPECT_TRUE(
      call("save_station_review_record", review_arg("s1", "a.example", 4, "很好用的站")).starts_with("refused: "));
  EXPECT_TRUE(live().localStationReviews.empty());
  EXPECT_EQ(events(), std::vector<std::string>{});
  files.clear_faults();
  EXPECT_FALSE(
      call("save_station_review_record", review_arg("s1", "a.example", 4, "很好用的站")).starts_with("refused: "));
  EXPECT_EQ(stored().localStationReviews.size(), 1u);
  EXPECT_EQ(events(), std::vector<std::string>{"stations-changed null"});
}

} // namespace
} // namespace quorvella::commands
