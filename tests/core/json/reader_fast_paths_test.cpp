// The reader's quick ways through common input agree with its general path: the stretches a list of records
// learns from its first records (whitespace, separators, keys), and numbers read in one go when enough bytes follow.
// Each case is read once where the quick way applies and once where it cannot, and both outcomes must be the same.
#include "core/json/record.h"
#include "core/json/shapes.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace quorvella::json {
namespace {

struct Point {
  std::string id;
  std::string currency;
  double balance = 0;
  std::int64_t at = 0;
  std::optional<std::int64_t> extra;

  friend bool operator==(const Point&, const Point&) = default;
};

} // namespace

template <> struct Record<Point> {
  using T = Point;
  static constexpr std::string_view name = "Point";
  static constexpr auto fields =
      std::tuple{field("id", &T::id), field("currency", &T::currency, "USD"), field("balance", &T::balance),
                 field("at", &T::at), field("extra", &T::extra)};
};

namespace {

using test::DefMid;

// The store form of one point, as an element of a list at the top (two blanks before its brace).
const std::string kStorePoint = "  {\n"
                                "    \"id\": \"7d0c3f4e-9a51-4b2c-8e6f-1a2b3c4d5e6f\",\n"
                                "    \"currency\": \"USD\",\n"
                                "    \"balance\": 287.35205987734823,\n"
                                "    \"at\": 1760000000,\n"
                                "    \"extra\": null\n"
                                "  }";

// "… at line L column C" with L moved down by `lines`.
std::string lines_later(const std::string& message, long lines) {
  static const std::regex suffix(R"(^(.*) at line (\d+) column (\d+)$)");
  std::smatch m;
  if (!std::regex_match(message, m, suffix))
    return message;
  return m[1].str() + " at line " + std::to_string(std::stol(m[2]) + lines) + " column " + m[3].str();
}

template <class T> std::string outcome_of(const std::expected<T, std::string>& r) {
  return r ? "ok" : r.error();
}

// The element read after three store-form points, which teach the list its stretches, against the same element
// read as a list's only element (where nothing is learned yet). With `room`, blanks after the list leave the quick
// comparisons their bytes up to the element's end.
void expect_same_as_alone(const std::string& element, bool room) {
  const std::string tail = room ? "\n]" + std::string(80, ' ') : "\n]";
  std::string list = "[\n";
  for (int k = 0; k < 3; ++k)
    list += kStorePoint + ",\n";
  const auto taught = read<std::vector<Point>>(list + element + tail);
  const auto alone = read<std::vector<Point>>("[\n" + element + tail);
  const long lines = 3 * (1 + static_cast<long>(std::ranges::count(kStorePoint, '\n')));
  ASSERT_EQ(outcome_of(taught), lines_later(outcome_of(alone), lines)) << element;
  if (taught) {
    ASSERT_EQ(taught->size(), 4u);
    EXPECT_EQ(taught->back(), alone->front()) << element;
    EXPECT_EQ(taught->front(), read<std::vector<Point>>("[\n" + kStorePoint + "\n]")->front());
  }
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
  const auto at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return s.replace(at, from.size(), to);
}

TEST(ReaderFastPaths, ListElementsReadAsTheyReadAlone) {
  const std::string p = kStorePoint;
  const std::string elements[] = {
      p,
      replaced(p, "287.35205987734823", "-1.5e3"),
      replaced(p, "\"7d0c3f4e-9a51-4b2c-8e6f-1a2b3c4d5e6f\"", "\"é\\n\\u00e9\""),
      // Other whitespace in every stretch.
      "  {\"id\":\"a\",\"currency\":\"EUR\",\"balance\":1,\"at\":2,\"extra\":3}",
      replaced(p, "\"currency\": ", "\"currency\" :  "),
      replaced(p, ",\n    \"balance\"", " ,\n    \"balance\""),
      replaced(p, "\n    \"at\"", "\r\n    \"at\""),
      replaced(p, "\n    \"at\"", "\n\t\"at\""),
      replaced(p, "\n  }", "}"),
      replaced(p, "\n  }", "\n   }"),
      replaced(p, "  {\n", "  {\n "),
      replaced(p, "  {\n", "{\n"),
      // Keys out of their order, missing, repeated, unknown, or spelled with an escape.
      replaced(replaced(p, "\"currency\"", "\"balancX\""), "\"balance\"", "\"currency\""),
      replaced(p, "    \"currency\": \"USD\",\n", ""),
      replaced(p, "    \"balance\": 287.35205987734823,\n", ""),
      replaced(p, ",\n    \"extra\": null", ""),
      replaced(p, "\"extra\"", "\"id\""),
      replaced(p, "\"at\"", "\"currency\""),
      replaced(p, "\"currency\"", "\"id\""),
      replaced(p, "\"currency\"", "\"cur\\u0072ency\""),
      replaced(p, "\"currency\"", "\"currencyy\""),
      replaced(p, "\"currency\"", "\"currenc\""),
      replaced(p, "    \"at\"", "    \"x\": [1, {\"y\": \"}\"}],\n    \"at\""),
      replaced(p, "\n  }", ",\n    \"later\": {\"a\": [[]]}\n  }"),
      // Faults inside and right after the learned stretches.
      replaced(p, "\"balance\": 287.35205987734823", "\"balance\": \"287\""),
      replaced(p, "\"at\": 1760000000", "\"at\": 17600000000000000000"),
      replaced(p, "\"at\": 1760000000", "\"at\": 1.5"),
      replaced(p, "\"at\": 1760000000,", "\"at\": 1760000000"),
      replaced(p, "\"at\": 1760000000,", "\"at\": 1760000000,,"),
      replaced(p, "\"extra\": null\n", "\"extra\": null,\n"),
      replaced(p, "\"currency\": \"USD\"", "\"currency\": \"U\x01SD\""),
      replaced(p, "\"currency\": \"USD\"", "\"currency\": \"\xff\""),
      replaced(p, "\"currency\":", "\"currency\""),
      replaced(p, "\n  }", "\n  ]"),
      "  {}",
      "  {\n  }",
      "  [\"a\", \"EUR\", 1.25, 7, null]",
      "  [\"a\"]",
      "  \"a\"",
      "  null",
  };
  for (const auto& element : elements) {
    expect_same_as_alone(element, false);
    expect_same_as_alone(element, true);
  }
}

// Records of several lists, in the store form at several depths, after the others (whose stretches differ).
TEST(ReaderFastPaths, NestedListsLearnTheirOwnStretches) {
  const std::string row = "{\"a\": 1, \"c\": 3}";
  std::string text = "[\n";
  for (int k = 0; k < 5; ++k)
    text += std::string(k == 0 ? "" : ",\n") + "  [" + row + ", " + row + ", " + row + "]";
  text += "\n]";
  const auto rows = read<std::vector<std::vector<DefMid>>>(text + std::string(64, ' '));
  ASSERT_TRUE(rows) << rows.error();
  ASSERT_EQ(rows->size(), 5u);
  for (const auto& list : *rows) {
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.back().c, 3);
    EXPECT_EQ(list.back().b, 0);
  }
  // The third list's last row repeats a key: the same failure at the same place as read alone.
  const std::string bad = replaced(text, "[" + row + ", " + row + ", " + row + "],\n  [" + row,
                                   "[" + row + ", " + row + ", {\"a\": 1, \"c\": 3, \"a\": 4}],\n  [" + row);
  EXPECT_EQ(outcome_of(read<std::vector<std::vector<DefMid>>>(bad + std::string(64, ' '))),
            "duplicate field `a` at line 2 column 59");
}

// Numbers with 64 bytes after them take the quick way; the same numbers at the very end of the input cannot.
template <class K> void expect_number_reads_alike(const std::string& number) {
  const std::string text = "{\"v\":" + number + "}";
  const auto general = read<test::V<K>>(text);
  const auto quick = read<test::V<K>>(text + std::string(64, ' '));
  ASSERT_EQ(outcome_of(quick), outcome_of(general)) << number;
  if (general) {
    if constexpr (std::is_same_v<K, double>) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(quick->v), std::bit_cast<std::uint64_t>(general->v)) << number;
    } else {
      EXPECT_EQ(quick->v, general->v) << number;
    }
  }
}

void expect_reads_alike_as_every_kind(const std::string& number) {
  expect_number_reads_alike<double>(number);
  expect_number_reads_alike<std::int64_t>(number);
  expect_number_reads_alike<std::uint64_t>(number);
  expect_number_reads_alike<std::int32_t>(number);
  expect_number_reads_alike<Value>(number);
}

TEST(ReaderFastPaths, NumbersReadAlikeWithAndWithoutRoomAfterThem) {
  for (const char* number : {"0",
                             "-0",
                             "1",
                             "-1",
                             "00",
                             "01",
                             "-01",
                             "0.0",
                             "-0.0",
                             "0.5",
                             "1.",
                             "1.x",
                             "1.e5",
                             "1e5",
                             "1E5",
                             "1.5e-3",
                             "-",
                             "-x",
                             "--1",
                             "+1",
                             ".5",
                             "9007199254740992",
                             "9007199254740993",
                             "9007199254740993.0",
                             "9223372036854775807",
                             "9223372036854775808",
                             "-9223372036854775808",
                             "-9223372036854775809",
                             "9999999999999999999",
                             "-9999999999999999999",
                             "18446744073709551615",
                             "18446744073709551616",
                             "1234567890123456789",
                             "12345678901234567890",
                             "0.1234567890123456789",
                             "0.12345678901234567890",
                             "1.234567890123456789",
                             "12.34567890123456789",
                             "0.0000000000000000001",
                             "1.7976931348623157",
                             "287.35205987734823",
                             "4.9406564584124654",
                             "2147483647",
                             "2147483648",
                             "-2147483648",
                             "-2147483649",
                             "4294967295",
                             "4294967296",
                             "123456789012345678901234567890.5",
                             "0.00000000000000000000000000000000001"}) {
    expect_reads_alike_as_every_kind(number);
  }
  // Every length of digit run up to past the 32 bytes the quick way looks at, with the point at every place.
  const std::string digits = "1234567890123456789012345678901234567";
  for (std::size_t length = 1; length <= digits.size(); ++length) {
    expect_reads_alike_as_every_kind(digits.substr(0, length));
    expect_reads_alike_as_every_kind("-" + digits.substr(0, length));
    for (std::size_t point = 1; point < length; ++point) {
      const std::string text = digits.substr(0, point) + "." + digits.substr(point, length - point);
      expect_number_reads_alike<double>(text);
      expect_number_reads_alike<double>(text + "e-7");
    }
    expect_number_reads_alike<double>("-0." + digits.substr(0, length));
  }
  // Doubles as the writer gives them, of every digit count.
  std::mt19937_64 rng(4242);
  for (int k = 0; k < 20000; ++k) {
    const double d = std::bit_cast<double>(rng() >> (k % 3 == 0 ? 2 : 1)) * (k % 2 ? 1 : -1);
    if (!std::isfinite(d))
      continue;
    const int precision = 1 + k % 17;
    char any[40];
    const auto r = std::to_chars(any, any + sizeof any, d, std::chars_format::fixed, precision % 8);
    if (r.ec == std::errc())
      expect_number_reads_alike<double>(std::string(any, r.ptr));
    char money[40];
    const auto m = std::to_chars(money, money + sizeof money, std::uniform_real_distribution<>(0, 1000)(rng),
                                 std::chars_format::fixed, precision);
    expect_number_reads_alike<double>(std::string(money, m.ptr));
  }
}

// A text field takes plain ASCII texts in one go; any escape, control or high byte, at any place around the widths
// it looks at, and any end of the input near it, read as the any-value reader (which never does) reads them.
TEST(ReaderFastPaths, TextsReadAsTheGeneralStringReaderReadsThem) {
  const std::string specials[] = {"\\\"", "\\n",  "\\u00e9", "\\ud83d\\ude00", "\\x",  "\x01", "\x1f",
                                  "\t",   "\x7f", "é",       "\xff",           "\xc3", "\"",   ""};
  for (const auto& special : specials) {
    for (std::size_t before = 0; before <= 70; ++before) {
      for (const std::size_t after : {0, 1, 15, 16, 17}) {
        const std::string text = "\"" + std::string(before, 'a') + special + std::string(after, 'b') + "\"";
        for (const std::size_t room : {0, 1, 2, 15, 16, 17, 40, 80}) {
          const std::string input = "{\"v\":" + text + "}" + std::string(room, ' ');
          const auto quick = read<test::V<std::string>>(input);
          const auto general = read<test::V<Value>>(input);
          ASSERT_EQ(outcome_of(quick), outcome_of(general)) << input;
          if (quick) {
            ASSERT_TRUE(general->v.if_string());
            ASSERT_EQ(quick->v, *general->v.if_string()) << input;
          }
        }
        // Cut inside the text: the end of the input comes before its quote.
        const std::string cut = "{\"v\":" + text.substr(0, text.size() - 1);
        const auto bytes = std::make_unique<char[]>(cut.size());
        std::memcpy(bytes.get(), cut.data(), cut.size());
        const std::string_view exact(bytes.get(), cut.size());
        ASSERT_EQ(outcome_of(read<test::V<std::string>>(exact)), outcome_of(read<test::V<Value>>(exact))) << cut;
      }
    }
  }
}

} // namespace
} // namespace quorvella::json
