// Reading records through their field tables: kinds, number classes, data failures and their
// points, the array form with defaulted fields, and the command-argument mode.
#include "core/json/record.h"
#include "core/json/shapes.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace quorvella::json {
namespace {

using test::DefMid;
using test::One;
using test::V;

// One row of a table test. `input` is a complete JSON text in some tests and in others just the
// value that the loop puts inside `{"v":...}`, so look at the loop before adding a row.
struct Case {
  std::string input;
  std::string expected; // the message, or "ok"
};

// Reads the text straight into T and keeps only the verdict. The value read is dropped, so tests
// that care about field contents call `read` again themselves. Messages from here end in a line
// and column, because the reader still has the text in front of it.
template <class T> std::string outcome(const std::string& input) {
  const auto r = read<T>(input);
  return r ? "ok" : r.error();
}

// The two-step road used for command arguments: the text first becomes a generic value, then the
// value becomes a T. By the second step the text positions are gone, so its messages carry no line
// or column. The "parse: " prefix tells a text that is not JSON from a value that does not fit T.
template <class T> std::string argument_outcome(const std::string& input) {
  const auto parsed = parse_value(input);
  if (!parsed)
    return "parse: " + parsed.error();
  const auto r = from_value<T>(*parsed);
  return r ? "ok" : r.error();
}

// The class of a number is settled before the field's kind is looked at. 9223372036854775808 is
// one past the i64 range but still fits 64 unsigned bits, so it is an integer with an invalid
// value; 18446744073709551616 fits neither and is reported as a floating point of invalid type.
// `-0` counts as floating point too, since an integer could not keep its sign.
TEST(RecordReader, NumberClassesAgainstFieldKinds) {
  // Columns count from 1 and name the last byte consumed. `{"v":` takes 5 bytes, so a 19-digit
  // integer fails at column 24. Sequences and maps are refused before their bracket is consumed,
  // so the point is the byte in front of it: column 7 in `{"v" : [1,2]}`, although the bracket
  // stands at 8. That is also why the unclosed `[1,2` gives the type failure and not an
  // end-of-text one.
  const Case i64_cases[] = {
      {R"({"v":9223372036854775807})", "ok"},
      {R"({"v":-9223372036854775808})", "ok"},
      {R"({"v":9223372036854775808})",
       "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 24"},
      {R"({"v":18446744073709551616})",
       "invalid type: floating point `18446744073709552000.0`, expected i64 at line 1 column 25"},
      {R"({"v":-9223372036854775809})",
       "invalid type: floating point `-9223372036854776000.0`, expected i64 at line 1 column 25"},
      {R"({"v":-0})", "invalid type: floating point `-0.0`, expected i64 at line 1 column 7"},
      {R"({"v":5.0})", "invalid type: floating point `5.0`, expected i64 at line 1 column 8"},
      {R"({"v":5e2})", "invalid type: floating point `500.0`, expected i64 at line 1 column 8"},
      {R"({"v":562949953421312.25})",
       "invalid type: floating point `562949953421312.3`, expected i64 at line 1 column 23"},
      {R"({"v":1e400})", "number out of range at line 1 column 10"},
      {R"({"v":"5"})", "invalid type: string \"5\", expected i64 at line 1 column 8"},
      {R"({"v":null})", "invalid type: null, expected i64 at line 1 column 9"},
      {R"({"v":true})", "invalid type: boolean `true`, expected i64 at line 1 column 9"},
      {R"({"v" : [1,2]})", "invalid type: sequence, expected i64 at line 1 column 7"},
      {"{\"v\":\n  {\"a\":1}}", "invalid type: map, expected i64 at line 2 column 2"},
      {R"({"v":[1,2)", "invalid type: sequence, expected i64 at line 1 column 5"},
      {R"({"v":nul})", "expected ident at line 1 column 9"},
  };
  // The input is streamed into the failure output because a failing row would otherwise not say
  // which one it was.
  for (const auto& c : i64_cases)
    EXPECT_EQ(outcome<V<std::int64_t>>(c.input), c.expected) << c.input;

  // These rows do not name their field kind; the calls below pair each with one by index. Insert a
  // new row at the end, or renumber the calls: rows 2 and 4 have the same input and differ only in
  // the kind expected.
  const Case other_cases[] = {
      {R"({"v":2147483648})", "invalid value: integer `2147483648`, expected i32 at line 1 column 15"},
      {R"({"v":-2147483649})", "invalid value: integer `-2147483649`, expected i32 at line 1 column 16"},
      {R"({"v":-1})", "invalid value: integer `-1`, expected u64 at line 1 column 7"},
      {R"({"v":4294967296})", "invalid value: integer `4294967296`, expected u32 at line 1 column 15"},
      {R"({"v":-1})", "invalid value: integer `-1`, expected u32 at line 1 column 7"},
      {R"({"v":25.5})", "invalid type: floating point `25.5`, expected u64 at line 1 column 9"},
      {R"({"v":"x"})", "invalid type: string \"x\", expected f64 at line 1 column 8"},
      {R"({"v":1})", "invalid type: integer `1`, expected a string at line 1 column 6"},
      {R"({"v":1e400})", "number out of range at line 1 column 10"},
      {R"({"v":1})", "invalid type: integer `1`, expected a boolean at line 1 column 6"},
      {R"({"v":"m"})", "invalid type: string \"m\", expected a sequence at line 1 column 8"},
  };
  EXPECT_EQ(outcome<V<std::int32_t>>(other_cases[0].input), other_cases[0].expected);
  EXPECT_EQ(outcome<V<std::int32_t>>(other_cases[1].input), other_cases[1].expected);
  EXPECT_EQ(outcome<V<std::uint64_t>>(other_cases[2].input), other_cases[2].expected);
  EXPECT_EQ(outcome<V<std::uint32_t>>(other_cases[3].input), other_cases[3].expected);
  EXPECT_EQ(outcome<V<std::uint32_t>>(other_cases[4].input), other_cases[4].expected);
  EXPECT_EQ(outcome<V<std::uint64_t>>(other_cases[5].input), other_cases[5].expected);
  EXPECT_EQ(outcome<V<double>>(other_cases[6].input), other_cases[6].expected);
  EXPECT_EQ(outcome<V<std::string>>(other_cases[7].input), other_cases[7].expected);
  // A number too large for a double is refused while it is being scanned, so even a string field
  // reports the range and not the type.
  EXPECT_EQ(outcome<V<std::string>>(other_cases[8].input), other_cases[8].expected);
  EXPECT_EQ(outcome<V<bool>>(other_cases[9].input), other_cases[9].expected);
  EXPECT_EQ(outcome<V<std::vector<double>>>(other_cases[10].input), other_cases[10].expected);
}

// Integers are accepted by a double field, and magnitudes too small for a double become zero with
// their sign kept: `-1e-400` reads as -0.0. The last row has a long run of zeros undone by its
// exponent, so neither part may be judged alone; together they make exactly 1.
TEST(RecordReader, FloatsKeepTheirValue) {
  const struct {
    std::string input;
    double value;
  } cases[] = {
      {"5", 5.0},
      {"-0", -0.0},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"0.82", 0.82},
      {"1.5e-5", 1.5e-5},
      {"18446744073709551616", 18446744073709551616.0},
      {"5e-324", 5e-324},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"0.000000000000000000000000000000000000001e39", 1.0},
  };
  for (const auto& c : cases) {
    const auto r = read<V<double>>("{\"v\":" + c.input + "}");
    ASSERT_TRUE(r) << c.input << ": " << r.error();
    EXPECT_EQ(r->v, c.value) << c.input;
    // -0.0 compares equal to 0.0, so the comparison above cannot see a lost sign; this line can.
    EXPECT_EQ(std::signbit(r->v), std::signbit(c.value)) << c.input;
  }
}

// The reader's own conversions of decimals (an exact scaling for short ones, 128-bit products for up to 19 digits)
// must give the very double a correctly rounded conversion gives: hard cases by hand, then seeded sweeps of texts
// of every length, scale and spelling.
TEST(RecordReader, FloatsMatchACorrectlyRoundedConversion) {
  // Takes `std::from_chars` as the reference and compares bit patterns, so a difference in the
  // last bit or in the sign of zero fails. The first assertion needs a text within the range of
  // double, which callers have to ensure. A failed assertion leaves only this lambda, so a sweep
  // goes on to its next text.
  auto expect_same = [](const std::string& text) {
    double want = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), want);
    ASSERT_EQ(parsed.ec, std::errc()) << text;
    const auto r = read<V<double>>("{\"v\":" + text + "}");
    ASSERT_TRUE(r) << text << ": " << r.error();
    EXPECT_EQ(std::bit_cast<std::uint64_t>(r->v), std::bit_cast<std::uint64_t>(want)) << text;
  };
  // A worked tie: 9007199254740993 is 2^53 + 1, midway between the doubles 9007199254740992 and
  // 9007199254740994, and goes to the one with the even significand, the lower. In the same way
  // 1.00000000000000011102230246251565404236316680908203125 is exactly 1 + 2^-53 and rounds to 1,
  // while the text ending in 126 must give the next double up. Dropping any trailing digit as
  // negligible would break that pair.
  for (const char* text : {
           "0.1",
           "0.2",
           "0.3",
           "0.30000000000000004",
           "-0.0",
           "0e5",
           "0.000e-9",
           "1e22",
           "1e23",
           "-1e22",
           "1e-22",
           "1e-23",
           "9007199254740992.0",
           "9007199254740993.0",
           "900719925474099.3e1",
           "9007199254740991e-22",
           "9007199254740993e-22",
           "4503599627370497.5",
           "2.2250738585072014e-308",
           "2.2250738585072011e-308",
           "4.9e-324",
           "1.7976931348623157e308",
           "8.98846567431158e307",
           "0.000000000000000000001",
           "123456789012345678e-5",
           "1234567890123456789e-3",
           "0.1234567890123456789",
           "0.12345678901234567890123",
           "3.141592653589793",
           "2.718281828459045",
           "271.33585764563693",
           "499.99999999999994",
           "1e0",
           "5E-1",
           "1.0e+2",
           "-123.456e-7",
           "10000000000000000000000.0",
           "0.00000000000000000000000000000000000001",
           "7.2057594037927933e16",
           "1.00000000000000011102230246251565",
           // Ties and near-ties between two doubles, with 17 to 19 digits: rounding needs every bit.
           "9007199254740993.0",
           "9007199254740995.0",
           "9007199254740993.00",
           "900719925474099300e-2",
           "9007199254740993000e-3",
           "18014398509481985.0",
           "18014398509481987",
           "4503599627370496.5",
           "4503599627370497.5",
           "1.0000000000000002220446049250313080847263336181640625",
           "1.00000000000000011102230246251565404236316680908203125",
           "1.00000000000000011102230246251565404236316680908203124",
           "1.00000000000000011102230246251565404236316680908203126",
           "9223372036854775807.0",
           "9223372036854775808.0",
           "18446744073709551615.0",
           "18446744073709551615e-20",
           "9999999999999999999e288",
           "9999999999999999999e-342",
           // Products whose low bits are all ones, where the second word of the power decides.
           "7.3177701707893310e15",
           "1.7763568394002504646778106689453125e-15",
           "2.44140625e-4",
           "4.35663999999999933e-28",
           "1.11111111111111111e-300",
           // The smallest normal double and the subnormals below it, which the products leave to the slow way.
           "2.2250738585072013e-308",
           "2.2250738585072009e-308",
           "2."
           "22507385850720088902458687608585988765042311224095946549352480256244000922823569517877588880375915526423097"
           "80950434312085877387158357291821993020294379224223559819827501242041788969571311791082261043971979604000454"
           "89739193807919893608152561311337614984204327175103362739154978273159414382813627511383860409424946494228631"
           "66954291050802018159266421349966065178030950759130587198464239060686371020051087232827846788436319445158661"
           "35041223479014792369585208321597621066375401613736583044193603714778355306682834535634005074073040135602968"
           "04637591858316312422452159926254649430083685186171942241764645513713542013221703137049658321015465406803539"
           "74179060225895030235019375197730309457631732108525072993050897615825191597207572324554347709124613174935802"
           "81734466552734375e-308",
           "4.9406564584124654e-324",
           "1e-323",
           // The largest doubles: their last step is checked against the decimal itself.
           "1.7976931348623157e308",
           "1.7976931348623156e308",
           "1.797693134862315e308",
           "8.988465674311579e307",
           "1e308",
       })
    expect_same(text);

  // The fixed seed makes a failure repeatable. The loops below share this one generator, so
  // changing the count or the draws of an earlier loop changes the texts that the later ones try.
  std::mt19937_64 rng(2026);
  // Short everyday spellings. With at most 11 whole digits, 19 decimals and an exponent within 30
  // either way, the values stay far inside the range of double, so this loop needs no filter
  // before `expect_same`.
  for (int i = 0; i < 100000; ++i) {
    std::string text = rng() % 4 == 0 ? "-" : "";
    // Number of digits before the point, 0 to 11. Zero stands for a lone "0", and the first digit
    // is otherwise drawn from 1 to 9, because JSON refuses a leading zero such as `01`.
    const int whole = static_cast<int>(rng() % 12);
    text += whole == 0 ? "0" : std::to_string(1 + rng() % 9);
    for (int k = 1; k < whole; ++k)
      text += static_cast<char>('0' + rng() % 10);
    const int fraction = static_cast<int>(rng() % 20);
    // A text with no whole digits gets a fraction even when `fraction` is 0, hence the `std::max`
    // below: it becomes something like "0.7". With whole digits and no fraction the point is left
    // out, so "482" exercises integers read into a double field.
    if (fraction > 0 || whole == 0) {
      text += '.';
      for (int k = 0; k < std::max(fraction, 1); ++k)
        text += static_cast<char>('0' + rng() % 10);
    }
    // A third of the texts get an exponent from -30 to 30.
    if (rng() % 3 == 0)
      text += "e" + std::to_string(static_cast<int>(rng() % 61) - 30);
    expect_same(text);
  }
  // Up to 19 significant digits at every scale a double reaches, spelled with a point and an exponent.
  for (int i = 0; i < 200000; ++i) {
    std::string text = rng() % 2 == 0 ? "-" : "";
    const int digits = 1 + static_cast<int>(rng() % 19);
    // Where the point goes, from 0 to `digits`. Both ends mean no point at all: 0 is ruled out by
    // `k > 0` and `digits` is past the last `k`. JSON needs a digit on each side of a point, and
    // this keeps one there.
    const int point = static_cast<int>(rng() % static_cast<unsigned>(digits + 1));
    for (int k = 0; k < digits; ++k) {
      if (k == point && k > 0)
        text += '.';
      // The first digit comes from 1 to 9 and the others from 0 to 9, so all `digits` of them are
      // significant and there is no leading zero.
      text += static_cast<char>((k == 0 ? '1' : '0') + rng() % (k == 0 ? 9 : 10));
    }
    // Exponents run from -340 to 309, which together with up to 19 digits goes past both ends of
    // the double range. The filter below is there for those texts.
    text += "e" + std::to_string(static_cast<int>(rng() % 650) - 340);
    double d = 0;
    // Converted once here only to decide whether the text can be used, since `expect_same` would
    // fail its first assertion on one that `from_chars` reports an error for. Doubles from 1e308
    // upwards are left to the hand-written cases.
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), d);
    // Beyond the doubles, and the largest one's neighbourhood, the reader refuses what from_chars clamps.
    if (parsed.ec == std::errc() && std::fabs(d) < 1e308)
      expect_same(text);
  }
  // The shortest texts of random doubles of every scale, and their 17-digit texts, read back as those doubles.
  for (int i = 0; i < 1000000; ++i) {
    // Random bits, not a random value, make every exponent equally likely, so tiny, subnormal and
    // huge doubles all turn up. Drawing evenly over the range of values would give almost nothing
    // but huge ones.
    const double d = std::bit_cast<double>(rng());
    // An exponent field of all ones is an infinity or a NaN, about one draw in 2048, and JSON has
    // no spelling for either.
    if (!std::isfinite(d))
      continue;
    // Large enough for both forms below: the longest, such as -1.7976931348623157e+308, has 24
    // characters. `to_chars` writes no terminating zero, so the string is built from the start of
    // the buffer and the returned end pointer.
    char buf[40];
    expect_same(std::string(buf, std::to_chars(buf, buf + sizeof buf, d).ptr));
    // A precision of 16 counts the digits after the point, which makes 17 significant digits,
    // enough to single out any double. These texts are often longer than the shortest one and may
    // have different digits, but must lead back to the same bits.
    if (i % 4 == 0)
      expect_same(std::string(buf, std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific, 16).ptr));
  }
  // And those of amounts, the numbers a store holds most.
  std::uniform_real_distribution<double> money(0, 500);
  // Shortest texts again, this time for values from 0 up to 500.
  for (int i = 0; i < 100000; ++i) {
    char buf[40];
    expect_same(std::string(buf, std::to_chars(buf, buf + sizeof buf, money(rng)).ptr));
  }
}

// The message shows the double that was read, not the text: `1.5e-5` comes back as 0.000015, and a
// whole value gets ".0" so that it cannot pass for an integer. 2e-324 is less than half the
// smallest subnormal, about 4.94e-324, so it has already become zero when the message is made. A
// string field is used because it refuses every number.
TEST(RecordReader, FoundFloatsAreWrittenInPlainDecimal) {
  const Case cases[] = {
      {"1.5", "1.5"},
      {"-1.5", "-1.5"},
      {"0.30000000000000004", "0.30000000000000004"},
      {"1e0", "1.0"},
      {"0.0", "0.0"},
      {"1e15", "1000000000000000.0"},
      {"1e16", "10000000000000000.0"},
      {"1e20", "100000000000000000000.0"},
      {"0.00001", "0.00001"},
      {"1.5e-5", "0.000015"},
      {"1e-7", "0.0000001"},
      {"5e-324", "0." + std::string(323, '0') + "5"},
      {"2e-324", "0.0"},
      // Exactly halfway between two shortest candidates: the one farther from zero.
      {"562949953421312.25", "562949953421312.3"},
      {"-562949953421312.25", "-562949953421312.3"},
      {"562949953421312.75", "562949953421312.8"},
  };
  for (const auto& c : cases) {
    // The number starts after the 5 bytes of `{"v":`, so its last byte, where the failure is
    // reported, is at 5 plus its length: column 8 for "1.5".
    EXPECT_EQ(outcome<V<std::string>>("{\"v\":" + c.input + "}"), "invalid type: floating point `" + c.expected +
                                                                      "`, expected a string at line 1 column " +
                                                                      std::to_string(5 + c.input.size()))
        << c.input;
  }
}

TEST(RecordReader, FoundStringsUseMessageEscaping) {
  const Case cases[] = {
      {R"("a\"b\\c")", R"("a\"b\\c")"},
      {R"("\n\r\t\u0000")", R"("\n\r\t\0")"},
      {R"("'")", R"("'")"},
      {R"("\u0001\b\u000b\f\u007f\u0080")", R"("\u{1}\u{8}\u{b}\u{c}\u{7f}\u{80}")"},
      {R"("e\u0301")", R"("e\u{301}")"},
      {R"("\u200c\u200d\u034f")", R"("\u{200c}\u{200d}\u{34f}")"},
      {"\"\xE2\x9D\xA4\\ufe0f\"", "\"\xE2\x9D\xA4\\u{fe0f}\""},
      {R"("\u00a0\u00ad\u200b\u2028\u3000\ufeff\ue000\u0378\ud7ff")",
       R"("\u{a0}\u{ad}\u{200b}\u{2028}\u{3000}\u{feff}\u{e000}\u{378}\u{d7ff}")"},
      {R"("\udb40\udc01\udb80\udc00\udbff\udfff")", R"("\u{e0001}\u{f0000}\u{10ffff}")"},
      {"\"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\xEF\xBF\xBD \"",
       "\"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\xEF\xBF\xBD \""},
      {"\"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD\"", "\"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD\""},
  };
  for (const auto& c : cases) {
    const auto r = read<V<std::int64_t>>("{\"v\":" + c.input + "}");
    ASSERT_FALSE(r);
    // The column counts bytes, not characters: an é written directly moves it by two. `input`
    // includes its own quotes, so the sum lands on the closing one.
    EXPECT_EQ(r.error(), "invalid type: string " + c.expected + ", expected i64 at line 1 column " +
                             std::to_string(5 + c.input.size()))
        << c.input;
  }
}

TEST(RecordReader, ObjectFormDataFailuresAndPoints) {
  const Case cases[] = {
      {R"({})", "missing field `a` at line 1 column 2"},
      {"{ }", "missing field `a` at line 1 column 3"},
      {R"({"c":1})", "missing field `a` at line 1 column 7"},
      {R"({"a":1})", "missing field `c` at line 1 column 7"},
      {R"({"a":1,"c":2})", "ok"},
      {R"({"a":1,"a":2})", "duplicate field `a` at line 1 column 10"},
      {R"({"a":1,"a" :2})", "duplicate field `a` at line 1 column 11"},
      {"{\"a\":1,\"a\"\n\n:2}", "duplicate field `a` at line 3 column 0"},
      {R"({"a":1,"a")", "duplicate field `a` at line 1 column 10"},
      // The reader gives up after the whitespace and a closing brace that follow the repeated key.
      {R"({"a":1,"a" })", "duplicate field `a` at line 1 column 12"},
      {R"({"\u0061":1,"c":2,"a":3})", "duplicate field `a` at line 1 column 21"},
      {R"({"A":1,"a":1,"c":2})", "ok"},
      {R"({"x":1,"x":2,"a":1,"c":2})", "ok"},
      {R"({"b":null,"a":1,"c":2})", "invalid type: null, expected i64 at line 1 column 9"},
      {R"({"a":"x","c":[} )", "invalid type: string \"x\", expected i64 at line 1 column 8"},
      {R"({"a":1,"c":2,})", "trailing comma at line 1 column 14"},
      {R"({"a":1,"c":2}])", "trailing characters at line 1 column 14"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(outcome<DefMid>(c.input), c.expected) << c.input;
}

// Elements fill the fields in table order, and the length reported is the index of the first
// required field left without one. For `[1]`, `b` takes its default and `c`, at index 2, is
// missing, hence "invalid length 2" for a list of one. The expected count includes defaulted
// fields. Once the fourth field is filled only the closing bracket may follow, so a fifth element
// is "trailing characters" and not a length failure.
TEST(RecordReader, ArrayFormLengthsWithDefaultedFields) {
  const Case cases[] = {
      {"[]", "invalid length 0, expected struct DefMid with 4 elements at line 1 column 2"},
      {"[ ]", "invalid length 0, expected struct DefMid with 4 elements at line 1 column 3"},
      {"[1]", "invalid length 2, expected struct DefMid with 4 elements at line 1 column 3"},
      {"[1 \n ]", "invalid length 2, expected struct DefMid with 4 elements at line 2 column 2"},
      {"[1,2]", "invalid length 2, expected struct DefMid with 4 elements at line 1 column 5"},
      {"[1,2,3]", "ok"},
      {"[1,2,3,4]", "ok"},
      {"[1,2,3,4,5]", "trailing characters at line 1 column 10"},
      {"[1,2,3,4,]", "trailing comma at line 1 column 10"},
      {"[1,2,3,4,", "trailing characters at line 1 column 9"},
      {"[1,2,3,4", "EOF while parsing a list at line 1 column 8"},
      {"[1,2,3,]", "trailing comma at line 1 column 8"},
      {"[1,2,3,", "EOF while parsing a value at line 1 column 7"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"[1,2,3,4 x", "trailing characters at line 1 column 10"},
      {"5", "invalid type: integer `5`, expected struct DefMid at line 1 column 1"},
      {"\"m\"", "invalid type: string \"m\", expected struct DefMid at line 1 column 3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(outcome<DefMid>(c.input), c.expected) << c.input;

  // `outcome` hides the values, so this reads again to see that the third element reached `c` and
  // that `d` took its default.
  const auto r = read<DefMid>("[1,2,3]");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->c, 3);
  EXPECT_EQ(r->d, 0);
  // With a single field the message says "element", not "elements".
  EXPECT_EQ(outcome<One>("[]"), "invalid length 0, expected struct One with 1 element at line 1 column 2");
}

// Lists of records are sized by a quick scan before they are read; neither texts full of brackets,
// quotes and commas nor a hostile run of commas may mislead the read itself.
TEST(RecordReader, ListsOfRecordsWhateverTheirTexts) {
  using Names = std::vector<V<std::string>>;
  // The four records mix the object form with the array form, `["x\"]"]`, and their strings hold
  // brackets, commas, escaped quotes and a backslash just before the closing quote. A scan that
  // lost track of where a string ends would miscount here.
  const auto names = read<Names>(R"([{"v":"],[{\"\\"},["x\"]"],{"v":"\\"},{"v":",,"}])");
  ASSERT_TRUE(names) << names.error();
  // Has to stop the test on a wrong size, because the lines below index into the list.
  ASSERT_EQ(names->size(), 4u);
  EXPECT_EQ((*names)[0].v, "],[{\"\\");
  EXPECT_EQ((*names)[1].v, "x\"]");
  EXPECT_EQ((*names)[3].v, ",,");
  // A million commas suggest a million elements, but the read must still fail at the very first
  // comma, column 2.
  EXPECT_EQ(read<Names>("[" + std::string(1000000, ',') + "]").error(), "expected value at line 1 column 2");
  EXPECT_EQ(read<Names>("[{\"v\":\"a\"},").error(), "EOF while parsing a value at line 1 column 11");
  // The string never closes, so the failure stands at the end of the text: 2 bytes of `["` and 12
  // letters make column 14.
  EXPECT_EQ(read<Names>("[\"unterminated").error(), "EOF while parsing a string at line 1 column 14");
}

// The reader stops at the first failure it meets going left to right, so broken brackets or raw
// control bytes further on do not change the message. Checking the syntax of the whole text
// beforehand would change these results.
TEST(RecordReader, TypeFailureComesBeforeALaterSyntaxError) {
  EXPECT_EQ(outcome<DefMid>(R"({"a":true,"c":[1,}}}}})"),
            "invalid type: boolean `true`, expected i64 at line 1 column 9");
  EXPECT_EQ(outcome<DefMid>(R"({"a":1,"a":)"
                            "\x01\x02"),
            "duplicate field `a` at line 1 column 10");
}

// An optional field may be missing without a default in its table, and null means the same as
// missing. The array form is stricter: `[]` fails while `[null]` is fine. A field holding any
// value is the reverse case, where null is a real value but a missing key is a failure.
TEST(RecordReader, OptionalListAndAnyKinds) {
  using Opt = V<std::optional<std::string>>;
  EXPECT_FALSE(read<Opt>(R"({"v":null})")->v.has_value());
  EXPECT_FALSE(read<Opt>(R"({})")->v.has_value());
  EXPECT_EQ(read<Opt>(R"({"v":"x"})")->v, "x");
  EXPECT_EQ(outcome<Opt>(R"({"v":nope})"), "expected ident at line 1 column 7");
  EXPECT_EQ(outcome<Opt>("[]"), "invalid length 0, expected struct V with 1 element at line 1 column 2");
  EXPECT_EQ(outcome<Opt>("[null]"), "ok");

  using List = V<std::vector<double>>;
  EXPECT_EQ(read<List>(R"({"v":[1,2.5]})")->v, (std::vector<double>{1.0, 2.5}));
  EXPECT_EQ(outcome<List>(R"({"v":[1,]})"), "trailing comma at line 1 column 9");
  EXPECT_EQ(outcome<List>(R"({"v":[1,"x"]})"), "invalid type: string \"x\", expected f64 at line 1 column 11");

  using Any = V<Value>;
  EXPECT_EQ(outcome<Any>(R"({})"), "missing field `v` at line 1 column 2");
  EXPECT_TRUE(read<Any>(R"({"v":null})")->v.is_null());
  const auto tree = read<Any>(R"({"v":{"b":1,"a":2,"a":3,"B":0}})");
  ASSERT_TRUE(tree);
  // Inside a generic value a repeated key is no failure: the last one wins, so `a` is 3. Keys come
  // out in byte order, which puts `B` before `a`.
  EXPECT_EQ(to_json(tree->v), R"({"B":0,"a":3,"b":1})");
  // Writing keeps the class of a number: 1.0 does not turn into 1, `-0` is written as -0.0, and
  // the largest unsigned 64-bit integer keeps all its digits.
  EXPECT_EQ(to_json(*parse_value("[1.0,1e22,-0,-5,18446744073709551615]")), "[1.0,1e22,-0.0,-5,18446744073709551615]");
}

// Decimal text keeps a number as it was spelled when read from the text itself. In argument mode
// the number has already become a value, so it is spelled anew: `-1.50` gives "-1.5" and `1E+21`
// gives "1e21". A quoted amount is the same in both modes, spaces included.
TEST(RecordReader, DecimalTextAndNullableListKinds) {
  // What each mode makes of one input: the text read, or the failure.
  struct Both {
    std::string input;
    std::string text_mode;
    std::string argument_mode;
  };
  // Takes the result of either mode. The "text " prefix keeps a string that was read from being
  // mistaken for a failure message.
  auto decimal = [](auto r) { return r ? "text " + r->v.text : r.error(); };
  const Both amounts[] = {
      {R"({"v":" 110.00 "})", "text  110.00 ", "text  110.00 "},
      {R"({"v":110})", "text 110", "text 110"},
      {R"({"v":-1.50})", "text -1.50", "text -1.5"},
      {R"({"v":5e-7})", "text 5e-7", "text 5e-7"},
      {R"({"v":1E+21})", "text 1E+21", "text 1e21"},
      {R"({"v":null})", "invalid type: null, expected a string at line 1 column 9",
       "invalid type: null, expected a string"},
      {R"({"v":true})", "invalid type: boolean `true`, expected a string at line 1 column 9",
       "invalid type: boolean `true`, expected a string"},
      {R"({"v":[1]})", "invalid type: sequence, expected a string at line 1 column 5",
       "invalid type: sequence, expected a string"},
      {R"({"v":01})", "invalid number at line 1 column 7", "parse: invalid number at line 1 column 7"},
      {R"({"v":1.})", "invalid number at line 1 column 8", "parse: invalid number at line 1 column 8"},
  };
  using Amount = V<DecimalText>;
  for (const auto& c : amounts) {
    EXPECT_EQ(decimal(read<Amount>(c.input)), c.text_mode) << c.input;
    const auto parsed = parse_value(c.input);
    // A text that does not parse has no value to hand on, so the condition must be checked before
    // `*parsed` is used.
    EXPECT_EQ(parsed ? decimal(from_value<Amount>(*parsed)) : "parse: " + parsed.error(), c.argument_mode) << c.input;
  }

  using List = V<NullableList<double>>;
  // Reports just the count, so null and `[]` both show as "0 elements". Null is accepted for the
  // list as a whole only: a missing key and a null element both fail.
  auto size = [](auto r) { return r ? std::to_string(r->v.size()) + " elements" : r.error(); };
  const Both lists[] = {
      {R"({"v":null})", "0 elements", "0 elements"},
      {R"({"v":[]})", "0 elements", "0 elements"},
      {R"({"v":[1,2]})", "2 elements", "2 elements"},
      {R"({})", "missing field `v` at line 1 column 2", "missing field `v`"},
      {R"({"v":{}})", "invalid type: map, expected a sequence at line 1 column 5",
       "invalid type: map, expected a sequence"},
      {R"({"v":[null]})", "invalid type: null, expected f64 at line 1 column 10", "invalid type: null, expected f64"},
      {R"({"v":nil})", "expected ident at line 1 column 7", "parse: expected ident at line 1 column 7"},
  };
  for (const auto& c : lists) {
    EXPECT_EQ(size(read<List>(c.input)), c.text_mode) << c.input;
    const auto parsed = parse_value(c.input);
    EXPECT_EQ(parsed ? size(from_value<List>(*parsed)) : "parse: " + parsed.error(), c.argument_mode) << c.input;
  }
}

// Text mode meets fields in the order of the text, argument mode in the order of the table. With
// `{"c":"x","a":"y"}` the first complains about "x" and the second about "y". Repeated keys have
// already been merged in argument mode, the last one winning, so a bad first `a` can be hidden by
// a good second one. An array's full length is known there as well, so six elements are reported
// as 6, but only after the elements that have fields were accepted.
TEST(RecordReader, ArgumentModeDiffersOnlyWhereItMust) {
  struct Both {
    std::string input;
    std::string text_mode;
    std::string argument_mode;
  };
  const Both cases[] = {
      {R"({"a":1,"c":2})", "ok", "ok"},
      {R"({"c":"x","a":"y"})", "invalid type: string \"x\", expected i64 at line 1 column 8",
       "invalid type: string \"y\", expected i64"},
      {R"({"a":1,"a":"x","c":1})", "duplicate field `a` at line 1 column 10",
       "invalid type: string \"x\", expected i64"},
      {R"({"a":"x","a":1,"c":1})", "invalid type: string \"x\", expected i64 at line 1 column 8", "ok"},
      {R"({"c":1})", "missing field `a` at line 1 column 7", "missing field `a`"},
      {"[1]", "invalid length 2, expected struct DefMid with 4 elements at line 1 column 3",
       "invalid length 2, expected struct DefMid with 4 elements"},
      {"[1,2,3,4,5,6]", "trailing characters at line 1 column 10",
       "invalid length 6, expected fewer elements in array"},
      {"[\"x\",2,3,4,5,6]", "invalid type: string \"x\", expected i64 at line 1 column 4",
       "invalid type: string \"x\", expected i64"},
      {"1.5", "invalid type: floating point `1.5`, expected struct DefMid at line 1 column 3",
       "invalid type: floating point `1.5`, expected struct DefMid"},
      {R"({"a":-0,"c":1})", "invalid type: floating point `-0.0`, expected i64 at line 1 column 7",
       "invalid type: floating point `-0.0`, expected i64"},
      {R"({"a":9223372036854775808,"c":1})",
       "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 24",
       "invalid value: integer `9223372036854775808`, expected i64"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome<DefMid>(c.input), c.text_mode) << c.input;
    EXPECT_EQ(argument_outcome<DefMid>(c.input), c.argument_mode) << c.input;
  }
  // Keys in the reverse of the table's order still all find their fields; one left at its default
  // of 0 would bring the sum below 10.
  const auto same = from_value<DefMid>(*parse_value(R"({"d":4,"c":3,"b":2,"a":1})"));
  ASSERT_TRUE(same);
  EXPECT_EQ(same->a + same->b + same->c + same->d, 10);
  // Values built in code hold non-negative integers as unsigned, as parsing does.
  EXPECT_EQ(from_value<V<std::uint64_t>>(Value(Value::Object{{"v", Value(180)}}))->v, 180u);
}

} // namespace
} // namespace quorvella::json
