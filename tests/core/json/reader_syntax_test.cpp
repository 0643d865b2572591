// The reader's syntax failures, their texts and points, on the normal and the skip path.
#include "core/json/record.h"
#include "core/json/shapes.h"
#include "core/json/value.h"

#include <gtest/gtest.h>
#include <string>

namespace quorvella::json {
namespace {

// Tables pair a JSON input with the outcome it must give, either the full error text with its line
// and column or success, and each test loops over its rows. Two routes through the reader are
// driven: parsing straight into a value or text, and reading a one-field record whose unknown key
// "x" makes the reader pass over the value behind it. Expected messages are compared whole, so
// rewording an error or moving its point by one byte fails a row. The last two tests set the
// routes against each other on nesting: brackets that are read count towards a limit, brackets
// that are skipped do not.
struct Case {
  std::string input;
  std::string expected; // the message, or "ok"
};

// Folds success and failure into one string, so a row that should fail but reads shows up as "ok"
// against the expected message. The parsed value itself is dropped; what texts decode to is
// checked in StringsDecodeEscapesAndKeepRawBytes.
std::string outcome_of_value(const std::string& input) {
  auto v = parse_value(input);
  return v ? "ok" : v.error();
}

TEST(ReaderSyntax, NormalPathTextsAndPoints) {
  const Case cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {" ", "EOF while parsing a value at line 1 column 1"},
      {"\n\n\n", "EOF while parsing a value at line 4 column 0"},
      {"tru", "EOF while parsing a value at line 1 column 3"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1e+", "EOF while parsing a value at line 1 column 3"},
      {"1.5e", "EOF while parsing a value at line 1 column 4"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"{\"a\":", "EOF while parsing a value at line 1 column 5"},
      {"{\"a\":1,", "EOF while parsing a value at line 1 column 7"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
      {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"\"\\", "EOF while parsing a string at line 1 column 2"},
      {"\"\\u12", "EOF while parsing a string at line 1 column 5"},
      {"\"\\u12\"", "EOF while parsing a string at line 1 column 6"},
      {"\"\\ud800", "EOF while parsing a string at line 1 column 7"},
      {"\"\\ud800\\u", "EOF while parsing a string at line 1 column 9"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"[1}", "expected `,` or `]` at line 1 column 3"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"{\"a\":1]", "expected `,` or `}` at line 1 column 7"},
      {"{\"v\":1x}", "expected `,` or `}` at line 1 column 7"},
      {"trux", "expected ident at line 1 column 4"},
      {"tx", "expected ident at line 1 column 2"},
      {"nulx", "expected ident at line 1 column 4"},
      {"[nan]", "expected ident at line 1 column 3"},
      {"tru\n", "expected ident at line 2 column 0"},
      {"x", "expected value at line 1 column 1"},
      {".5", "expected value at line 1 column 1"},
      {"+1", "expected value at line 1 column 1"},
      {"NaN", "expected value at line 1 column 1"},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
      {"\xC2\xA0", "expected value at line 1 column 1"},
      {"[,1]", "expected value at line 1 column 2"},
      {"[1,,2]", "expected value at line 1 column 4"},
      {"{\"a\":}", "expected value at line 1 column 6"},
      {"{\"a\"::1}", "expected value at line 1 column 6"},
      {"[}", "expected value at line 1 column 2"},
      {"  \n  x", "expected value at line 2 column 3"},
      {"\"\\x\"", "invalid escape at line 1 column 3"},
      {"\"\\U0041\"", "invalid escape at line 1 column 3"},
      {"\"\\u004G\"", "invalid escape at line 1 column 7"},
      {"\"\\uZZZZ\"", "invalid escape at line 1 column 4"},
      {"\"\\u12\"}", "invalid escape at line 1 column 6"},
      {"01", "invalid number at line 1 column 2"},
      {"-01", "invalid number at line 1 column 3"},
      {"-x", "invalid number at line 1 column 2"},
      {"- 1", "invalid number at line 1 column 2"},
      {"--1", "invalid number at line 1 column 2"},
      {"1.x", "invalid number at line 1 column 3"},
      {"1.e5", "invalid number at line 1 column 3"},
      {"1ex", "invalid number at line 1 column 3"},
      {"1.0e+x", "invalid number at line 1 column 6"},
      {"-.5", "invalid number at line 1 column 2"},
      {"1.\n", "invalid number at line 2 column 0"},
      {"1e400", "number out of range at line 1 column 5"},
      {"2e308", "number out of range at line 1 column 5"},
      {"1.7976931348623158e308", "number out of range at line 1 column 22"},
      {"1e99999999999", "number out of range at line 1 column 12"},
      {"\"\x80\"", "invalid unicode code point at line 1 column 3"},
      {"{\"a\xFF\":1}", "invalid unicode code point at line 1 column 5"},
      {"\"\xED\xA0\x80\"", "invalid unicode code point at line 1 column 5"},
      {"\"a\tb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {std::string("\"\0\"", 3), "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 2"},
      {"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"{,}", "key must be a string at line 1 column 2"},
      {"{]", "key must be a string at line 1 column 2"},
      {"{\"a\":1,,\"b\":2}", "key must be a string at line 1 column 8"},
      {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
      {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
      {"\"\\ud800\\ud800\"", "lone leading surrogate in hex escape at line 1 column 13"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"[1,2,]", "trailing comma at line 1 column 6"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"[1]x", "trailing characters at line 1 column 4"},
      {"truefalse", "trailing characters at line 1 column 5"},
      {"0x1", "trailing characters at line 1 column 2"},
      {"1e5.5", "trailing characters at line 1 column 4"},
      {std::string("{\"a\":1}\0", 8), "trailing characters at line 1 column 8"},
      {"\"\\ud800\"", "unexpected end of hex escape at line 1 column 8"},
      {"\"\\ud800x", "unexpected end of hex escape at line 1 column 8"},
      {"\"\\ud800\\x\"", "unexpected end of hex escape at line 1 column 9"},
      {"\"\\ud800\\n\"", "unexpected end of hex escape at line 1 column 9"},
      {"{\"\\ud800\":1}", "unexpected end of hex escape at line 1 column 9"},
      {"\r\r1 x", "trailing characters at line 1 column 5"},
      {"\xFF", "expected value at line 1 column 1"},
      {"{\"x\"\xFF:1}", "expected `:` at line 1 column 5"},
      {"{\"x\":1\xFF}", "expected `,` or `}` at line 1 column 7"},
      // Texts that read.
      {"\"\\ud83d\\ude00\"", "ok"},
      {"\"\\u0000\"", "ok"},
      {"\"\x7F\xC2\x80\"", "ok"},
      {"1e-400", "ok"},
      {"0e99999999999", "ok"},
      {"1e-99999999999", "ok"},
      {" \t\r\n[ 1 , { \"a\" : null } ]\n", "ok"},
  };
  // EXPECT rather than ASSERT, so one wrong row does not hide the outcome of the rows after it.
  for (const auto& c : cases)
    EXPECT_EQ(outcome_of_value(c.input), c.expected) << "input: " << c.input;
}

// The value of an unknown key goes through the laxer skip scanner; its texts differ from the
// normal path in the cases below. The record is {"x": <input>} for a record with a field "v".
TEST(ReaderSyntax, SkippedValuesUseTheirOwnScanner) {
  const Case cases[] = {
      {"[1,]", "expected value at line 1 column 9"},
      {"{\"a\":1,}", "key must be a string at line 1 column 13"},
      {"{\"a\":1,", "EOF while parsing an object at line 1 column 12"},
      {"-", "invalid number at line 1 column 6"},
      {"1.", "invalid number at line 1 column 7"},
      {"1e", "invalid number at line 1 column 7"},
      {"1e+", "invalid number at line 1 column 8"},
      {"\"a\x01"
       "b\"}",
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 7"},
      {"\"a\nb\"}", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 7"},
      {"[1 2]", "expected `,` or `]` at line 1 column 9"},
      {"{\"a\" 1}", "expected `:` at line 1 column 11"},
      {"{1:2}", "key must be a string at line 1 column 7"},
      {"01", "invalid number at line 1 column 7"},
      {"\"\\x\"", "invalid escape at line 1 column 8"},
      {"\"\\u12x4\"", "invalid escape at line 1 column 11"},
      {"tru", "EOF while parsing a value at line 1 column 8"},
      {"nulx", "expected ident at line 1 column 9"},
      {"[", "EOF while parsing a list at line 1 column 6"},
      {"[1", "EOF while parsing a list at line 1 column 7"},
      {"[1,", "EOF while parsing a value at line 1 column 8"},
      {"{", "EOF while parsing an object at line 1 column 6"},
      {"{\"a\"", "EOF while parsing an object at line 1 column 9"},
      {"{\"a\":", "EOF while parsing a value at line 1 column 10"},
      {"", "EOF while parsing a value at line 1 column 5"},
      // Accepted by the skip scanner, refused on the normal path.
      {"1e400,\"v\":1}", "ok"},
      {"1e99999999999,\"v\":1}", "ok"},
      {"\"\\ud800\",\"v\":1}", "ok"},
      {"\"\\udc00\\ud800\",\"v\":1}", "ok"},
      {"\"\xFF\xFE\",\"v\":1}", "ok"},
      {"[[{\"k\":[true,false,null,-1.5e3,\"s\"]}],{}],\"v\":1}", "ok"},
  };
  for (const auto& c : cases) {
    // The input is left open on purpose: rows meant to succeed bring their own `,"v":1}` to finish
    // the record, while the failing rows stop inside the skipped value or right after it.
    const auto r = read<test::V<std::int64_t>>("{\"x\":" + c.input);
    EXPECT_EQ(r ? "ok" : r.error(), c.expected) << "skipped: " << c.input;
  }
}

// Checks the decoded bytes, which the outcome tables above cannot see. The surrogate pair d83d,
// de00 combines to U+1F600 and must come out as the four UTF-8 bytes F0 9F 98 80, not as two
// separate three-byte sequences.
TEST(ReaderSyntax, StringsDecodeEscapesAndKeepRawBytes) {
  const struct {
    std::string input, text;
  } cases[] = {
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
      {R"("\u0000")", std::string(1, '\0')},
      {"\"\x7F\"", "\x7F"},
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("a\u00E9b")", "a\xC3\xA9"
                        "b"},
      {"\"\xE4\xB8\xAD\"", "\xE4\xB8\xAD"},
  };
  for (const auto& c : cases) {
    const auto r = read<std::string>(c.input);
    // Has to stop the test here, since dereferencing a failed result on the next line would be
    // undefined behaviour.
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, c.text);
  }
}

TEST(ReaderSyntax, NestingLimitCountsEveryReadBracket) {
  // The limit allows 127 open brackets and refuses the 128th as it is opened, so the column is
  // that bracket's own. A leading blank moves it to 129, and the `{` after 127 `[` shows that
  // arrays and objects share one count.
  const Case cases[] = {
      {std::string(127, '[') + std::string(127, ']'), "ok"},
      {std::string(128, '['), "recursion limit exceeded at line 1 column 128"},
      {" " + std::string(128, '['), "recursion limit exceeded at line 1 column 129"},
      {std::string(127, '[') + "1" + std::string(127, ']'), "ok"},
      {std::string(127, '[') + "{}" + std::string(127, ']'), "recursion limit exceeded at line 1 column 128"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(outcome_of_value(c.input), c.expected) << c.input.size();

  std::string objects;
  for (int i = 0; i < 128; ++i)
    objects += "{\"a\":";
  // Each level `{"a":` is five bytes, so the 128th brace stands at 127 * 5 + 1 = 636.
  EXPECT_EQ(outcome_of_value(objects), "recursion limit exceeded at line 1 column 636");

  // A record's own brace counts too.
  const auto inside = [](int n) {
    // Puts n arrays inside the record's field, which makes n + 1 levels open at the deepest point.
    const auto r = read<test::V<Value>>("{\"v\":" + std::string(n, '[') + std::string(n, ']') + "}");
    return r ? std::string("ok") : r.error();
  };
  EXPECT_EQ(inside(126), "ok");
  // The record's brace and 126 arrays fill the 127 levels; the 127th `[` is one too many and
  // stands at column 5 + 127 = 132.
  EXPECT_EQ(inside(127), "recursion limit exceeded at line 1 column 132");
}

// Far deeper than the limit on read brackets, and deep enough that a scanner calling itself once
// per bracket would risk running out of stack.
TEST(ReaderSyntax, DeepUnknownValueIsSkippedWithoutLimit) {
  const int depth = 100000;
  std::string input = "{\"x\":" + std::string(depth, '[') + std::string(depth, ']') + ",\"v\":7}";
  const auto r = read<test::V<std::int64_t>>(input);
  ASSERT_TRUE(r) << r.error();
  // Getting 7 shows that the skip ended exactly at the matching last bracket and that normal
  // reading took up again with the next key.
  EXPECT_EQ(r->v, 7);

  std::string objects = "{\"x\":";
  for (int i = 0; i < depth; ++i)
    objects += "{\"k\":";
  // The same depth with objects that are never closed. The text ends right after a colon, so the
  // failure is a missing value, not an unfinished object.
  const auto unterminated = read<test::V<std::int64_t>>(objects);
  ASSERT_FALSE(unterminated);
  // The input has no newline, so the column at its end equals its whole size: 5 + 100000 * 5 =
  // 500005.
  EXPECT_EQ(unterminated.error(), "EOF while parsing a value at line 1 column " + std::to_string(objects.size()));
}

} // namespace
} // namespace quorvella::json
