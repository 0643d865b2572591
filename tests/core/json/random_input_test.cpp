// Seeded random inputs: mutated documents and random bytes never crash a reader, every failure
// names a point inside the input, and whatever reads writes back as valid text that reads the same.
#include "core/json/record.h"
#include "core/model/app_data.h"
#include "core/replies/deepseek.h"
#include "core/text/unicode.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <regex>
#include <string>

namespace quorvella::json {
namespace {

const std::string kSeed = R"({"stations":[["s","n","https://a","","","login","u","p","newapi",true,60,5,0.5,1,2]],)"
                          R"("settings":{"globalRefreshIntervalSec":180,"alwaysOnTop":true,"opacity":0.82,)"
                          R"("statsRangeHours":25,"defaultTime":"hour","x":[{"y":"\ud83d\ude00"}]},"snapshots":[],)"
                          R"("balanceHistory":[{"stationId":"s","currency":"USD","balance":-1.5e3,"fetchedAt":9}],)"
                          R"("readForceReminderUpdatedAts":["\u00e9\n"]})";
constexpr char kAlphabetBytes[] = "{}[]:,\"\\ntfule0123456789.-+Eu\xC3\xA9\xFF\x80\x00\x1f \n";
const std::string kAlphabet(kAlphabetBytes, sizeof kAlphabetBytes - 1);

std::string mutate(std::string s, std::mt19937& rng) {
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int e = 0; e < edits && !s.empty(); ++e) {
    const std::size_t at = rng() % s.size();
    const char c = kAlphabet[rng() % kAlphabet.size()];
    switch (rng() % 5) {
    case 0:
      s[at] = c;
      break;
    case 1:
      s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), c);
      break;
    case 2:
      s.erase(at, 1 + rng() % 8);
      break;
    case 3:
      s.resize(at);
      break;
    default:
      s.insert(at, std::string(1 + rng() % 200, rng() % 2 ? '[' : '{'));
      break;
    }
  }
  return s;
}

void expect_sound_failure(const std::string& input, const std::string& message) {
  static const std::regex suffix(R"(^(.+) at line (\d+) column (\d+)$)");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(message, m, suffix)) << message;
  const auto line = std::stoul(m[2]);
  const auto column = std::stoul(m[3]);
  std::size_t start = 0;
  for (unsigned long l = 1; l < line; ++l) {
    start = input.find('\n', start);
    ASSERT_NE(start, std::string::npos) << message;
    ++start;
  }
  EXPECT_LE(start + column, input.size()) << message;
}

TEST(RandomInput, ReadersStaySound) {
  std::mt19937 rng(20241215);
  ASSERT_TRUE(deserialize_app_data(kSeed)) << deserialize_app_data(kSeed).error();
  for (int round = 0; round < 4000; ++round) {
    std::string input;
    if (round % 4 == 0) {
      const std::size_t n = rng() % 64;
      for (std::size_t i = 0; i < n; ++i)
        input += kAlphabet[rng() % kAlphabet.size()];
    } else {
      input = mutate(kSeed, rng);
    }

    const auto data = deserialize_app_data(input);
    if (data) {
      const std::string stored = write_store_json(*data);
      EXPECT_TRUE(text::is_valid_utf8(stored));
      EXPECT_EQ(*deserialize_app_data(stored), *data);
    } else {
      expect_sound_failure(input, data.error());
    }

    const auto value = parse_value(input);
    if (value) {
      const std::string compact = to_json(*value);
      EXPECT_TRUE(text::is_valid_utf8(compact));
      EXPECT_EQ(*parse_value(compact), *value);
      const auto argument = from_value<AppData>(*value);
      if (argument) {
        EXPECT_EQ(*deserialize_app_data(app_data_to_json(*argument)), *argument);
      }
    } else {
      expect_sound_failure(input, value.error());
    }

    const auto login = deserialize_deepseek_login_envelope(input);
    if (!login)
      expect_sound_failure(input, login.error());
  }
}

// A store document cut at any byte fails at the cut with an EOF text, wherever the cut falls in the words the reader
// takes eight bytes at a time: indents, digits, plain runs of a text and escapes that straddle two words. Each cut
// has its own buffer of exactly its size, so a read past it is caught by the address sanitizer.
TEST(RandomInput, EveryCutOfAStoreDocumentFailsAtTheCut) {
  AppData data = default_app_data();
  for (const char* name : {"a\"b", "abcdefg\"h", "abcdefgh\\ijklmno\np", "\x01\x1f\t", "é中😀 1234567\u00e9x"}) {
    Station s;
    s.id = name;
    s.name = std::string(name) + name;
    s.baseUrl = "https://relay.example.com";
    s.stationType = StationType::newapi;
    s.lowBalanceThreshold = 12345.678901234567;
    s.changeThreshold = -0.000015;
    s.createdAt = -1'700'000'000;
    s.updatedAt = 1'760'000'000'123;
    data.stations.push_back(std::move(s));
    data.balanceHistory.push_back({name, "USD", 1e300, 1'760'000'000});
  }
  data.readForceReminderUpdatedAts = {"x", ""};
  const std::string text = write_store_json(data);
  ASSERT_TRUE(deserialize_app_data(text));
  for (std::size_t cut = 0; cut < text.size(); ++cut) {
    const auto bytes = std::make_unique<char[]>(cut);
    std::memcpy(bytes.get(), text.data(), cut);
    const std::string_view prefix(bytes.get(), cut);
    const auto r = deserialize_app_data(prefix);
    ASSERT_FALSE(r) << cut;
    const std::size_t line_start = prefix.rfind('\n') == std::string_view::npos ? 0 : prefix.rfind('\n') + 1;
    const std::string at = " at line " + std::to_string(1 + std::ranges::count(prefix, '\n')) + " column " +
                           std::to_string(cut - line_start);
    EXPECT_TRUE(r.error().starts_with("EOF while parsing ") && r.error().ends_with(at))
        << "cut " << cut << ": " << r.error();
  }
}

} // namespace
} // namespace quorvella::json
