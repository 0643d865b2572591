// The NewAPI status reply as the server versions in use send it: the older form without a display type, the
// later one with the display type and the custom currency, Go's float forms and nulls.
#include "core/replies/newapi.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace quorvella {
namespace {

using Text = std::optional<std::string>;
using Number = std::optional<double>;
// Fits the text columns and the number columns of the table alike. A field that is absent and one
// sent as null both have to come out equal to it.
constexpr std::nullopt_t none = std::nullopt;

TEST(NewApiStatusReply, ServerForms) {
  struct Case {
    const char* form;
    std::string body;
    Number per_unit;
    Text type;
    Text symbol;
    Text name;
    Number usd_rate;
    Number custom_rate;
  };
  // The array forms pin the positions: quota per unit, display type, symbol, system name, then the
  // two rates. Four elements are enough because the rates at the end may be left out. In the
  // object forms fields are left out freely, and ones the struct does not have, such as version,
  // are skipped.
  const Case cases[] = {
      {"older server",
       R"({"data":{"display_in_currency":true,"quota_per_unit":500000,"system_name":"New API",)"
       R"("top_up_link":"","usd_exchange_rate":7.3,"version":"v0.6.0"},"message":"","success":true})",
       500000, none, none, "New API", 7.3, none},
      {"later server",
       R"({"data":{"custom_currency_exchange_rate":0.92,"custom_currency_symbol":"€","display_in_currency":true,)"
       R"("quota_display_type":"CUSTOM","quota_per_unit":500000,"system_name":"S","usd_exchange_rate":7.3},)"
       R"("message":"","success":true})",
       500000, "CUSTOM", "€", "S", 7.3, 0.92},
      {"later server, custom currency unset",
       R"({"data":{"custom_currency_exchange_rate":1,"custom_currency_symbol":"¤","quota_display_type":"USD",)"
       R"("quota_per_unit":500000,"usd_exchange_rate":7},"message":"","success":true})",
       500000, "USD", "¤", none, 7, 1},
      {"Go's exponent forms",
       R"({"data":{"custom_currency_exchange_rate":5e-7,"quota_per_unit":1e+21,"usd_exchange_rate":0.01}})", 1e21, none,
       none, none, 0.01, 5e-7},
      {"nulls",
       R"({"data":{"custom_currency_exchange_rate":null,"custom_currency_symbol":null,)"
       R"("quota_display_type":null,"quota_per_unit":null,"system_name":null,"usd_exchange_rate":null}})",
       none, none, none, none, none, none},
      {"array form of four", R"({"data":[2,"CNY",null,"S"]})", 2, "CNY", none, "S", none, none},
      {"array form of six", R"({"data":[2,"CNY",null,"S",7.3,null]})", 2, "CNY", none, "S", 7.3, none},
  };
  for (const auto& c : cases) {
    const auto r = deserialize_newapi_status_reply(c.body);
    // Ends the whole test on the first body that fails to read, since the next line takes the
    // value out of the result.
    ASSERT_TRUE(r) << c.form << ": " << r.error();
    const StatusData& s = r->data;
    // Whole optionals are compared, so a missing value cannot pass for 0.
    EXPECT_EQ(s.quota_per_unit, c.per_unit) << c.form;
    EXPECT_EQ(s.quota_display_type, c.type) << c.form;
    EXPECT_EQ(s.custom_currency_symbol, c.symbol) << c.form;
    EXPECT_EQ(s.system_name, c.name) << c.form;
    EXPECT_EQ(s.usd_exchange_rate, c.usd_rate) << c.form;
    EXPECT_EQ(s.custom_currency_exchange_rate, c.custom_rate) << c.form;
  }
}

TEST(NewApiStatusReply, RatesThatDoNotRead) {
  struct Case {
    std::string body;
    std::string message;
  };
  // A column counts the last character read. In the first body the key ends at column 28, the
  // colon is 29 and the quoted 7.3 fills 30 to 34, hence 34. The repeated key fails at its own
  // closing quote, column 53, although the first value was null. Three elements are one short of
  // what the array form needs, yet the message names all 6.
  const Case cases[] = {
      {R"({"data":{"usd_exchange_rate":"7.3"}})", R"(invalid type: string "7.3", expected f64 at line 1 column 34)"},
      {R"({"data":{"custom_currency_exchange_rate":true}})",
       "invalid type: boolean `true`, expected f64 at line 1 column 45"},
      {R"({"data":{"usd_exchange_rate":null,"usd_exchange_rate":7.3}})",
       "duplicate field `usd_exchange_rate` at line 1 column 53"},
      {R"({"data":{"usd_exchange_rate":1e400}})", "number out of range at line 1 column 34"},
      {R"({"data":[2,"CNY",null]})",
       "invalid length 3, expected struct StatusData with 6 elements at line 1 column 22"},
  };
  for (const auto& c : cases) {
    const auto r = deserialize_newapi_status_reply(c.body);
    ASSERT_FALSE(r) << c.body;
    EXPECT_EQ(r.error(), c.message) << c.body;
  }
}

} // namespace
} // namespace quorvella
