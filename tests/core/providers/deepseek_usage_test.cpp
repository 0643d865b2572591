/*
 * Checks how DeepSeek usage replies become totals for the month, totals for today and figures for
 * each model. The helpers usage, model and reply build the JSON from the inside out, and parse
 * turns it into the value that summarize_deepseek_amount and summarize_deepseek_cost read. Both
 * take the month from "total" and today from the "days" entry dated with the clock's day in UTC+8.
 * They treat kinds differently: amounts count only known type names, while costs add up everything
 * but REQUEST.
 */
#include "core/providers/deepseek_usage.h"
#include "support//fixed_clock.h"
#include "support/failure_text.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace quorvella::providers {
namespace {

// 2024-03-07T15:59:59Z: still 2024-03-07 in UTC+8; one second later it is 2024-03-08 there.
constexpr std::int64_t kLastSecondOf7th = 1709827199;

json::Value parse(const std::string& text) {
  auto v = json::parse_value(text);
  EXPECT_TRUE(v) << text;
  return v ? std::move(*v) : json::Value();
}

// amount goes in as raw JSON, so a text must bring its own quotes. That lets a test pass the bare
// number 12.5 as well as the text "12.5".
std::string usage(const std::string& type, const std::string& amount) {
  return R"({"type":")" + type + R"(","amount":)" + amount + "}";
}

// One model entry of "total".
std::string model(const std::string& name, const std::string& usages) {
  return R"({"model":")" + name + R"(","usage":[)" + usages + "]}";
}

// The brackets round total are added here, whereas days must bring its own. An empty total gives
// an empty list, which still yields a summary, so tests of today's figures can leave it out.
std::string reply(const std::string& total, const std::string& days = "[]") {
  return R"({"data":{"biz_data":{"total":[)" + total + R"(],"days":)" + days + "}}}";
}

TEST(DeepSeekUsage, FindsTheUsageObjectOrGivesNoSummary) {
  const std::string total = R"("total":[{"model":"m","usage":[{"type":"REQUEST","amount":"3"}]}])";
  struct Case {
    const char* name;
    std::string text;
    bool summary;
    double requests;
  };
  // An empty list and no list are different results: "total":[] gives a summary full of zeros,
  // while a missing total or {} gives none.
  const Case cases[] = {
      {"biz_data", R"({"data":{"biz_data":{)" + total + "}}}", true, 3},
      {"bizData alone", R"({"data":{"bizData":{)" + total + "}}}", true, 3},
      {"biz_data null wins over bizData", R"({"data":{"biz_data":null,"bizData":{)" + total + "}}}", false, 0},
      {"array: first element only", R"({"data":{"biz_data":[{)" + total + R"(},{"total":[]}]}})", true, 3},
      {"empty array", R"({"data":{"biz_data":[]}})", false, 0},
      {"total is an object", R"({"data":{"biz_data":{"total":{}}}})", false, 0},
      {"total missing", R"({"data":{"biz_data":{"days":[]}}})", false, 0},
      {"empty total", R"({"data":{"biz_data":{"total":[]}}})", true, 0},
      {"no data", R"({"biz_data":{)" + total + "}}", false, 0},
      {"data not an object", R"({"data":[1]})", false, 0},
      {"root not an object", "[]", false, 0},
  };
  const auto clock = testing::FixedClock::at_unix_secs(kLastSecondOf7th);
  for (const auto& c : cases) {
    const auto value = parse(c.text);
    const auto amount = summarize_deepseek_amount(value, clock);
    const auto cost = summarize_deepseek_cost(value, clock);
    ASSERT_EQ(amount.has_value(), c.summary) << c.name;
    ASSERT_EQ(cost.has_value(), c.summary) << c.name;
    // Only the amount summary has a request count to compare; for the cost it is enough that it
    // agrees on whether there is a summary.
    if (c.summary) {
      EXPECT_EQ(amount->month_counts.request_count, c.requests) << c.name;
    }
  }
}

// An amount that can't be read as a finite decimal text counts as 0 and doesn't spoil the summary.
// A JSON number is among these, so 12.5 without quotes adds nothing. The sign is kept, so "-2"
// lowers a total.
TEST(DeepSeekUsage, ReadsAmountsOnlyFromStrictDecimalTexts) {
  struct Case {
    const char* name;
    std::string amount;
    double tokens;
  };
  const Case cases[] = {
      {"text", R"("12.5")", 12.5},    {"blanks around", R"("  12.5\t")", 12.5},
      {"exponent", R"("1e3")", 1000}, {"leading point", R"(".5")", 0.5},
      {"JSON number", "12.5", 0},     {"letters", R"("abc")", 0},
      {"empty", R"("")", 0},          {"decimal comma", R"("1,5")", 0},
      {"infinity", R"("inf")", 0},    {"not a number", R"("NaN")", 0},
      {"overflow", R"("1e999")", 0},  {"negative", R"("-2")", -2},
  };
  const auto clock = testing::FixedClock::at_unix_secs(kLastSecondOf7th);
  for (const auto& c : cases) {
    const auto summary = summarize_deepseek_amount(parse(reply(model("m", usage("PROMPT_TOKEN", c.amount)))), clock);
    ASSERT_TRUE(summary) << c.name;
    EXPECT_EQ(summary->month_counts.prompt_tokens, c.tokens) << c.name;
  }
}

TEST(DeepSeekUsage, AmountSummaryCountsMonthAndTodayByKind) {
  // Response tokens come to 8 + 16 = 24 and requests to 3 + 1 = 4, each with a part from an entry
  // without a usable name. The two amounts of 100 belong to a lower-case "request" and to a usage
  // without a type, so counting either would show clearly.
  const std::string total =
      model("chat", usage("PROMPT_TOKEN", R"("1")") + "," + usage("PROMPT_CACHE_HIT_TOKEN", R"("2")") + "," +
                        usage("PROMPT_CACHE_MISS_TOKEN", R"("4")") + "," + usage("RESPONSE_TOKEN", R"("8")") + "," +
                        usage("REQUEST", R"("3")") + "," + usage("request", R"("100")") + R"(,{"amount":"100"})") +
      R"(,{"usage":[{"type":"RESPONSE_TOKEN","amount":"16"}]},{"model":"","usage":[{"type":"REQUEST","amount":"1"}]})";
  // The 50 requests of the 6th and the 70 in the second entry for the 7th must stay out, which
  // leaves 2 for today. The element without "usage" is skipped and doesn't spoil its day.
  const std::string days = R"([{"date":"2024-03-06","data":[{"usage":[{"type":"REQUEST","amount":"50"}]}]},
      {"date":"2024-03-07","data":[{"model":"x","usage":[{"type":"PROMPT_TOKEN","amount":"5"},
      {"type":"RESPONSE_TOKEN","amount":"6"}]},{"usage":[{"type":"REQUEST","amount":"2"}]},{"no_usage":1}]},
      {"date":"2024-03-07","data":[{"usage":[{"type":"REQUEST","amount":"70"}]}]}])";
  const auto clock = testing::FixedClock::at_unix_secs(kLastSecondOf7th);
  const auto summary = summarize_deepseek_amount(parse(reply(total, days)), clock);
  ASSERT_TRUE(summary);

  // Nameless entries count in the month but give no row; unknown kinds count nowhere.
  EXPECT_EQ(summary->month_counts.prompt_tokens, 1);
  EXPECT_EQ(summary->month_counts.cache_hit_tokens, 2);
  EXPECT_EQ(summary->month_counts.cache_miss_tokens, 4);
  EXPECT_EQ(summary->month_counts.response_tokens, 24);
  EXPECT_EQ(summary->month_counts.request_count, 4);
  ASSERT_EQ(summary->model_rows.size(), 1u);
  const auto& row = summary->model_rows[0];
  EXPECT_EQ(row.modelName, "chat");
  // The four token kinds together, 1 + 2 + 4 + 8 = 15. The 3 requests aren't tokens and appear
  // only in count.
  EXPECT_EQ(row.tokenUsed, 15);
  EXPECT_EQ(row.quota, 15);
  EXPECT_EQ(row.count, 3);
  EXPECT_EQ(row.quotaUsd, 0);
  EXPECT_EQ(row.ratio, 0);
  EXPECT_EQ(row.lastUsedAt, 0);

  // Only the first entry dated today counts.
  EXPECT_EQ(summary->today_counts.prompt_tokens, 5);
  EXPECT_EQ(summary->today_counts.response_tokens, 6);
  EXPECT_EQ(summary->today_counts.request_count, 2);
}

TEST(DeepSeekUsage, TodayIsTheDayInUtcPlusEight) {
  // Each entry has its own power of two, so the count tells which one was taken: 4 can only be
  // April 1st. The last date is a number instead of a text and must not match. That is why
  // 1711900799, still March 31st in UTC+8, gives 0.
  const std::string days = R"([{"date":"2024-03-07","data":[{"usage":[{"type":"REQUEST","amount":"1"}]}]},
      {"date":"2024-03-08","data":[{"usage":[{"type":"REQUEST","amount":"2"}]}]},
      {"date":"2024-04-01","data":[{"usage":[{"type":"REQUEST","amount":"4"}]}]},
      {"date":"2025-01-01","data":[{"usage":[{"type":"REQUEST","amount":"8"}]}]},
      {"date":20240331,"data":[{"usage":[{"type":"REQUEST","amount":"16"}]}]}])";
  struct Case {
    const char* name;
    std::int64_t now;
    double requests;
  };
  const Case cases[] = {
      {"15:59:59 UTC is still the 7th", kLastSecondOf7th, 1},
      {"16:00:00 UTC is already the 8th", kLastSecondOf7th + 1, 2},
      {"16:00 UTC on March 31st is April 1st", 1711900800, 4},
      {"16:00 UTC on December 31st is the new year", 1735660800, 8},
      {"no entry for the day", 1711900799, 0},
  };
  for (const auto& c : cases) {
    const auto clock = testing::FixedClock::at_unix_secs(c.now);
    const auto value = parse(reply("", days));
    const auto amount = summarize_deepseek_amount(value, clock);
    ASSERT_TRUE(amount) << c.name;
    EXPECT_EQ(amount->today_counts.request_count, c.requests) << c.name;
  }
}

// The first entry with today's date decides, even if it has no data. The search doesn't go on to
// the 9 in the second entry, and the result is a summary with zeros, not a missing one.
TEST(DeepSeekUsage, TodayEntryWithoutDataGivesZeroEvenWhenALaterOneHasData) {
  const std::string days = R"([{"date":"2024-03-07"},
      {"date":"2024-03-07","data":[{"usage":[{"type":"RESPONSE_TOKEN","amount":"9"}]}]}])";
  const auto clock = testing::FixedClock::at_unix_secs(kLastSecondOf7th);
  const auto amount = summarize_deepseek_amount(parse(reply("", days)), clock);
  const auto cost = summarize_deepseek_cost(parse(reply("", days)), clock);
  ASSERT_TRUE(amount && cost);
  EXPECT_EQ(amount->today_counts.response_tokens, 0);
  EXPECT_EQ(cost->today_cost, 0);
}

// Entries of the same name aren't merged, so "a" keeps one row with 700 and one with 300. "b" and
// "c" tie at 500 and stay in the order of the reply, which needs a stable sort. Response tokens
// weigh the same as prompt tokens here.
TEST(DeepSeekUsage, RowsSortStablyByTokensLargestFirst) {
  const std::string total =
      model("a", usage("PROMPT_TOKEN", R"("300")")) + "," + model("b", usage("PROMPT_TOKEN", R"("500")")) + "," +
      model("c", usage("RESPONSE_TOKEN", R"("500")")) + "," + model("a", usage("PROMPT_TOKEN", R"("700")"));
  const auto clock = testing::FixedClock::at_unix_secs(kLastSecondOf7th);
  const auto summary = summarize_deepseek_amount(parse(reply(total)), clock);
  ASSERT_TRUE(summary);
  std::vector<std::pair<std::string, double>> got;
  for (const auto& r : summary->model_rows)
    got.emplace_back(r.modelName, r.tokenUsed);
  const std::vector<std::pair<std::string, double>> want = {{"a", 700}, {"b", 500}, {"c", 500}, {"a", 300}};
  EXPECT_EQ(got, want);
}

// NaN is neither less nor greater than any number, so a plain > would break the strict weak
// ordering that the standard sorts require. The expected order has the numbers first, largest to
// smallest, and the NaN rows behind them.
TEST(DeepSeekUsage, SortToleratesNotANumber) {
  std::vector<ModelUsageSummary> rows(4);
  const double values[] = {1, std::nan(""), 3, std::nan("")};
  for (std::size_t i = 0; i < rows.size(); ++i)
    rows[i].tokenUsed = values[i];
  sort_models_by_tokens(rows);
  EXPECT_EQ(rows[0].tokenUsed, 3);
  EXPECT_EQ(rows[1].tokenUsed, 1);
  EXPECT_TRUE(std::isnan(rows[2].tokenUsed) && std::isnan(rows[3].tokenUsed));
}

// Unlike the amounts, costs include unknown kinds: the lower-case "request" and the usage without
// a type both count. Only the exact text REQUEST is left out, as its amount is a number of calls
// and not money.
TEST(DeepSeekUsage, CostSummaryCountsEveryKindButRequest) {
  const std::string total = model("chat", usage("PROMPT_TOKEN", R"("1.5")") + "," + usage("REQUEST", R"("100")") + "," +
                                              usage("request", R"("2")") + R"(,{"amount":"4"})") +
                            "," + model("chat", usage("RESPONSE_TOKEN", R"("0.25")")) +
                            R"(,{"model":"reasoner"},{"usage":[{"type":"RESPONSE_TOKEN","amount":"8"}]})";
  const std::string days = R"([{"date":"2024-03-07","data":[{"usage":[{"type":"REQUEST","amount":"9"},
      {"type":"PROMPT_TOKEN","amount":"0.5"}]},{"usage":[{"type":"X","amount":"1"}]}]}])";
  const auto clock = testing::FixedClock::at_unix_secs(kLastSecondOf7th);
  const auto summary = summarize_deepseek_cost(parse(reply(total, days)), clock);
  ASSERT_TRUE(summary);
  // The second "chat" replaces the first in the map, while the month holds both.
  const std::map<std::string, double> want = {{"chat", 0.25}, {"reasoner", 0}};
  // A model without usage still gets its key, with cost 0. The entry without a name gets none,
  // although its 8 is part of the month.
  EXPECT_EQ(summary->model_costs, want);
  // 1.5 + 2 + 4 come from the first "chat", 0.25 from the second and 8 from the nameless entry.
  // These values are exact in binary, so the doubles can be compared without a tolerance.
  EXPECT_EQ(summary->month_cost, 1.5 + 2 + 4 + 0.25 + 8);
  // 0.5 for the prompt tokens plus 1 for the unknown kind X; the 9 of REQUEST stays out.
  EXPECT_EQ(summary->today_cost, 1.5);
}

} // namespace
} // namespace quorvella::providers
