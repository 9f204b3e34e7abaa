// Every locale of glibc's locale sources, compiled by compile_glibc_locales.sh
// into the directory that LOCPATH names: StyleFor of its name, in each
// spelling, writes what printf with the ' flag writes under it. And StyleFor
// with no locale there at all.
#include <gtest/gtest.h>

#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "grouping/grouping.hpp"
#include "printf_oracle.hpp"
#include "style_printer.hpp"
#if defined(GROUPING_MADE_LOCALE_TABLE)
#include "made_locale_table.inc"  // grouping::detail::made_for_tests
#endif

// For LeakSanitizer: glibc keeps the LOCPATH that newlocale parses into an
// argz vector and never frees it, which is not ours to fix. Its frames end
// there, glibc having no frame pointers.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:__argz_add_sep\n";
}

namespace {

using testing_support::OracleLocale;
using testing_support::Printf;

const std::filesystem::path kSources = GROUPING_LOCALE_SOURCES;
const std::filesystem::path kCompiled = GROUPING_COMPILED_LOCALES;

// The locales of the sources, by the rule the table and the compile script
// follow: every file with an LC_NUMERIC section but i18n, the base that
// others copy from, and POSIX, another name of C.
std::vector<std::string> SourceLocales() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(kSources, error)) {
    const std::string name = entry.path().filename();
    if (!entry.is_regular_file() || name == "i18n" || name == "POSIX") continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("LC_NUMERIC", 0) == 0) {
        names.push_back(name);
        break;
      }
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// "sr_RS@latin" with `codeset` before the modifier: "sr_RS.UTF-8@latin".
std::string WithCodeset(const std::string& name, const std::string& codeset) {
  const std::size_t at = std::min(name.find('@'), name.size());
  return name.substr(0, at) + "." + codeset + name.substr(at);
}

std::string WithDash(std::string name) {
  const std::size_t underscore = name.find('_');
  if (underscore != std::string::npos) name[underscore] = '-';
  return name;
}

std::string TestName(const testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      out += c;
    } else {
      out += Printf("\\x%02x", byte);
    }
  }
  return out + "\"";
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"  // ' is POSIX's flag, not ISO C's

// Integers of every digit count, both signs, and the limits.
std::vector<long long> Integers() {
  std::vector<long long> values = {0, std::numeric_limits<long long>::max(),
                                   std::numeric_limits<long long>::min()};
  long long power = 1;
  for (int digits = 1; digits <= 19; ++digits) {
    const long long nines =
        digits == 19 ? std::numeric_limits<long long>::max() : power * 10 - 1;
    const long long counting =
        std::stoll(std::string("1234567890123456789").substr(0, digits));
    for (const long long v : {power, nines, counting}) {
      values.push_back(v);
      values.push_back(-v);
    }
    if (digits < 19) power *= 10;
  }
  return values;
}

// Doubles from 10^-3 to 10^25, some whose rounding carries into a new digit,
// both signs and both zeros; the larger ones take the exact general path.
std::vector<double> Doubles() {
  std::vector<double> values = {0.0, -0.0, 0.5, -0.5};
  for (int exponent = -3; exponent <= 25; ++exponent) {
    const double scale = std::pow(10.0, exponent);
    for (const double mantissa : {1.2345678901234567, 9.9999951, 5.0}) {
      values.push_back(mantissa * scale);
      values.push_back(-mantissa * scale);
    }
  }
  return values;
}

class EveryGlibcLocale : public testing::TestWithParam<std::string> {};

TEST_P(EveryGlibcLocale, CompilesAndStyleForWritesWhatPrintfWrites) {
  const std::string& name = GetParam();
  const std::optional<grouping::Style> style = grouping::StyleFor(name);
  ASSERT_TRUE(style.has_value())
      << "glibc's sources hold " << name
      << ", which the table lacks: run generators/generate_locale_tables.py";
  for (const std::string& spelling :
       {WithCodeset(name, "UTF-8"), WithCodeset(name, "utf8"), WithDash(name),
        WithCodeset(WithDash(name), "utf-8")}) {
    EXPECT_EQ(grouping::StyleFor(spelling), style) << spelling;
  }
  EXPECT_EQ(grouping::StyleFor(WithCodeset(name, "ISO-8859-1")), std::nullopt);

  const std::filesystem::path failed = kCompiled / (name + ".failed");
  if (std::filesystem::exists(failed)) {
    std::ifstream in(failed);
    FAIL() << name << " cannot be compiled: "
           << std::string(std::istreambuf_iterator<char>(in), {});
  }
  const std::string compiled = WithCodeset(name, "UTF-8");
  const OracleLocale locale(compiled.c_str());
  ASSERT_TRUE(locale.available())
      << name << " is not compiled in " << kCompiled
      << " (LOCPATH=" << (std::getenv("LOCPATH") ? std::getenv("LOCPATH") : "")
      << ")";
  SCOPED_TRACE("separator " + Quoted(style->separator()) + ", point " +
               Quoted(style->point()));

  char buffer[128];
  for (const long long v : Integers()) {
    const std::string expected = Printf("%'lld", v);
    ASSERT_EQ(grouping::Grouped(v, *style), expected) << v;
    const auto result =
        grouping::GroupedToChars(buffer, buffer + sizeof buffer, v, *style);
    ASSERT_EQ(std::string(buffer, result.ptr), expected) << v;
    ASSERT_LE(expected.size(), grouping::MaxGroupedLength<long long>(*style));
  }
  const auto largest = std::numeric_limits<unsigned long long>::max();
  EXPECT_EQ(grouping::Grouped(largest, *style), Printf("%'llu", largest));

  for (const double x : Doubles()) {
    for (const int decimals : {0, 2, 5}) {
      const std::string expected = Printf("%'.*f", decimals, x);
      ASSERT_EQ(grouping::Fixed(x, decimals, *style), expected)
          << x << " with " << decimals;
      const auto result = grouping::FixedToChars(buffer, buffer + sizeof buffer,
                                                 x, decimals, *style);
      ASSERT_EQ(std::string(buffer, result.ptr), expected)
          << x << " with " << decimals;
    }
  }
  for (const long double x : {1234567890123456789012345.0L, -98765.4321L}) {
    EXPECT_EQ(grouping::Fixed(x, 3, *style), Printf("%'.*Lf", 3, x));
  }
  // Shortest has no printf; where its digits are exact it equals Fixed.
  for (const double x : {0.5, 1234567.5, 4503599627370495.5, 1e23, -1e300}) {
    const int decimals = x == std::floor(x) ? 0 : 1;
    EXPECT_EQ(grouping::Shortest(x, *style),
              grouping::Fixed(x, decimals, *style))
        << x;
  }
}

#pragma GCC diagnostic pop

INSTANTIATE_TEST_SUITE_P(Sources, EveryGlibcLocale,
                         testing::ValuesIn(SourceLocales()), TestName);

// Run with LOCPATH naming an empty directory: no locale can be loaded, and
// StyleFor still knows every one.
TEST(WithoutAnyLocale, StyleForKnowsEveryLocale) {
  ASSERT_EQ(OracleLocale("de_CH.UTF-8").available(), false)
      << "a locale is there: LOCPATH=" << std::getenv("LOCPATH");
  const std::vector<std::string> names = SourceLocales();
  ASSERT_FALSE(names.empty()) << "no locale sources in " << kSources;
  for (const std::string& name : names) {
    EXPECT_TRUE(grouping::StyleFor(name).has_value()) << name;
  }
  EXPECT_EQ(grouping::StyleFor("de_CH.UTF-8"), grouping::kSwiss);
  EXPECT_EQ(grouping::StyleFor("en-IN"), grouping::kIndian);
}

#if defined(GROUPING_MADE_LOCALE_TABLE)
// The generator's table of the locales of tests/locales, each made to show
// one reading of glibc's, against printf under the locale that localedef
// makes of the same source (LOCPATH names them).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"  // ' is POSIX's flag, not ISO C's

TEST(MadeForTheTests, GroupingReadsAsGlibcReadsIt) {
  namespace made = grouping::detail::made_for_tests;
  const struct {
    const char* name;
    const char* million;  // 1000000 as printf writes it there
  } cases[] = {
      {"xx_ZERO_ENDS", "1000,000"},  // grouping 3;0
      {"xx_ZERO_ENDS_TWO", "10,00,000"},  // 3;2;0
      {"xx_ZERO_FIRST", "1000000"},  // 0;3
  };
  ASSERT_EQ(made::kLocaleCount, std::size(cases));
  for (std::size_t i = 0; i < made::kLocaleCount; ++i) {
    const std::string name = made::kLocales[i].name;
    ASSERT_EQ(name, cases[i].name);
    const grouping::Style& style = made::kLocaleStyles[made::kLocales[i].style];
    const OracleLocale locale((name + ".UTF-8").c_str());
    ASSERT_TRUE(locale.available())
        << name << " is not compiled (LOCPATH="
        << (std::getenv("LOCPATH") ? std::getenv("LOCPATH") : "") << ")";
    EXPECT_EQ(Printf("%'lld", 1000000LL), cases[i].million) << name;
    for (const long long v : Integers()) {
      EXPECT_EQ(grouping::Grouped(v, style), Printf("%'lld", v))
          << name << ": " << v;
    }
    for (const double x : Doubles()) {
      EXPECT_EQ(grouping::Fixed(x, 2, style), Printf("%'.*f", 2, x))
          << name << ": " << x;
    }
  }
}

#pragma GCC diagnostic pop
#endif

}  // namespace
