// StyleForLanguageTag: every locale of the table, how tags resolve, and what
// is no tag. Against Intl.NumberFormat: language_oracle_test.cpp.
#include "grouping/language.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "grouping/grouping.hpp"
#include "src/language_table.hpp"
#include "style_printer.hpp"

namespace {

using grouping::Grouping;
using grouping::Pattern;
using grouping::Style;
using grouping::StyleForLanguageTag;
using grouping::detail::LanguageStyle;
using grouping::detail::ResolveLanguageTag;

// Checks two functions against each other and against written-out expectations. ResolveLanguageTag
// gives a tag's parts (locale, numbering system, digits, minus and a style in ASCII digits), and
// StyleForLanguageTag gives one Style that joins them. Some tests walk the library's own tables,
// so they check that lookups agree with the data, while the literal cases pin what the data should
// say. The last test repeats the table walk on several threads and compares with results gathered
// beforehand on one.
TEST(StyleForLanguageTag, EveryLocaleOfTheTableIsItself) {
  // The size is pinned, so adding or dropping a locale fails here until the number is changed with
  // the table.
  EXPECT_EQ(grouping::detail::kLanguageCount, 766u);
  for (std::size_t i = 0; i < grouping::detail::kLanguageCount; ++i) {
    const std::string tag = grouping::detail::kLanguages[i].tag;
    const std::optional<LanguageStyle> resolved = ResolveLanguageTag(tag);
    // ASSERT, not EXPECT: the lines below dereference the result, so the test has to stop at a tag
    // that did not resolve.
    ASSERT_TRUE(resolved) << tag;
    EXPECT_EQ(resolved->locale, tag);
    const Style style = *StyleForLanguageTag(tag);
    // The styles are compared by parts, not as a whole, because resolved->style keeps ASCII digits
    // while the joined style carries those of the numbering system.
    EXPECT_EQ(style.separator(), resolved->style.separator()) << tag;
    EXPECT_EQ(style.point(), resolved->style.point()) << tag;
    EXPECT_EQ(style.grouping(), resolved->style.grouping()) << tag;
    EXPECT_EQ(style.min_grouping_digits(),
              resolved->style.min_grouping_digits())
        << tag;
    EXPECT_EQ(style.minus(), resolved->minus) << tag;
    for (int d = 0; d < 10; ++d) {
      EXPECT_EQ(style.digits()[d], resolved->digits[d]) << tag;
    }
    std::string upper = tag;
    std::string lower = tag;
    // The cast to unsigned char is needed because std::toupper is undefined for a negative value
    // other than EOF, and plain char may be signed.
    for (char& c : upper)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : lower)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Case is ignored on the way in and restored on the way out: CA-ES-VALENCIA has to come back
    // as ca-ES-valencia, the table's spelling.
    EXPECT_EQ(ResolveLanguageTag(upper)->locale, tag);
    EXPECT_EQ(ResolveLanguageTag(lower)->locale, tag);
  }
}

TEST(StyleForLanguageTag, EveryTableSystemHasTenDigitsInOrder) {
  for (std::size_t i = 0; i < grouping::detail::kNumberingSystemCount; ++i) {
    const grouping::detail::NumberingSystem& system =
        grouping::detail::kNumberingSystems[i];
    // The hanidec digits do not follow one another in Unicode: zero is U+3007 but three is U+4E09,
    // so adding d to the zero would not reach them.
    if (std::string_view(system.name) == "hanidec")
      continue;  // 〇一二三…: not Nd
    // Digit 0 is the base, so the loop starts at 1. For arab the base is U+0660, and digit 9 has
    // to be U+0669.
    for (int d = 1; d < 10; ++d) {
      EXPECT_EQ(system.digits[d], system.digits[0] + static_cast<char32_t>(d))
          << system.name;
    }
  }
  EXPECT_EQ(grouping::detail::kNumberingSystemCount, 78u);
}

// What Intl.NumberFormat writes, by the parts that the tag resolves to.
TEST(StyleForLanguageTag, ResolvesAsIntl) {
  // Each row gives a tag and the parts expected of it. Where a key is repeated the first one
  // counts: en-u-nu-latn-nu-arab expects latn.
  const struct {
    const char* tag;
    // The table entry the tag ends at, which can be shorter than the tag (en-US gives en) or
    // longer (sr-ME gives sr-Latn-ME).
    const char* locale;
    // The system in use, not the one asked for: en-u-nu-roman falls back to latn.
    const char* system;
    // Written with ASCII digits. The fourth argument, where given, is the minimum of digits before
    // the first separator: with 2, 1234 stays whole and 12345 is split.
    Style style;
    // A string, since a minus can hold invisible direction marks beside the sign: ar-EG has U+061C
    // before the hyphen, and fa has U+200E before U+2212.
    const char* minus;
  } cases[] = {
      {"en", "en", "latn", Style{",", "."}, "-"},
      {"en-US", "en", "latn", Style{",", "."}, "-"},
      // Four digits stay together in Spanish and Polish.
      {"es", "es", "latn", Style{".", ",", Pattern::kThousands, 2}, "-"},
      {"pl", "pl", "latn", Style{"\xc2\xa0", ",", Pattern::kThousands, 2}, "-"},
      // es-MX takes es-419's symbols.
      {"es-MX", "es-MX", "latn", Style{",", "."}, "-"},
      {"es-JP", "es", "latn", Style{".", ",", Pattern::kThousands, 2}, "-"},
      {"sv", "sv", "latn", Style{"\xc2\xa0", ","}, "\xe2\x88\x92"},
      {"fi", "fi", "latn", Style{"\xc2\xa0", ","}, "\xe2\x88\x92"},
      {"de-CH-1996", "de-CH", "latn", Style{"'", "."}, "-"},
      {"ar-EG", "ar-EG", "arab", Style{"\xd9\xac", "\xd9\xab"}, "\xd8\x9c-"},
      {"ar-EG-u-nu-latn", "ar-EG", "latn", Style{",", "."}, "\xe2\x80\x8e-"},
      {"fa", "fa", "arabext", Style{"\xd9\xac", "\xd9\xab"},
       "\xe2\x80\x8e\xe2\x88\x92"},
      {"bn", "bn", "beng", Style{",", ".", Pattern::kIndian}, "-"},
      {"mr", "mr", "deva", Style{",", ".", Pattern::kIndian}, "-"},
      {"en-IN", "en-IN", "latn", Style{",", ".", Pattern::kIndian}, "-"},
      {"tok", "tok", "latn", Style{"\xc2\xa0", ",", Grouping{2}}, "-"},
      // Root's Arabic-Indic symbols, in the locale's own grouping.
      {"en-u-nu-arab", "en", "arab", Style{"\xd9\xac", "\xd9\xab"},
       "\xd8\x9c-"},
      {"en-IN-u-nu-arabext", "en-IN", "arabext",
       Style{"\xd9\xac", "\xd9\xab", Pattern::kIndian},
       "\xe2\x80\x8e-\xe2\x80\x8e"},
      // Other systems take the locale's latn symbols.
      {"de-u-nu-thai", "de", "thai", Style{".", ","}, "-"},
      {"EN-u-NU-Hanidec", "en", "hanidec", Style{",", "."}, "-"},
      // Likely scripts where CLDR needs them.
      {"zh-TW", "zh-Hant", "latn", Style{",", "."}, "-"},
      {"zh-HK", "zh-Hant-HK", "latn", Style{",", "."}, "-"},
      {"pa-PK", "pa-Arab", "arabext", Style{"\xd9\xac", "\xd9\xab"},
       "\xe2\x80\x8e-\xe2\x80\x8e"},
      {"sr-ME", "sr-Latn-ME", "latn", Style{".", ","}, "-"},
      {"sr-Latn-RS", "sr-Latn", "latn", Style{".", ","}, "-"},
      {"sr-RS", "sr", "latn", Style{".", ","}, "-"},
      {"sr-BA", "sr-Cyrl-BA", "latn", Style{".", ","}, "-"},
      // Only where CLDR has the locale: zh-Hant-AU it has not.
      {"zh-AU", "zh", "latn", Style{",", "."}, "-"},
      // Old codes.
      {"iw", "he", "latn", Style{",", "."}, "\xe2\x80\x8e-"},
      {"in", "id", "latn", Style{".", ","}, "-"},
      {"tl", "fil", "latn", Style{",", "."}, "-"},
      {"mo", "ro", "latn", Style{".", ","}, "-"},
      {"sh", "sr-Latn", "latn", Style{".", ","}, "-"},
      {"cnr", "sr-Latn-ME", "latn", Style{".", ","}, "-"},
      {"art-lojban", "jbo", "latn", Style{",", "."}, "-"},
      {"aa-saaho", "ssy", "latn", Style{",", "."}, "-"},
      {"no-bokmal-1996", "nb", "latn", Style{"\xc2\xa0", ","}, "\xe2\x88\x92"},
      {"el-polytoni", "el-polyton", "latn", Style{".", ","}, "-"},
      {"en-840", "en", "latn", Style{",", "."}, "-"},
      {"en-826", "en-GB", "latn", Style{",", "."}, "-"},
      {"hy-SU", "hy", "latn", Style{"\xc2\xa0", ",", Pattern::kThousands, 2},
       "-"},
      {"de-DD", "de", "latn", Style{".", ","}, "-"},
      // Extensions and private use are read past.
      {"ca-ES-valencia", "ca-ES-valencia", "latn", Style{".", ","}, "-"},
      {"CA-es-Valencia", "ca-ES-valencia", "latn", Style{".", ","}, "-"},
      {"en-a-bcd-x-private", "en", "latn", Style{",", "."}, "-"},
      {"en-t-de-h0-hybrid-u-nu-arab", "en", "arab",
       Style{"\xd9\xac", "\xd9\xab"}, "\xd8\x9c-"},
      {"en-u-nu-latn-nu-arab", "en", "latn", Style{",", "."}, "-"},
      {"en-u-ca-gregory-nu-thai", "en", "thai", Style{",", "."}, "-"},
      // Intl leaves out systems without digits of their own, and names it
      // does not know.
      {"en-u-nu-roman", "en", "latn", Style{",", "."}, "-"},
      {"ar-u-nu-native", "ar", "latn", Style{",", "."}, "\xe2\x80\x8e-"},
      {"en-u-nu-latnx", "en", "latn", Style{",", "."}, "-"},
      {"und", "und", "latn", Style{",", "."}, "-"},
  };
  for (const auto& c : cases) {
    const std::optional<LanguageStyle> resolved = ResolveLanguageTag(c.tag);
    ASSERT_TRUE(resolved) << c.tag;
    EXPECT_EQ(resolved->locale, c.locale) << c.tag;
    EXPECT_EQ(resolved->numbering_system, c.system) << c.tag;
    EXPECT_EQ(resolved->style, c.style) << c.tag;
    EXPECT_EQ(resolved->minus, c.minus) << c.tag;
    const Style style = *StyleForLanguageTag(c.tag);
    // The joined style carries the digits of its system, so they are put back to ASCII before
    // comparing. Otherwise ar-EG would differ from its row by its digits alone.
    EXPECT_EQ(grouping::detail::WithAsciiDigits(style), c.style) << c.tag;
    EXPECT_EQ(style.minus(), c.minus) << c.tag;
  }
}

TEST(StyleForLanguageTag, DigitsOfTheNumberingSystem) {
  // The digits are code points, indexed by their value, so digits[0] is the zero of the system.
  EXPECT_EQ(ResolveLanguageTag("ar-EG")->digits[0], U'\u0660');
  EXPECT_EQ(ResolveLanguageTag("fa")->digits[9], U'\u06f9');
  EXPECT_EQ(ResolveLanguageTag("en-u-nu-hanidec")->digits[0], U'\u3007');
  EXPECT_EQ(ResolveLanguageTag("en-u-nu-hanidec")->digits[3], U'\u4e09');
  // Adlam digits lie above U+FFFF, so this fails if a digit is ever cut to 16 bits.
  EXPECT_EQ(ResolveLanguageTag("ff-Adlm")->digits[1], U'\U0001E951');
  EXPECT_EQ(ResolveLanguageTag("en")->digits[7], U'7');
}

TEST(StyleForLanguageTag, MalformedOrUnknownTagsAreNone) {
  // Both kinds of refusal are mixed here: broken syntax, such as an empty subtag (de--CH), a
  // repeated variant or singleton, or an extension with nothing in it (en-u), and well-formed tags
  // whose language is not known (zz, qaa).
  const char* const tags[] = {
      "",
      "zz",
      "qaa",
      "de--CH",
      "en US",
      "en_US",
      "-en",
      "en-",
      "e",
      "root",
      "abcd",
      "english-US",
      "123",
      "en-US-US",
      "en-a",
      "en-a-bc-a-de",
      "de-CH-1996-1996",
      "en-GB-oed",
      "i-klingon",
      "zh-cmn-Hans",
      "x-private",
      "en-x",
      "en-u",
      "en-u-nu-a",
      "en-t",
      "en-t-h0",
      "en-abcdefghi",
      "\xc3\xa9n",
      "en\n",
      "en-US ",
      "en-Latn-Latn",
      "en-US-x-abcdefghi",
      "en-u-x-y",
      "sgn-BR",
      "zh-min-nan",
  };
  for (const char* tag : tags) {
    // The quotes in the message make the empty tag and trailing blanks visible. Both functions are
    // asked, so neither can accept what the other refuses.
    EXPECT_FALSE(ResolveLanguageTag(tag)) << '"' << tag << '"';
    EXPECT_FALSE(StyleForLanguageTag(tag)) << '"' << tag << '"';
  }
  // The length of 5 keeps the NUL inside the view. Built from the pointer alone, the view would
  // end at "en", which is a good tag.
  EXPECT_FALSE(StyleForLanguageTag(std::string_view("en\0US", 5)));
  // One subtag of 1000 letters, where a subtag may have at most eight. It is the subtag that is
  // too long, not the tag: the next test resolves a longer one.
  EXPECT_FALSE(StyleForLanguageTag(std::string(1000, 'a')));
  EXPECT_FALSE(StyleForLanguageTag("en-" + std::string(20, 'x')));
}

TEST(StyleForLanguageTag, LongWellFormedTagsResolve) {
  std::string tag = "de-CH";
  // Adds v1000 to v1199, which makes 1205 characters. The numbers differ because a repeated
  // variant makes a tag malformed.
  for (int i = 0; i < 200; ++i) tag += "-v" + std::to_string(1000 + i);
  EXPECT_EQ(ResolveLanguageTag(tag)->locale, "de-CH");
  // The numbering system is still found behind 200 variants. Eight letters is the longest private
  // subtag allowed; the nine in en-US-x-abcdefghi are refused above.
  EXPECT_EQ(ResolveLanguageTag(tag + "-u-nu-arab-x-" + std::string(8, 'p'))
                ->numbering_system,
            "arab");
}

TEST(StyleForLanguageTag, WritesAsBrowsersDo) {
  EXPECT_EQ(grouping::Grouped(1234, *StyleForLanguageTag("es")), "1234");
  EXPECT_EQ(grouping::Grouped(12345, *StyleForLanguageTag("es")), "12.345");
  // Indian grouping takes three digits from the right and then twos.
  EXPECT_EQ(grouping::Grouped(1234567, *StyleForLanguageTag("hi")),
            "12,34,567");
  // The literal is split because a hex escape takes in all hex digits that follow: \xa0 directly
  // before 23 would be read as one number too large for a char.
  EXPECT_EQ(grouping::Grouped(1234567, *StyleForLanguageTag("tok")),
            "1\xc2\xa0"
            "23\xc2\xa0"
            "45\xc2\xa0"
            "67");
  EXPECT_EQ(grouping::Fixed(1234567.891, 2, *StyleForLanguageTag("de-CH")),
            "1'234'567.89");
}

TEST(StyleForLanguageTag, ManyThreadsAtOnce) {
  // Filled before the first thread starts and just read afterwards, so the threads can share it
  // without a lock.
  std::vector<std::optional<LanguageStyle>> wanted;
  for (std::size_t i = 0; i < grouping::detail::kLanguageCount; ++i) {
    wanted.push_back(ResolveLanguageTag(grouping::detail::kLanguages[i].tag));
  }
  std::atomic<int> differ{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // The lambda holds references to wanted and differ, so the threads have to be joined before
    // these go out of scope.
    threads.emplace_back([&] {
      for (int pass = 0; pass < 20; ++pass) {
        for (std::size_t i = 0; i < grouping::detail::kLanguageCount; ++i) {
          const auto got =
              ResolveLanguageTag(grouping::detail::kLanguages[i].tag);
          // An empty result is tested first, so that it counts as a difference and is not
          // dereferenced.
          if (!got || got->style != wanted[i]->style ||
              got->locale != wanted[i]->locale) {
            ++differ;
          }
        }
      }
    });
  }
  // Joining comes before the count is read, since a running thread could still raise it, and
  // destroying a joinable std::thread ends the program.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(differ.load(), 0);
}

}  // namespace
