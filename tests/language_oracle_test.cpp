// StyleForLanguageTag against Intl.NumberFormat, run by node where it is
// found: every CLDR locale that Intl has, tags that fall back to one, and
// the numbering systems of "-u-nu-". Node runs once for each batch of
// requests (intl_oracle.js), and is waited for. Every locale is written in
// its own digits and minus sign, and Intl's text is read back in them.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "grouping/grouping.hpp"
#include "grouping/language.hpp"
#include "src/language_table.hpp"

namespace {

using grouping::detail::LanguageStyle;
using grouping::detail::ResolveLanguageTag;

struct Request {
  std::string kind;
  std::string tag;
  std::string argument;
};

// Intl's answers to `requests`, one a request, from one run of node.
std::vector<std::string> AskIntl(const std::vector<Request>& requests,
                                 const std::string& name) {
  // ctest runs each test in a process of its own, several at once: the files
  // are the test's own.
  const testing::TestInfo* const test =
      testing::UnitTest::GetInstance()->current_test_info();
  const std::string path = std::string(GROUPING_ORACLE_DIR) + "/" +
                           (test != nullptr ? test->name() : "none") + "." +
                           name;
  const std::string input = path + ".in";
  const std::string output = path + ".out";
  {
    std::ofstream file(input, std::ios::binary);
    for (const Request& r : requests) {
      file << r.kind << '\t' << r.tag << '\t' << r.argument << '\n';
    }
  }
  const std::string command = std::string("\"") + GROUPING_NODE + "\" \"" +
                              GROUPING_INTL_ORACLE + "\" \"" + input + "\" \"" +
                              output + "\"";
  const int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << command;
  std::vector<std::string> answers;
  std::ifstream file(output, std::ios::binary);
  for (std::string line; std::getline(file, line);) answers.push_back(line);
  EXPECT_EQ(answers.size(), requests.size()) << command;
  answers.resize(requests.size());
  return answers;
}

// Why Intl cannot be the oracle here, or "" where it can: no node, or one
// whose ICU has another CLDR than the table's.
std::string WhyNoOracle() {
  static const std::string why = [] {
    if (std::string_view(GROUPING_NODE).empty()) {
      return std::string(GROUPING_NODE_MISSING);
    }
    const std::vector<std::string> version =
        AskIntl({{"version", "", ""}}, "version");
    if (version[0] != grouping::detail::kCldrVersion) {
      return "node's ICU has CLDR " + version[0] + ", the table CLDR " +
             grouping::detail::kCldrVersion;
    }
    return std::string();
  }();
  return why;
}

#define SKIP_WITHOUT_NODE()                                    \
  do {                                                         \
    if (!WhyNoOracle().empty()) GTEST_SKIP() << WhyNoOracle(); \
  } while (false)

std::string ShortestText(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Integers of every digit count, both signs, and the extremes.
std::vector<std::string> IntegerArguments() {
  std::vector<std::string> values = {
      "0",
      std::to_string(std::numeric_limits<std::int64_t>::min()),
      std::to_string(std::numeric_limits<std::int64_t>::max()),
      std::to_string(std::numeric_limits<std::uint64_t>::max()),
  };
  std::mt19937_64 random(23);
  std::int64_t power = 1;
  for (int digits = 1; digits <= 18; ++digits, power *= 10) {
    const std::int64_t of_this_length[] = {
        power, power * 10 - 1,
        power + static_cast<std::int64_t>(
                    random() % static_cast<std::uint64_t>(power * 9))};
    for (const std::int64_t n : of_this_length) {
      values.push_back(std::to_string(n));
      values.push_back(std::to_string(-n));
    }
  }
  values.push_back("1000000000000000000");
  values.push_back("-1000000000000000000");
  values.push_back("5555555555555555555");
  return values;
}

// The shortest digits of `value` in fixed notation: "0.000123", "-1234.5".
std::string ShortestFixedText(double value) {
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

// Whether Intl's maximumFractionDigits of 20 keeps every shortest digit.
bool HasAtMost20Decimals(double value) {
  const std::string text = ShortestFixedText(value);
  const std::size_t point = text.find('.');
  return point == std::string::npos || text.size() - point - 1 <= 20;
}

// Doubles below 2^53 of many sizes, with ties at every decimal count.
std::vector<double> FloatArguments() {
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                -0.5,
                                1.5,
                                2.5,
                                0.125,
                                1.005,
                                -0.0001,
                                0.001,
                                1234.5,
                                -1234.5,
                                12345.678,
                                0.1,
                                999.9995,
                                1e15,
                                4503599627370495.5,
                                9007199254740991.0,
                                -9007199254740991.0,
                                1234567.891,
                                0.000123};
  std::mt19937_64 random(2023);
  for (int exponent = -6; exponent <= 15; ++exponent) {
    for (int i = 0; i < 3; ++i) {
      const double mantissa =
          std::uniform_real_distribution<double>(1, 10)(random);
      const double value = mantissa * std::pow(10.0, exponent);
      values.push_back(i == 1 ? -value : value);
    }
  }
  return values;
}

// The text each writer gives and Intl's kind of request for it.
struct Expected {
  Request request;
  std::string text;
};

// The style that StyleForLanguageTag gives, its digits and minus sign
// checked against the table's.
grouping::Style StyleOf(const std::string& tag, const LanguageStyle& table) {
  const grouping::Style style = *grouping::StyleForLanguageTag(tag);
  EXPECT_EQ(style.minus(), table.minus) << tag;
  for (int d = 0; d < 10; ++d) EXPECT_EQ(style.digits()[d], table.digits[d]);
  return style;
}

void AddIntegers(const std::string& tag, const LanguageStyle& table,
                 std::vector<Expected>& out) {
  const grouping::Style style = StyleOf(tag, table);
  for (const std::string& argument : IntegerArguments()) {
    std::string text;
    if (argument[0] == '-' || argument.size() < 20) {
      text = grouping::Grouped(std::stoll(argument), style);
    } else {
      text = grouping::Grouped(std::stoull(argument), style);
    }
    out.push_back({{"integer", tag, argument}, text});
  }
}

void AddFloats(const std::string& tag, const LanguageStyle& table,
               std::vector<Expected>& out) {
  const grouping::Style style = StyleOf(tag, table);
  for (const double value : FloatArguments()) {
    for (int decimals = 0; decimals <= 3; ++decimals) {
      out.push_back(
          {{"fixed" + std::to_string(decimals), tag, ShortestText(value)},
           grouping::Fixed(value, decimals, style,
                           grouping::Rounding::kHalfExpand)});
    }
    if (!HasAtMost20Decimals(value)) continue;
    out.push_back({{"shortest", tag, ShortestText(value)},
                   grouping::Shortest(value, style)});
  }
}

// Compares, and says how many compared; shows the first few that differ.
// The tags of `known` are expected to differ, each in some text.
int CompareWithIntl(const std::vector<Expected>& expected,
                    const std::string& name,
                    const std::set<std::string>& known = {}) {
  std::vector<Request> requests;
  requests.reserve(expected.size());
  for (const Expected& e : expected) requests.push_back(e.request);
  const std::vector<std::string> answers = AskIntl(requests, name);
  int differ = 0;
  std::set<std::string> known_differ;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (answers[i] == expected[i].text) continue;
    if (known.count(expected[i].request.tag) != 0) {
      known_differ.insert(expected[i].request.tag);
      continue;
    }
    // GROUPING_ORACLE_SHOW_ALL in the environment shows every one.
    if (++differ <= 20 || std::getenv("GROUPING_ORACLE_SHOW_ALL") != nullptr) {
      ADD_FAILURE() << expected[i].request.tag << " "
                    << expected[i].request.kind << " "
                    << expected[i].request.argument << ": Intl writes \""
                    << answers[i] << "\", we \"" << expected[i].text << "\"";
    }
  }
  EXPECT_EQ(differ, 0) << "texts that differ from Intl's";
  for (const std::string& tag : known) {
    EXPECT_EQ(known_differ.count(tag), 1u) << tag << " now writes as Intl";
  }
  return static_cast<int>(expected.size());
}

// Intl's locale and numbering system for each tag: "" where Intl refuses it.
std::vector<std::pair<std::string, std::string>> ResolveWithIntl(
    const std::vector<std::string>& tags, const std::string& name) {
  std::vector<Request> requests;
  for (const std::string& tag : tags) requests.push_back({"resolve", tag, ""});
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string& answer : AskIntl(requests, name)) {
    const std::size_t tab = answer.find('\t');
    if (tab == std::string::npos) {
      out.emplace_back();
    } else {
      out.emplace_back(answer.substr(0, tab), answer.substr(tab + 1));
    }
  }
  return out;
}

// The table's tags that Intl resolves to themselves: the locales it has.
std::vector<std::string> LocalesIntlHas() {
  std::vector<std::string> tags;
  for (std::size_t i = 0; i < grouping::detail::kLanguageCount; ++i) {
    tags.push_back(grouping::detail::kLanguages[i].tag);
  }
  const auto resolved = ResolveWithIntl(tags, "locales");
  std::vector<std::string> own;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (resolved[i].first == tags[i]) own.push_back(tags[i]);
  }
  return own;
}

// Whether we and Intl find the same locale and numbering system for `tag`,
// which Intl resolved to `intl`: not so where Intl lacks the locale CLDR
// has (it falls back to its default, or "az-IQ" to "az", not "az-Arab-IQ").
bool SameLocale(const std::string& tag,
                const std::pair<std::string, std::string>& intl) {
  const std::optional<LanguageStyle> ours = ResolveLanguageTag(tag);
  if (!ours || intl.first.empty()) return false;
  const std::optional<LanguageStyle> theirs = ResolveLanguageTag(
      intl.first + (intl.first.find("-u-") == std::string::npos
                        ? "-u-nu-" + intl.second
                        : ""));
  return theirs && theirs->locale == ours->locale &&
         theirs->numbering_system == ours->numbering_system;
}

TEST(IntlOracle, EveryLocaleThatIntlHasWritesAsIntl) {
  SKIP_WITHOUT_NODE();
  const std::vector<std::string> locales = LocalesIntlHas();
  EXPECT_GE(locales.size(), 600u);
  std::vector<Expected> expected;
  for (const std::string& tag : locales) {
    const std::optional<LanguageStyle> style = ResolveLanguageTag(tag);
    ASSERT_TRUE(style) << tag;
    AddIntegers(tag, *style, expected);
    AddFloats(tag, *style, expected);
  }
  const int compared = CompareWithIntl(expected, "every_locale");
  EXPECT_GE(compared, 100000);
  std::cout << locales.size() << " locales, " << compared
            << " texts compared\n";
}

TEST(IntlOracle, EveryLocaleHasIntlsNumberingSystem) {
  SKIP_WITHOUT_NODE();
  const std::vector<std::string> locales = LocalesIntlHas();
  const auto resolved = ResolveWithIntl(locales, "systems");
  for (std::size_t i = 0; i < locales.size(); ++i) {
    EXPECT_EQ(ResolveLanguageTag(locales[i])->numbering_system,
              resolved[i].second)
        << locales[i];
  }
}

// Tags that name no locale of the table themselves.
TEST(IntlOracle, FallbackTagsWriteAsIntl) {
  SKIP_WITHOUT_NODE();
  const std::vector<std::string> tags = {
      "de-CH-1996",
      "es-MX",
      "es-AR",
      "zh-TW",
      "zh-HK",
      "zh-CN",
      "zh-MO",
      "zh-SG",
      "pa-PK",
      "sr-Latn-RS",
      "sr-ME",
      "sr-RS",
      "uz-AF",
      "iw",
      "in",
      "tl",
      "mo",
      "sh",
      "cnr",
      "ji-US",
      "EN-us",
      "en-840",
      "en-826",
      "ru-SU",
      "hy-SU",
      "de-DD",
      "no-NO",
      "nb-NO",
      "nn-NO",
      "de-AT-1996",
      "en-Latn-US",
      "en-US-u-nu-arab",
      "ar-EG-u-nu-latn",
      "fa-u-nu-latn",
      "ar-u-nu-arab",
      "hi-u-nu-deva",
      "en-IN-u-nu-beng",
      "en-u-ca-gregory-nu-thai",
      "en-u-nu-roman",
      "en-x-private",
      "sr-Cyrl-RS",
      "fr-FR",
      "pt-BR",
      "el-GR-polytoni",
      "zh-Hans-TW",
      "es-JP",
      "pt-FR",
      "en-Cyrl",
      "ku-TR",
      "ff-SN",
      "yue-CN",
      "hi-Latn-IN",
      "bn-BD",
      "mr-IN",
      "ne-NP",
      "ar-SA",
      "ar-MA",
      "ur-IN",
      "ks-IN",
      "sat-IN",
      "mni-IN",
      "zh-u-nu-hanidec",
  };
  const auto resolved = ResolveWithIntl(tags, "fallback_tags");
  std::vector<Expected> expected;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    EXPECT_TRUE(SameLocale(tags[i], resolved[i]))
        << tags[i] << ": Intl's " << resolved[i].first << " "
        << resolved[i].second;
    const std::optional<LanguageStyle> style = ResolveLanguageTag(tags[i]);
    if (!style) continue;
    AddIntegers(tags[i], *style, expected);
    AddFloats(tags[i], *style, expected);
  }
  CompareWithIntl(expected, "fallback_texts");
}

// Every language of the table with regions, scripts and variants, compared
// wherever Intl has the locale that we find; where it has, it finds it too.
TEST(IntlOracle, TagsOfEveryLanguageWriteAsIntl) {
  SKIP_WITHOUT_NODE();
  std::set<std::string> languages, regions, scripts, with_scripts;
  for (std::size_t i = 0; i < grouping::detail::kLanguageCount; ++i) {
    std::istringstream parts(grouping::detail::kLanguages[i].tag);
    std::string part;
    std::getline(parts, part, '-');
    languages.insert(part);
    const std::string language = part;
    while (std::getline(parts, part, '-')) {
      if (part.size() == 4) {
        scripts.insert(part);
        with_scripts.insert(language + "-" + part);
      }
      if (part.size() == 2 || (part.size() == 3 && part[0] <= '9'))
        regions.insert(part);
    }
  }
  std::vector<std::string> tags;
  for (const std::string& language : languages) {
    for (const std::string& region : regions)
      tags.push_back(language + "-" + region);
    for (const std::string& script : scripts)
      tags.push_back(language + "-" + script);
    tags.push_back(language + "-fonipa");
  }
  for (const std::string& language_script : with_scripts) {
    for (const std::string& region : regions) {
      tags.push_back(language_script + "-" + region);
      tags.push_back(language_script + "-" + region + "-1996");
    }
  }
  for (std::size_t i = 0; i < grouping::detail::kLanguageCount; ++i) {
    tags.push_back(std::string(grouping::detail::kLanguages[i].tag) +
                   "-valencia");
  }
  const auto resolved = ResolveWithIntl(tags, "generated_tags");
  const std::vector<std::string> intl_has = LocalesIntlHas();
  const std::set<std::string> locales_intl_has(intl_has.begin(),
                                               intl_has.end());
  std::vector<Expected> expected;
  int same = 0;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (!SameLocale(tags[i], resolved[i])) {
      // Only where Intl lacks the locale that we find may it find another.
      const std::optional<LanguageStyle> ours = ResolveLanguageTag(tags[i]);
      EXPECT_FALSE(ours &&
                   locales_intl_has.count(std::string(ours->locale)) != 0)
          << tags[i] << ": we find " << ours->locale << ", Intl "
          << resolved[i].first;
      continue;
    }
    ++same;
    const grouping::Style style =
        StyleOf(tags[i], *ResolveLanguageTag(tags[i]));
    for (const char* argument : {"-1234567", "1234", "12345", "-9876543210"}) {
      expected.push_back({{"integer", tags[i], argument},
                          grouping::Grouped(std::stoll(argument), style)});
    }
  }
  const int compared = CompareWithIntl(expected, "generated_texts");
  std::cout << tags.size() << " tags, " << same << " of a locale Intl has, "
            << compared << " texts compared\n";
  EXPECT_GE(same, 1000);
}

// "-u-nu-": every numeric system in a few locales, and in every locale the
// systems it names and the Arabic-Indic ones and Devanagari, which take
// root's symbols or latn's where the locale names no symbols for them.
//
// CLDR gives a few locales symbols of their own for a system that the
// locale does not name (sv's arab has U+2212 and spaces); the JSON packages
// write out only the systems a locale names, so the table has root's or
// latn's there, and Intl, from ICU's data, the locale's own.
const std::set<std::string> kSystemsTheJsonLeavesOut = {
    "ast-u-nu-arab",        "az-Latn-u-nu-arab",    "az-Latn-u-nu-arabext",
    "az-u-nu-arab",         "az-u-nu-arabext",      "eu-u-nu-arab",
    "gd-u-nu-arabext",      "ha-GH-u-nu-arab",      "ha-GH-u-nu-arabext",
    "ha-NE-u-nu-arab",      "ha-NE-u-nu-arabext",   "ha-u-nu-arab",
    "ha-u-nu-arabext",      "ig-u-nu-arab",         "ko-CN-u-nu-arab",
    "ko-KP-u-nu-arab",      "ko-u-nu-arab",         "ms-BN-u-nu-arabext",
    "ms-ID-u-nu-arabext",   "ms-SG-u-nu-arabext",   "ms-u-nu-arabext",
    "nb-u-nu-arab",         "nb-u-nu-arabext",      "nn-u-nu-arab",
    "nn-u-nu-arabext",      "no-u-nu-arab",         "no-u-nu-arabext",
    "oc-ES-u-nu-deva",      "pa-Guru-u-nu-arab",    "pa-Guru-u-nu-arabext",
    "pa-u-nu-arab",         "pa-u-nu-arabext",      "sd-Arab-u-nu-arabext",
    "sd-Arab-u-nu-deva",    "sd-Deva-u-nu-arabext", "sd-u-nu-arabext",
    "sd-u-nu-deva",         "sv-AX-u-nu-arab",      "sv-AX-u-nu-arabext",
    "sv-FI-u-nu-arab",      "sv-FI-u-nu-arabext",   "sv-u-nu-arab",
    "sv-u-nu-arabext",      "to-u-nu-arab",         "ur-IN-u-nu-arab",
    "ur-u-nu-arab",         "uz-Cyrl-u-nu-arab",    "uz-Cyrl-u-nu-arabext",
    "uz-Latn-u-nu-arabext", "uz-u-nu-arabext",      "zh-Hant-HK-u-nu-arab",
    "zh-Hant-MO-u-nu-arab", "zh-Hant-MY-u-nu-arab", "zh-Hant-u-nu-arab",
};

TEST(IntlOracle, NumberingSystemsWriteAsIntl) {
  SKIP_WITHOUT_NODE();
  std::vector<std::string> tags;
  for (const char* locale :
       {"en", "en-IN", "ar", "fr", "hi", "zh", "de-CH", "es"}) {
    for (std::size_t i = 0; i < grouping::detail::kNumberingSystemCount; ++i) {
      tags.push_back(std::string(locale) + "-u-nu-" +
                     grouping::detail::kNumberingSystems[i].name);
    }
  }
  for (const std::string& locale : LocalesIntlHas()) {
    const grouping::detail::LanguageEntry& entry = *std::lower_bound(
        grouping::detail::kLanguages,
        grouping::detail::kLanguages + grouping::detail::kLanguageCount, locale,
        [](const grouping::detail::LanguageEntry& e, const std::string& k) {
          return std::string_view(e.tag) < k;
        });
    std::set<std::string> systems = {"arab", "arabext", "deva"};
    for (int i = 0; i < entry.symbol_count; ++i) {
      systems.insert(
          grouping::detail::kNumberingSystems
              [grouping::detail::kLanguageSymbols[entry.symbols + i].system]
                  .name);
    }
    for (const std::string& system : systems)
      tags.push_back(locale + "-u-nu-" + system);
  }
  std::vector<Expected> expected;
  for (const std::string& tag : tags) {
    const grouping::Style style = StyleOf(tag, *ResolveLanguageTag(tag));
    for (const char* argument : {"-1234567", "1234", "12345"}) {
      expected.push_back({{"integer", tag, argument},
                          grouping::Grouped(std::stoll(argument), style)});
    }
    expected.push_back({{"fixed2", tag, "-1234.25"},
                        grouping::Fixed(-1234.25, 2, style,
                                        grouping::Rounding::kHalfExpand)});
  }
  const int compared =
      CompareWithIntl(expected, "numbering_systems", kSystemsTheJsonLeavesOut);
  std::cout << tags.size() << " tags, " << compared << " texts compared\n";
}

// Tags of well-formed and malformed pieces: we refuse what Intl refuses,
// and find a locale for what it takes, wherever its language is CLDR's.
TEST(IntlOracle, MalformedTagsAsIntl) {
  SKIP_WITHOUT_NODE();
  const char* const pieces[] = {
      "en",   "de",     "zh",       "sr",        "und", "EN",     "abcde",
      "e",    "eng1",   "Latn",     "hant",      "CH",  "419",    "us",
      "1996", "fonipa", "valencia", "abcdefghi", "u",   "U",      "nu",
      "arab", "ca",     "gregory",  "t",         "h0",  "hybrid", "x",
      "a",    "bcd",    "private",  "",          "1",   "12",     "123",
      "1234", "x1",     "1x"};
  std::mt19937 random(47);
  std::vector<std::string> tags;
  for (int i = 0; i < 20000; ++i) {
    std::string tag = i % 2 == 0 ? "en" : pieces[random() % std::size(pieces)];
    const int count = static_cast<int>(random() % 6);
    for (int j = 0; j < count; ++j)
      tag += std::string("-") + pieces[random() % std::size(pieces)];
    tags.push_back(tag);
  }
  const auto resolved = ResolveWithIntl(tags, "malformed_tags");
  int refused = 0;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    const bool intl_refuses = resolved[i].first.empty();
    const std::optional<LanguageStyle> ours = ResolveLanguageTag(tags[i]);
    if (intl_refuses) {
      ++refused;
      EXPECT_FALSE(ours) << tags[i] << " is malformed to Intl";
    } else if (resolved[i].first != "en-US" || tags[i].rfind("en", 0) == 0) {
      // Intl's default is en-US, where it has no locale of the language.
      EXPECT_TRUE(ours) << tags[i] << " is " << resolved[i].first << " to Intl";
    }
  }
  std::cout << tags.size() << " tags, " << refused << " malformed\n";
  EXPECT_GT(refused, 1000);
}

// Intl's own text, read back strictly, gives the value again: integers, and
// shortest texts bit for bit.
TEST(IntlOracle, ParseReadsIntlsText) {
  SKIP_WITHOUT_NODE();
  std::vector<Request> requests;
  std::vector<std::string> tags;
  for (const std::string& tag : LocalesIntlHas()) {
    tags.push_back(tag);
    for (const std::string& argument : IntegerArguments()) {
      requests.push_back({"integer", tag, argument});
    }
    for (const double value : FloatArguments()) {
      if (!HasAtMost20Decimals(value)) continue;
      requests.push_back({"shortest", tag, ShortestText(value)});
    }
  }
  const std::vector<std::string> answers = AskIntl(requests, "parse");
  int failures = 0;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const Request& r = requests[i];
    const grouping::Style style = *grouping::StyleForLanguageTag(r.tag);
    try {
      if (r.kind == "integer") {
        if (r.argument[0] == '-' || r.argument.size() < 20) {
          EXPECT_EQ(grouping::Parse<std::int64_t>(answers[i], style),
                    std::stoll(r.argument))
              << r.tag << " " << answers[i];
        } else {
          EXPECT_EQ(grouping::Parse<std::uint64_t>(answers[i], style),
                    std::stoull(r.argument))
              << r.tag << " " << answers[i];
        }
      } else {
        const double value = grouping::Parse<double>(answers[i], style);
        const double wanted = std::strtod(r.argument.c_str(), nullptr);
        // -0 is written "-0"; the sign reads back.
        EXPECT_EQ(std::signbit(value), std::signbit(wanted))
            << r.tag << " " << answers[i];
        EXPECT_EQ(value, wanted) << r.tag << " " << answers[i];
      }
    } catch (const std::exception& e) {
      if (++failures <= 20)
        ADD_FAILURE() << r.tag << " \"" << answers[i] << "\": " << e.what();
    }
  }
  EXPECT_EQ(failures, 0);
  std::cout << tags.size() << " locales, " << requests.size()
            << " texts read\n";
}

}  // namespace
