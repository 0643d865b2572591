// The writer's number and text forms and its two layouts.
#include "core/json/record.h"
#include "core/json/shapes.h"

#include <charconv>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

namespace quorvella::json {
namespace {

// The plain form has borders: 1e15 still gets its sixteen digits and ".0" while 1e16 turns to an
// exponent, and 0.00001 stays plain while 1e-6 does not.
TEST(Writer, FloatsUseShortestDigitsWithAFractionOrExponent) {
  const struct {
    double value;
    std::string text;
  } cases[] = {
      {5.0, "5.0"},
      {0.82, "0.82"},
      {-0.0, "-0.0"},
      {0.0, "0.0"},
      {500000.0, "500000.0"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e16"},
      {1e20, "1e20"},
      {18446744073709551616.0, "1.8446744073709552e19"},
      {0.00001, "0.00001"},
      {0.000015, "0.000015"},
      {1e-6, "1e-6"},
      {1.234e-6, "1.234e-6"},
      {5e-324, "5e-324"},
      {0.30000000000000004, "0.30000000000000004"},
      {-123.456, "-123.456"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
  };
  for (const auto& c : cases) {
    // The sign of zero rests on this text comparison: -0.0 and 0.0 compare equal as doubles, so
    // the read-back below would pass for either.
    EXPECT_EQ(write(c.value, Form::answer), c.text);
    EXPECT_EQ(write(c.value, Form::store), c.text);
    // What is written reads back to the same double.
    EXPECT_EQ(read<double>(c.text).value(), c.value) << c.text;
  }
}

TEST(Writer, NonFiniteFloatsAreNullInAnswersAndZeroInTheStore) {
  // Both infinities and NaN end in the same text, so the stored form keeps no trace of which it
  // was.
  for (const double d : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(write(d, Form::answer), "null");
    EXPECT_EQ(write(d, Form::store), "0.0");
  }
}

TEST(Writer, TextsEscapeOnlyQuotesBackslashesAndControls) {
  // The explicit length 3 keeps the leading NUL, which would otherwise end the string at once. The
  // literal after \xFF is split because a following "b" would be read as another hex digit. An
  // encoded surrogate (ED A0 80) gives three replacement characters, one a byte, while the cut-off
  // sequence E4 B8 gives a single one.
  const struct {
    std::string value;
    std::string text;
  } cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c/d", R"("a\"b\\c/d")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\x7f", "\"\x7f\""},
      {"\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80", "\"\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80\""},
      {"\xE2\x80\xA8", "\"\xE2\x80\xA8\""},
      // Invalid UTF-8 never leaves the writer: each bad sequence becomes U+FFFD.
      {"a\xFF"
       "b",
       "\"a\xEF\xBF\xBD"
       "b\""},
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xE4\xB8", "\"\xEF\xBF\xBD\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(write(c.value, Form::answer), c.text);
}

// Texts are scanned a word at a time: a byte to escape or to mend is found wherever it sits in a word.
TEST(Writer, TextsEscapeAndMendAtEveryPlace) {
  const struct {
    char byte;
    std::string text;
  } cases[] = {{'"', "\\\""},     {'\\', "\\\\"},   {'\n', "\\n"}, {'\x01', "\\u0001"},     {'\x1f', "\\u001f"},
               {'\0', "\\u0000"}, {'\x7f', "\x7f"}, {' ', " "},    {'\xff', "\xEF\xBF\xBD"}};
  // With eight-byte words, length 19 is two whole words and a tail of three bytes, so each byte is
  // tried at every place in a word and in the tail.
  for (std::size_t length = 1; length <= 19; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (const auto& c : cases) {
        std::string value(length, 'a');
        value[at] = c.byte;
        // For length 3, place 1 and a newline, this is a quote, "a", the two characters \n, "a"
        // and a quote.
        const std::string text = "\"" + std::string(at, 'a') + c.text + std::string(length - at - 1, 'a') + "\"";
        EXPECT_EQ(write(value, Form::answer), text) << length << " " << at;
      }
    }
  }
}

TEST(Writer, IntegersAndLayouts) {
  // The lowest value is spelled as a difference because 9223372036854775808 does not fit the
  // signed type before the minus is applied.
  EXPECT_EQ(write(std::int64_t{-9223372036854775807 - 1}, Form::answer), "-9223372036854775808");
  EXPECT_EQ(write(std::uint64_t{18446744073709551615u}, Form::answer), "18446744073709551615");
  EXPECT_EQ(write(std::int32_t{-5}, Form::answer), "-5");
  // Every digit count and sign, against the standard conversion.
  std::mt19937_64 rng(16);
  for (int i = 0; i < 20000; ++i) {
    // A random shift of 0 to 63 bits spreads the values over all lengths; unshifted, nearly all
    // would have 19 or 20 digits. The fixed seed makes a failure repeatable.
    const std::uint64_t u = rng() >> (rng() % 64);
    const auto s = static_cast<std::int64_t>(rng()) >> (rng() % 64);
    // The longest result is 20 characters, and to_chars adds no terminator, so the text is cut at
    // the returned end pointer.
    char buf[24];
    EXPECT_EQ(write(u, Form::store), std::string(buf, std::to_chars(buf, buf + sizeof buf, u).ptr));
    EXPECT_EQ(write(s, Form::store), std::string(buf, std::to_chars(buf, buf + sizeof buf, s).ptr));
  }
  // Digit counts change at these borders, up to the step from 19 to 20 digits, which lies beyond
  // the signed range.
  for (const std::uint64_t u :
       {0ull, 9ull, 10ull, 99ull, 100ull, 999ull, 1000ull, 9999999999999999999ull, 10000000000000000000ull}) {
    EXPECT_EQ(write(u, Form::answer), std::to_string(u));
  }

  const test::V<std::vector<std::optional<std::string>>> v{{std::string("a"), std::nullopt}};
  EXPECT_EQ(write(v, Form::answer), R"({"v":["a",null]})");
  EXPECT_EQ(write(v, Form::store), "{\n  \"v\": [\n    \"a\",\n    null\n  ]\n}");
  const test::V<std::vector<double>> empty;
  EXPECT_EQ(write(empty, Form::store), "{\n  \"v\": []\n}");
  EXPECT_EQ(write(test::DefMid{1, 2, 3, 4}, Form::answer), R"({"a":1,"b":2,"c":3,"d":4})");

  // Keys come out sorted, whatever their order in the input, and -0 comes out as the floating
  // -0.0, since an integer could not hold its sign.
  const Value tree = *parse_value(R"({"b":[1,{"z":null,"a":-0}],"a":"\u00e9"})");
  EXPECT_EQ(to_json(tree), "{\"a\":\"\xC3\xA9\",\"b\":[1,{\"a\":-0.0,\"z\":null}]}");
  EXPECT_EQ(write(tree, Form::store),
            "{\n  \"a\": \"\xC3\xA9\",\n  \"b\": [\n    1,\n    {\n      \"a\": -0.0,\n      \"z\": null\n    }\n  "
            "]\n}");
  EXPECT_EQ(to_json(Value(Value::Object{})), "{}");

  // Deep nesting indents two spaces a level however deep it goes.
  Value deep(Value::Array{Value(std::int64_t{7})});
  // The first array plus 45 wraps gives 46 brackets, at levels 0 to 45, so the 7 stands at level
  // 46 behind 92 spaces.
  for (int i = 0; i < 45; ++i)
    deep = Value(Value::Array{deep});
  const std::string text = write(deep, Form::store);
  std::string expected;
  for (std::size_t level = 0; level <= 45; ++level)
    expected += std::string(2 * level, ' ') + "[\n";
  expected += std::string(2 * 46, ' ') + "7";
  // The test-then-decrement runs the body from 45 down to 0 and stops without using a wrapped
  // unsigned level.
  for (std::size_t level = 46; level-- > 0;)
    expected += "\n" + std::string(2 * level, ' ') + "]";
  EXPECT_EQ(text, expected);
}

// A large text leaves in bounded pieces that join to exactly the text written whole, in both forms.
TEST(Writer, LargeTextsLeaveInBoundedPiecesThatJoinToTheWhole) {
  test::V<std::vector<std::string>> v;
  // Quotes, newlines and changing lengths move the escapes about, so piece borders fall at varied
  // places in the items.
  for (int i = 0; i < 40000; ++i)
    v.v.push_back("item \"" + std::to_string(i) + "\"\n" + std::string(static_cast<std::size_t>(i % 97), 'x'));
  for (const Form form : {Form::store, Form::answer}) {
    std::string joined;
    std::size_t pieces = 0;
    write(v, form, [&](std::string& piece) {
      ++pieces;
      EXPECT_FALSE(piece.empty());
      // The longest item takes 114 bytes with its quotes and escapes, so the slack covers one item
      // running past the limit.
      EXPECT_LT(piece.size(), Writer::kPieceBytes + 256);
      joined += piece;
    });
    EXPECT_EQ(joined, write(v, form));
    // Without this, a writer that handed over one whole text could still pass the join check.
    EXPECT_GE(pieces, 3u);
    EXPECT_EQ(read<test::V<std::vector<std::string>>>(joined).value().v, v.v);
  }
}

TEST(Value, PointerFollowsKeysAndIndexes) {
  const Value tree = *parse_value(R"({"a":{"b":[10,{"c/d":1,"e~f":2}]},"":3})");
  // The empty path is the root, while "/" looks up the empty key. In a key, ~1 stands for a slash
  // and ~0 for a tilde. An index with a leading zero, one past the end, "-", a path without its
  // first slash and a step into a number all find nothing.
  const struct {
    std::string path;
    std::string found; // compact text, or "none"
  } cases[] = {
      {"", to_json(tree)}, {"/a/b/0", "10"},   {"/a/b/1/c~1d", "1"}, {"/a/b/1/e~0f", "2"},
      {"/", "3"},          {"/a/b/2", "none"}, {"/a/b/01", "none"},  {"/a/b/-", "none"},
      {"a", "none"},       {"/x", "none"},     {"/a/b/0/x", "none"},
  };
  for (const auto& c : cases) {
    const Value* v = pointer(tree, c.path);
    EXPECT_EQ(v ? to_json(*v) : "none", c.found) << c.path;
  }
}

} // namespace
} // namespace quorvella::json
