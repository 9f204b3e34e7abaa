// grouping::Styled in fmt: the options, the padding, and the text against fmt's
// own {:L} and glibc's printf under the matching locales.
#include "grouping/fmt.hpp"

#include "printf_oracle.hpp"

#include <fmt/compile.h>
#include <gtest/gtest.h>
#include <locale.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <locale>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using grouping::Styled;

template <class T, class = void>
struct CanStyle : std::false_type {};
template <class T>
struct CanStyle<T, std::void_t<decltype(Styled(std::declval<T>()))>>
    : std::true_type {};

// The types the library groups, and never a character or a truth value.
static_assert(CanStyle<signed char>::value && CanStyle<unsigned char>::value);
static_assert(CanStyle<std::size_t>::value && CanStyle<long double>::value);
static_assert(!CanStyle<char>::value && !CanStyle<wchar_t>::value);
static_assert(!CanStyle<char8_t>::value && !CanStyle<char32_t>::value);
static_assert(!CanStyle<bool>::value && !CanStyle<const char*>::value);

struct Case {
  std::string got;
  std::string expected;
};

void ExpectCases(const std::vector<Case>& cases) {
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
  }
}

// U+FF0C fullwidth comma, U+FF0E fullwidth full stop.
constexpr grouping::Style kFullwidth{"\uff0c", "\uff0e"};

TEST(FmtFormatter, WritesTheStyleAndPadsToTheWidth) {
  ExpectCases({
      {fmt::format("{}", Styled(1234567)), "1,234,567"},
      {fmt::format("{:>12.2}", Styled(-1234.5, grouping::kGerman)),
       "   -1.234,50"},
      {fmt::format("{:*<10}", Styled(12345u, grouping::kFrench)),
       "12\u202f345****"},
      {fmt::format("{:}", Styled(1234)), "1,234"},
      // Numbers go right by default, as in fmt.
      {fmt::format("{:8}", Styled(1234)), "   1,234"},
      {fmt::format("{:<8}", Styled(1234)), "1,234   "},
      {fmt::format("{:>8}", Styled(1234)), "   1,234"},
      {fmt::format("{:^8}", Styled(1234)), " 1,234  "},
      {fmt::format("{:^9}", Styled(1234)), "  1,234  "},
      // A fill that is itself an alignment, and fills of 2, 3 and 4 bytes.
      {fmt::format("{:<>8}", Styled(1234)), "<<<1,234"},
      {fmt::format("{:é^9}", Styled(1234)), "éé1,234éé"},
      {fmt::format("{:€<11}", Styled(1234567)), "1,234,567€€"},
      {fmt::format("{:😀>7}", Styled(1234)), "😀😀1,234"},
      {fmt::format("{:\u202f>7}", Styled(1234)), "\u202f\u202f1,234"},
      // A width the text already fills, or more than fills.
      {fmt::format("{:9}", Styled(1234567)), "1,234,567"},
      {fmt::format("{:3}", Styled(1234567)), "1,234,567"},
      {fmt::format("{:*^1}", Styled(-1.5)), "-1.5"},
      // A 3-byte separator is one column.
      {fmt::format("{:>8}", Styled(12345, grouping::kFrench)), "  12\u202f345"},
      {fmt::format("{:_<13.1}", Styled(-1234567.25, grouping::kSwiss)),
       "-1\u2019234\u2019567.2_"},
      // fmt counts an East Asian wide character as two columns.
      {fmt::format("{:>12}", Styled(1234567, kFullwidth)),
       " 1\uff0c234\uff0c567"},
      {fmt::format("{0:>6}|{0:<6}|{1:^7.1}", Styled(123), Styled(4.25)),
       "   123|123   |  4.2  "},
      {fmt::format(FMT_COMPILE("{:*>12.2}|{}"),
                   Styled(-1234.5, grouping::kGerman), Styled(1234567)),
       "***-1.234,50|1,234,567"},
  });
}

TEST(FmtFormatter, WritesEveryNamedStyle) {
  const struct {
    grouping::Style style;
    const char* integer;
    const char* fixed;
  } cases[] = {
      {grouping::kEnglish, "-1,234,567", "-1,234,567.89"},
      {grouping::kGerman, "-1.234.567", "-1.234.567,89"},
      {grouping::kFrench, "-1\u202f234\u202f567", "-1\u202f234\u202f567,89"},
      {grouping::kSwiss, "-1\u2019234\u2019567", "-1\u2019234\u2019567.89"},
      {grouping::kIndian, "-12,34,567", "-12,34,567.89"},
      {grouping::kUnderscore, "-1_234_567", "-1_234_567.89"},
      {grouping::kPlain, "-1234567", "-1234567.89"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fmt::format("{}", Styled(-1234567, c.style)), c.integer);
    EXPECT_EQ(fmt::format("{:.2}", Styled(-1234567.891, c.style)), c.fixed);
    EXPECT_EQ(fmt::format("{}", Styled(-1234567.89, c.style)), c.fixed);
  }
}

TEST(FmtFormatter, WritesEveryIntegerType) {
  ExpectCases({
      {fmt::format("{}", Styled(static_cast<signed char>(-128))), "-128"},
      {fmt::format("{}", Styled(static_cast<unsigned char>(255))), "255"},
      {fmt::format("{}", Styled(std::numeric_limits<short>::min())), "-32,768"},
      {fmt::format("{}", Styled(std::numeric_limits<unsigned short>::max())),
       "65,535"},
      {fmt::format("{}", Styled(std::numeric_limits<int>::min())),
       "-2,147,483,648"},
      {fmt::format("{}", Styled(std::numeric_limits<unsigned>::max())),
       "4,294,967,295"},
      {fmt::format("{}", Styled(0L)), "0"},
      {fmt::format("{}", Styled(std::numeric_limits<std::int64_t>::min())),
       "-9,223,372,036,854,775,808"},
      {fmt::format("{}", Styled(std::numeric_limits<std::uint64_t>::max())),
       "18,446,744,073,709,551,615"},
      {fmt::format("{:>27}", Styled(std::numeric_limits<long long>::min())),
       " -9,223,372,036,854,775,808"},
  });
}

#if defined(__SIZEOF_INT128__)
TEST(FmtFormatter, Writes128BitIntegers) {
  __extension__ typedef __int128 Int128;
  __extension__ typedef unsigned __int128 Uint128;
  const Int128 most_negative = static_cast<Int128>(Uint128{1} << 127);
  ExpectCases({
      {fmt::format("{}", Styled(most_negative)),
       "-170,141,183,460,469,231,731,687,303,715,884,105,728"},
      {fmt::format("{:.>60}", Styled(~Uint128{0}, grouping::kGerman)),
       ".........340.282.366.920.938.463.463.374.607.431.768.211.455"},
  });
}
#endif

TEST(FmtFormatter, WritesFloatsShortestOrFixed) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const long double long_inf = std::numeric_limits<long double>::infinity();
  ExpectCases({
      {fmt::format("{}", Styled(1234.5f)), "1,234.5"},
      {fmt::format("{}", Styled(0.1f)), "0.1"},
      {fmt::format("{:.3}", Styled(1234.5f)), "1,234.500"},
      {fmt::format("{:.0}", Styled(2.5f)), "2"},
      {fmt::format("{}", Styled(0.1 + 0.2)), "0.30000000000000004"},
      {fmt::format("{}", Styled(1e21)), "1,000,000,000,000,000,000,000"},
      {fmt::format("{}", Styled(-0.0)), "-0"},
      {fmt::format("{:.2}", Styled(-0.0)), "-0.00"},
      {fmt::format("{:.0}", Styled(2.5)), "2"},
      {fmt::format("{:.0}", Styled(3.5)), "4"},
      {fmt::format("{:.2}", Styled(1.005)), "1.00"},  // 1.00499999999999989...
      {fmt::format("{}", Styled(1234567.25L)), "1,234,567.25"},
      {fmt::format("{:.1}", Styled(2.25L)), "2.2"},
      {fmt::format("{:.3}", Styled(1234567.0625L, grouping::kGerman)),
       "1.234.567,062"},
      {fmt::format("{:>6}", Styled(inf)), "   inf"},
      {fmt::format("{:<6.2}", Styled(-inf)), "-inf  "},
      {fmt::format("{}", Styled(nan)), "nan"},
      {fmt::format("{:.2}", Styled(-nan)), "-nan"},
      {fmt::format("{:*^7}", Styled(-long_inf)), "*-inf**"},
      {fmt::format("{}", Styled(static_cast<float>(inf))), "inf"},
  });
}

// Texts past the formatter's stack buffer are made as strings instead.
TEST(FmtFormatter, WritesTextsLongerThanItsBuffer) {
  EXPECT_EQ(fmt::format("{:.1500}", Styled(1.0)),
            "1." + std::string(1500, '0'));
  const long double largest = std::numeric_limits<long double>::max();
  const std::string shortest = grouping::Shortest(largest, grouping::kFrench);
  EXPECT_GT(shortest.size(), grouping::detail::kFormatterBufferSize);
  EXPECT_EQ(fmt::format("{}", Styled(largest, grouping::kFrench)), shortest);
  EXPECT_EQ(fmt::format("{:.2}", Styled(-largest)),
            grouping::Fixed(-largest, 2));
  // Each 3-byte separator is still one column.
  std::size_t columns = 0;
  for (const char byte : shortest) columns += (byte & 0xc0) != 0x80 ? 1 : 0;
  ASSERT_LT(columns, 8000u);
  EXPECT_EQ(fmt::format("{:>8000}", Styled(largest, grouping::kFrench)),
            std::string(8000 - columns, ' ') + shortest);
}

TEST(FmtFormatter, WritesThroughEveryKindOfOutput) {
  const std::string expected = "  1\u202f234\u202f567,50";
  fmt::memory_buffer buffer;
  fmt::format_to(std::back_inserter(buffer), "{:>14.2}",
                 Styled(1234567.5, grouping::kFrench));
  EXPECT_EQ(fmt::to_string(buffer), expected);

  std::string text;
  fmt::format_to(std::back_inserter(text), "{:>14.2}",
                 Styled(1234567.5, grouping::kFrench));
  EXPECT_EQ(text, expected);

  std::vector<char> chars;
  fmt::format_to(std::back_inserter(chars), "{:>14.2}",
                 Styled(1234567.5, grouping::kFrench));
  EXPECT_EQ(std::string(chars.begin(), chars.end()), expected);

  char array[8];
  const auto truncated = fmt::format_to_n(array, sizeof array, "{:>14.2}",
                                          Styled(1234567.5, grouping::kFrench));
  EXPECT_EQ(truncated.size, expected.size());
  EXPECT_EQ(std::string(array, truncated.out), expected.substr(0, 8));
  EXPECT_EQ(
      fmt::formatted_size("{:>14.2}", Styled(1234567.5, grouping::kFrench)),
      expected.size());
}

TEST(FmtFormatter, RejectsEveryOptionOutsideFillAlignWidthPrecision) {
  // A precision on an integer, a type, a sign, '#', 'L', zero padding, a
  // dynamic width or precision, '{' as the fill, a precision without digits,
  // an alignment after the width, numbers past int.
  const char* const on_integers[] = {
      "{:.2}", "{:<8.0}", "{:d}",  "{: }",   "{:#}",          "{:L}",
      "{:0}",  "{:08}",   "{:{}}", "{:{<5}", "{:2147483648}",
  };
  const char* const on_floats[] = {
      "{:f}",   "{:.2f}", "{:s}",   "{:+}",    "{:>08}",
      "{:.{}}", "{:.}",   "{:<5<}", "{:<<<5}", "{:.99999999999}",
  };
  for (const char* format : on_integers) {
    EXPECT_THROW(
        static_cast<void>(fmt::format(fmt::runtime(format), Styled(1234), 5)),
        fmt::format_error)
        << format;
  }
  for (const char* format : on_floats) {
    EXPECT_THROW(
        static_cast<void>(fmt::format(fmt::runtime(format), Styled(12.5), 5)),
        fmt::format_error)
        << format;
  }
}

// The oracles' locales: fmt's {:L} through std::locale where numpunct can
// hold the separator, glibc's printf with the ' flag for all of them.
struct OracleLocale {
  const char* name;
  grouping::Style style;
};

constexpr OracleLocale kOracleLocales[] = {
    {"en_US.UTF-8", grouping::kEnglish},
    {"de_DE.UTF-8", grouping::kGerman},
    {"en_IN.UTF-8", grouping::kIndian},
    // numpunct<char> has a one-byte separator: "'" for de_CH, ' ' for fr_FR.
    {"fr_FR.UTF-8", grouping::kFrench},
    {"de_CH.UTF-8", grouping::kSwiss},
};

void PrintTo(const OracleLocale& locale, std::ostream* out) {
  *out << locale.name;
}

std::string MissingLocale(const char* name) {
  return std::string(name) + " is missing; make it with: echo '" + name +
         " UTF-8' >>/etc/locale.gen && locale-gen";
}

std::optional<std::locale> StdLocale(const char* name) {
  try {
    return std::locale(name);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

// printf under the oracle's locale, in the calling thread only.
using ThreadLocale = testing_support::OracleLocale;
using testing_support::PrintfGrouped;

std::string PrintfGrouped(double value, int decimals) {
  return PrintfGrouped(value, 0, decimals);
}

// Integers of every magnitude and both signs, and the extremes.
std::vector<long long> OracleIntegers() {
  std::vector<long long> values = {0,
                                   -1,
                                   999,
                                   1000,
                                   -100000,
                                   std::numeric_limits<long long>::min(),
                                   std::numeric_limits<long long>::max()};
  std::mt19937_64 rng(20261222);
  for (int i = 0; i < 20000; ++i) {
    const auto magnitude = static_cast<long long>(rng() >> (1 + rng() % 63));
    values.push_back(rng() & 1 ? -magnitude : magnitude);
  }
  return values;
}

struct FloatCase {
  double value;
  int decimals;
};

// Every decimal magnitude up to 1e22, exact ties, and whole cents.
std::vector<FloatCase> OracleFloats() {
  std::vector<FloatCase> cases = {{0.0, 2},  {-0.0, 2},   {0.5, 0},
                                  {1.5, 0},  {2.5, 0},    {999.995, 2},
                                  {1e22, 3}, {-1e15, 20}, {5e-324, 30}};
  std::mt19937_64 rng(1234567);
  for (int i = 0; i < 20000; ++i) {
    const int decimals = static_cast<int>(rng() % 21);
    const double sign = rng() & 1 ? -1.0 : 1.0;
    switch (i % 3) {
      case 0: {
        const double mantissa =
            1.0 + static_cast<double>(rng() >> 11) * 0x1p-53 * 9.0;
        const int exponent = static_cast<int>(rng() % 29) - 6;
        cases.push_back({sign * mantissa * std::pow(10.0, exponent), decimals});
        break;
      }
      case 1: {  // odd / 2^k has a 5 in its k-th decimal: a tie at k - 1
        const int k = 1 + static_cast<int>(rng() % 20);
        const double odd = static_cast<double>((rng() % (1u << 30)) | 1);
        cases.push_back({sign * std::ldexp(odd, -k), k - 1});
        break;
      }
      default:
        cases.push_back(
            {sign * static_cast<double>(rng() % 1000000000000ull) / 100, 2});
    }
  }
  return cases;
}

class FmtLocaleOracle : public testing::TestWithParam<OracleLocale> {};
class PrintfOracle : public testing::TestWithParam<OracleLocale> {};

// fmt's own {:L} with the same fill, alignment and width: the text and the
// padding both come from fmt.
TEST_P(FmtLocaleOracle, IntegersEqualFmtL) {
  const OracleLocale& oracle = GetParam();
  const auto locale = StdLocale(oracle.name);
  if (!locale) GTEST_SKIP() << MissingLocale(oracle.name);
  int mismatches = 0;
  for (const long long value : OracleIntegers()) {
    const auto magnitude = static_cast<unsigned long long>(value) * 2 + 1;
    const std::string expected =
        fmt::format(*locale, "{:*^30L}|{:<28L}", value, magnitude);
    const std::string got =
        fmt::format("{:*^30}|{:<28}", Styled(value, oracle.style),
                    Styled(magnitude, oracle.style));
    if (got != expected && ++mismatches <= 10) {
      ADD_FAILURE() << "fmt \"" << expected << "\", Styled \"" << got << '"';
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// fmt 9.1 miscounts the width of its own grouped floats ("{:>12.2Lf}" of
// 999.99 is 11 columns), and writes some long doubles with more decimals
// than asked for: only the text of doubles and floats is its, the padding is
// fmt's for text.
TEST_P(FmtLocaleOracle, FloatsWithAPrecisionEqualFmtL) {
  const OracleLocale& oracle = GetParam();
  const auto locale = StdLocale(oracle.name);
  if (!locale) GTEST_SKIP() << MissingLocale(oracle.name);
  int mismatches = 0;
  for (const FloatCase& c : OracleFloats()) {
    const auto single = static_cast<float>(c.value);
    const std::string expected = fmt::format(
        "{:*>40}|{:^30}", fmt::format(*locale, "{:.{}Lf}", c.value, c.decimals),
        fmt::format(*locale, "{:.{}Lf}", single, c.decimals));
    const std::string decimals = std::to_string(c.decimals);
    const std::string got = fmt::format(
        fmt::runtime("{:*>40." + decimals + "}|{:^30." + decimals + "}"),
        Styled(c.value, oracle.style), Styled(single, oracle.style));
    if (got != expected && ++mismatches <= 10) {
      ADD_FAILURE() << std::hexfloat << c.value << " decimals " << c.decimals
                    << ": fmt \"" << expected << "\", Styled \"" << got << '"';
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// printf's text, padded by fmt as any other text: the columns of a multi-byte
// separator are counted by fmt.
TEST_P(PrintfOracle, IntegersEqualPrintf) {
  const OracleLocale& oracle = GetParam();
  ThreadLocale locale(oracle.name);
  if (!locale.available()) GTEST_SKIP() << MissingLocale(oracle.name);
  int mismatches = 0;
  for (const long long value : OracleIntegers()) {
    const auto magnitude = static_cast<unsigned long long>(value) * 2 + 1;
    const std::string expected = fmt::format(
        "{:*^30}|{:<28}", PrintfGrouped(value), PrintfGrouped(magnitude));
    const std::string got =
        fmt::format("{:*^30}|{:<28}", Styled(value, oracle.style),
                    Styled(magnitude, oracle.style));
    if (got != expected && ++mismatches <= 10) {
      ADD_FAILURE() << "printf \"" << expected << "\", Styled \"" << got << '"';
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_P(PrintfOracle, FloatsWithAPrecisionEqualPrintf) {
  const OracleLocale& oracle = GetParam();
  ThreadLocale locale(oracle.name);
  if (!locale.available()) GTEST_SKIP() << MissingLocale(oracle.name);
  int mismatches = 0;
  for (const FloatCase& c : OracleFloats()) {
    const long double third = static_cast<long double>(c.value) / 3;
    const std::string expected =
        fmt::format("{:*>40}|{:^30}|{}", PrintfGrouped(c.value, c.decimals),
                    PrintfGrouped(static_cast<float>(c.value), c.decimals),
                    PrintfGrouped(third, c.decimals));
    const std::string decimals = std::to_string(c.decimals);
    const std::string got =
        fmt::format(fmt::runtime("{:*>40." + decimals + "}|{:^30." + decimals +
                                 "}|{:." + decimals + "}"),
                    Styled(c.value, oracle.style),
                    Styled(static_cast<float>(c.value), oracle.style),
                    Styled(third, oracle.style));
    if (got != expected && ++mismatches <= 10) {
      ADD_FAILURE() << std::hexfloat << c.value << " decimals " << c.decimals
                    << ": printf \"" << expected << "\", Styled \"" << got
                    << '"';
    }
  }
  EXPECT_EQ(mismatches, 0);
}

std::string LocaleName(const testing::TestParamInfo<OracleLocale>& info) {
  return std::string(info.param.name).substr(0, 5);  // en_US, de_DE, ...
}

INSTANTIATE_TEST_SUITE_P(NumpunctHoldsTheSeparator, FmtLocaleOracle,
                         testing::Values(kOracleLocales[0], kOracleLocales[1],
                                         kOracleLocales[2]),
                         LocaleName);
INSTANTIATE_TEST_SUITE_P(EveryStyleWithALocale, PrintfOracle,
                         testing::ValuesIn(kOracleLocales), LocaleName);

}  // namespace
