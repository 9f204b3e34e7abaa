// grouping::Styled in fmt: the cases every host passes, what is fmt's own,
// and the text against fmt's own {:L} and glibc's printf under the matching
// locales.
#include "grouping/fmt.hpp"
#include "grouping/locale.hpp"

#include "format_cases.hpp"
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

// The cases every host passes, here through fmt; outside the anonymous
// namespace, so that the test names show its name.
struct FmtFormat {
  using Error = fmt::format_error;
  static constexpr bool kMultiByteFill = true;
  static constexpr bool kReads128BitArguments = true;

  template <class... Args>
  static std::string Format(fmt::format_string<Args...> format,
                            Args&&... args) {
    return fmt::format(format, std::forward<Args>(args)...);
  }
  template <class Out, class... Args>
  static Out FormatTo(Out out, fmt::format_string<Args...> format,
                      Args&&... args) {
    return fmt::format_to(out, format, std::forward<Args>(args)...);
  }
  template <class Out, class... Args>
  static auto FormatToN(Out out, std::size_t n,
                        fmt::format_string<Args...> format, Args&&... args) {
    return fmt::format_to_n(out, n, format, std::forward<Args>(args)...);
  }
  template <class... Args>
  static std::size_t FormattedSize(fmt::format_string<Args...> format,
                                   Args&&... args) {
    return fmt::formatted_size(format, std::forward<Args>(args)...);
  }
  template <class... Args>
  static std::string VFormat(const std::string& format, const Args&... args) {
    return fmt::vformat(format, fmt::make_format_args(args...));
  }
  template <class... Args>
  static std::wstring WideVFormat(const std::wstring& format,
                                  const Args&... args) {
    return fmt::vformat(fmt::wstring_view(format),
                        fmt::make_wformat_args(args...));
  }
};

namespace {

using format_cases::ExpectCases;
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

// Format strings compiled by fmt, and C++17's checked ones.
TEST(FmtFormatter, WritesCompiledAndCheckedFormatStrings) {
  ExpectCases({
      {fmt::format(FMT_COMPILE("{:*>12.2}|{}"),
                   Styled(-1234.5, grouping::kGerman), Styled(1234567)),
       "***-1.234,50|1,234,567"},
      {fmt::format(FMT_COMPILE("{:+.1f}|{:<6d}|{: }"), Styled(2.25),
                   Styled(-12), Styled(7u)),
       "+2.2|-12   | 7"},
      {fmt::format(FMT_STRING("{:>{}}|{:.{}f}"), Styled(1234), 7,
                   Styled(0.5), 2),
       "  1,234|0.50"},
  });
}

TEST(FmtFormatter, WritesIntoAMemoryBuffer) {
  fmt::memory_buffer buffer;
  fmt::format_to(std::back_inserter(buffer), "{:>14.2}",
                 Styled(1234567.5, grouping::kFrench));
  EXPECT_EQ(fmt::to_string(buffer), "  1\u202f234\u202f567,50");
}

// The longest integer text of all, groups of one with a 4-byte separator,
// and a grouping from a locale name.
TEST(FmtFormatter, WritesEveryGrouping) {
  const grouping::Style ones("\xf0\x9f\x98\x80", ".", grouping::Grouping{1});
  const auto largest = ~static_cast<grouping::detail::Uint128>(0);
  EXPECT_EQ(fmt::format("{}", Styled(largest, ones)),
            grouping::Grouped(largest, ones));
  EXPECT_EQ(fmt::format("{:>13}", Styled(123456789, *grouping::StyleFor("cmn_TW"))),
            "  1,2345,6789");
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
    // Signs, and a width from the arguments.
    const std::string signed_expected = fmt::format(
        *locale, "{:+L}|{: >{}L}|{: Ld}", value, magnitude, 28, value);
    const std::string signed_got =
        fmt::format("{:+}|{: >{}}|{: d}", Styled(value, oracle.style),
                    Styled(magnitude, oracle.style), 28,
                    Styled(value, oracle.style));
    if (signed_got != signed_expected && ++mismatches <= 10) {
      ADD_FAILURE() << "fmt \"" << signed_expected << "\", Styled \""
                    << signed_got << '"';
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
    // A sign, and the precision from the arguments.
    const std::string signed_expected =
        fmt::format(*locale, "{:+.{}Lf}", c.value, c.decimals);
    const std::string signed_got =
        fmt::format("{:+.{}f}", Styled(c.value, oracle.style), c.decimals);
    if (signed_got != signed_expected && ++mismatches <= 10) {
      ADD_FAILURE() << std::hexfloat << c.value << " decimals " << c.decimals
                    << ": fmt \"" << signed_expected << "\", Styled \""
                    << signed_got << '"';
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

namespace format_cases {
INSTANTIATE_TYPED_TEST_SUITE_P(Fmt, FormatCases, FmtFormat);
}  // namespace format_cases
