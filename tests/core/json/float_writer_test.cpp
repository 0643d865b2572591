// The float writer's layout of the shortest digits against a plain reading of std::to_chars(double, scientific):
// the same text for every double, in the writer's layout and the messages' plain one (where a double exactly
// halfway between two shortest candidates takes the one farther from zero).
#include "core/json/float_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace quorvella::json {
namespace {

// The reference, read off std::to_chars: the digits and exponent of its shortest scientific text, laid out
// plain for decimal exponents -5..15 and as "1.234e-6" otherwise.
struct Reference {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

Reference reference_shortest(double d) {
  char buf[40];
  const char* const end = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific).ptr;
  Reference r;
  const char* p = buf;
  if (*p == '-') {
    r.negative = true;
    ++p;
  }
  const char* e = static_cast<const char*>(std::memchr(p, 'e', static_cast<std::size_t>(end - p)));
  for (const char* c = p; c < e; ++c)
    if (*c != '.')
      r.digits += *c;
  r.exponent = std::stoi(std::string(e + 1, end));
  return r;
}

std::string reference_plain(const Reference& r) {
  std::string out = r.negative ? "-" : "";
  const int count = static_cast<int>(r.digits.size());
  if (r.exponent >= 0) {
    const int whole = r.exponent + 1;
    if (count <= whole)
      return out + r.digits + std::string(static_cast<std::size_t>(whole - count), '0') + ".0";
    return out + r.digits.substr(0, static_cast<std::size_t>(whole)) + "." +
           r.digits.substr(static_cast<std::size_t>(whole));
  }
  return out + "0." + std::string(static_cast<std::size_t>(-r.exponent - 1), '0') + r.digits;
}

std::string reference_text(double d) {
  const Reference r = reference_shortest(d);
  if (r.exponent >= -5 && r.exponent <= 15)
    return reference_plain(r);
  std::string out = r.negative ? "-" : "";
  out += r.digits.substr(0, 1);
  if (r.digits.size() > 1)
    out += "." + r.digits.substr(1);
  return out + "e" + std::to_string(r.exponent);
}

std::string ours(double d) {
  char buf[kFloatChars];
  return {buf, write_float(buf, d)};
}

double from_bits(std::uint64_t bits) {
  return std::bit_cast<double>(bits);
}

// Checks one double; returns whether it matched, so that a loop can stop after a few failures.
bool same(double d) {
  if (!std::isfinite(d))
    return true;
  const std::string expected = reference_text(d);
  const std::string got = ours(d);
  EXPECT_EQ(got, expected) << "bits 0x" << std::hex << std::bit_cast<std::uint64_t>(d);
  return got == expected;
}

TEST(FloatWriter, EdgeCasesMatchToChars) {
  const double max = std::numeric_limits<double>::max();
  const double least_normal = std::numeric_limits<double>::min();
  const double least = std::numeric_limits<double>::denorm_min();
  const struct {
    double value;
    std::string text; // the writer's text, the same as the reference's
  } cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {least, "5e-324"},
      {-least, "-5e-324"},
      {2 * least, "1e-323"},
      {least_normal, "2.2250738585072014e-308"},
      {std::nextafter(least_normal, 0.0), "2.225073858507201e-308"},
      {max, "1.7976931348623157e308"},
      {std::nextafter(max, 0.0), "1.7976931348623155e308"},
      {1.0, "1.0"},
      {0.1, "0.1"},
      {0.3, "0.3"},
      {0.30000000000000004, "0.30000000000000004"},
      {1e15, "1000000000000000.0"},
      {9.999999999999998e15, "9999999999999998.0"},
      {1e16, "1e16"},
      {1e22, "1e22"},
      {1e23, "1e23"},
      {9007199254740992.0, "9007199254740992.0"},
      {9007199254740994.0, "9007199254740994.0"},
      {18446744073709551616.0, "1.8446744073709552e19"},
      {0.00001, "0.00001"},
      {0.000012345678901234567, "0.000012345678901234568"},
      {9.99999999999999e-6, "9.99999999999999e-6"},
      {9.99999999999999e-5, "0.0000999999999999999"},
      {1e-6, "1e-6"},
      {123456789012345.67, "123456789012345.67"},
      {1234567890123456.7, "1234567890123456.8"},
      {5e-310, "5e-310"},
      {2.2250738585072011e-308, "2.225073858507201e-308"},
      {4.9406564584124654e-324 * 3, "1.5e-323"},
      {1.7976931348623157e308 / 3, "5.992310449541053e307"},
      {0.5, "0.5"},
      {0.125, "0.125"},
      {1.5e300, "1.5e300"},
      {2.5e-300, "2.5e-300"},
      {-123.456, "-123.456"},
      {123456.0 * 11, "1358016.0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ours(c.value), c.text);
    EXPECT_EQ(reference_text(c.value), c.text);
  }
}

TEST(FloatWriter, PowersOfTwoAndTenAndTheirNeighboursMatchToChars) {
  std::vector<double> values;
  for (int e = -1074; e <= 1023; ++e)
    values.push_back(std::ldexp(1.0, e));
  for (int e = -323; e <= 308; ++e)
    values.push_back(std::strtod(("1e" + std::to_string(e)).c_str(), nullptr));
  // Every digit count: 1, 12, 123, ... at every decimal exponent.
  for (int count = 1; count <= 17; ++count) {
    std::string digits;
    for (int i = 0; i < count; ++i)
      digits += static_cast<char>('1' + i % 9);
    for (int e = -320; e <= 300; e += 7)
      values.push_back(std::strtod((digits + "e" + std::to_string(e)).c_str(), nullptr));
  }
  int failures = 0;
  for (const double v : values) {
    for (const double w : {v, std::nextafter(v, 0.0), std::nextafter(v, HUGE_VAL), std::nextafter(v, -HUGE_VAL)}) {
      failures += same(w) && same(-w) ? 0 : 1;
      ASSERT_LT(failures, 10);
    }
  }
}

TEST(FloatWriter, EveryBinaryExponentsFirstAndLastSignificandsMatchToChars) {
  // Where the exponent of ten steps, and the lower neighbour's closer boundary at each power of two.
  int failures = 0;
  for (std::uint64_t biased = 0; biased < 2047; ++biased) {
    for (std::uint64_t f = 0; f < 4; ++f) {
      for (const std::uint64_t fraction : {f, ((std::uint64_t{1} << 52) - 1) - f, (std::uint64_t{1} << 51) + f}) {
        failures += same(from_bits(biased << 52 | fraction)) ? 0 : 1;
        ASSERT_LT(failures, 10);
      }
    }
  }
}

TEST(FloatWriter, IntegersAndShortBinaryFractionsMatchToChars) {
  // Exact small values, where ties between two shortest candidates happen: n / 2^j and n * 2^j.
  std::mt19937_64 rng(11);
  int failures = 0;
  for (int i = 0; i < 30000; ++i) {
    const auto n = static_cast<double>(rng() >> (rng() % 64));
    const int j = static_cast<int>(rng() % 120) - 60;
    failures += same(n) && same(std::ldexp(n, j)) ? 0 : 1;
    ASSERT_LT(failures, 10);
  }
  for (int n = 0; n <= 5000; ++n) {
    failures += same(n) && same(n / 1024.0) && same(n / 1e3) ? 0 : 1;
    ASSERT_LT(failures, 10);
  }
}

TEST(FloatWriter, RandomBitPatternsMatchToChars) {
  // Full-precision values of every magnitude (mostly 16 and 17 digits), and amounts like the store's. A bounded
  // sample, quick under the sanitizers; the same comparison over hundreds of millions found no difference.
  std::mt19937_64 rng(20260101);
  std::uniform_real_distribution<double> money(0, 500);
  int failures = 0;
  for (int i = 0; i < 80000; ++i) {
    failures += same(from_bits(rng())) ? 0 : 1;
    ASSERT_LT(failures, 10);
  }
  for (int i = 0; i < 20000; ++i) {
    failures += same(money(rng)) ? 0 : 1;
    ASSERT_LT(failures, 10);
  }
}

// The messages' digits: to_chars's, except that a double exactly halfway between two shortest candidates takes the
// upper one where to_chars takes the even one. The lower of two such candidates ends in 2 or 7 (the double is a
// binary fraction, so twice the candidate plus one is a multiple of 5), never in a zero that to_chars leaves out.
Reference reference_found(double d) {
  Reference r = reference_shortest(d);
  // Every significant digit of the double; none has more than 767.
  char buf[1024];
  const char* const end = std::to_chars(buf, buf + sizeof buf, std::fabs(d), std::chars_format::scientific, 800).ptr;
  std::string exact;
  for (const char* c = buf; c < end && *c != 'e'; ++c)
    if (*c != '.')
      exact += *c;
  const std::size_t half = r.digits.size();
  if (d == 0 || !exact.starts_with(r.digits + "5") || exact.find_first_not_of('0', half + 1) != std::string::npos)
    return r;
  ++r.digits.back();
  return r;
}

std::string found_text(double d) {
  std::string got;
  append_plain_float(got, d);
  return got;
}

TEST(FloatWriter, FoundTextTakesTheUpperOfTwoEquallyNearCandidates) {
  const struct {
    double value;
    std::string written; // the writer: the even one, as to_chars
    std::string found;   // reader messages: the one farther from zero
  } cases[] = {
      {562949953421312.25, "562949953421312.2", "562949953421312.3"},
      {-562949953421312.25, "-562949953421312.2", "-562949953421312.3"},
      {140737488355328.125, "140737488355328.12", "140737488355328.13"},
      {2147483648.1445313, "2147483648.1445312", "2147483648.1445313"},
      {0.009958267211914063, "0.009958267211914062", "0.009958267211914063"},
      // Ties whose even candidate is the upper one, and doubles that lie nearer one candidate.
      {562949953421312.75, "562949953421312.8", "562949953421312.8"},
      {140737488355328.375, "140737488355328.38", "140737488355328.38"},
      {562949953421312.5, "562949953421312.5", "562949953421312.5"},
      {0.1, "0.1", "0.1"},
      {1e23, "1e23", "100000000000000000000000.0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ours(c.value), c.written) << c.found;
    EXPECT_EQ(found_text(c.value), c.found);
  }
}

TEST(FloatWriter, PlainTextMatchesToCharsSaveForTies) {
  // The messages' plain form of the same digits, however far the point is.
  std::mt19937_64 rng(5);
  for (int i = 0; i < 20000; ++i) {
    const double d = from_bits(rng());
    if (!std::isfinite(d))
      continue;
    ASSERT_EQ(found_text(d), reference_plain(reference_found(d))) << std::hex << std::bit_cast<std::uint64_t>(d);
  }
  // Short binary fractions of large numbers, where the ties are.
  for (int i = 0; i < 20000; ++i) {
    const double d = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 40) - 60);
    ASSERT_EQ(found_text(d), reference_plain(reference_found(d))) << std::hex << std::bit_cast<std::uint64_t>(d);
  }
  for (const double d : {0.0, -0.0, 1e20, 1e-7, 5e-324, 1.7976931348623157e308})
    EXPECT_EQ(found_text(d), reference_plain(reference_found(d)));
}

} // namespace
} // namespace quorvella::json
