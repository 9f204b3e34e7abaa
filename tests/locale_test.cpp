// StyleFor: the spellings of a name, what is no name, the named styles, and
// many threads at once. Against printf under every locale:
// glibc_locales_test.cpp.
#include "grouping/locale.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "grouping/grouping.hpp"
#include "src/locale_table.hpp"
#include "style_printer.hpp"

namespace {

using grouping::Grouping;
using grouping::Pattern;
using grouping::Style;
using grouping::StyleFor;

// Checks StyleFor, which takes a locale name and returns a Style, or nothing for a name it does
// not know. Literal cases pin styles, accepted spellings and refused names. Walks over the table
// then follow each entry's index into kLocaleStyles, to check the lookup, the order of the names
// and the characters of the styles. The last test looks up all names from several threads and
// compares with results taken earlier on one.
TEST(StyleFor, NamedStylesAreTheirLocales) {
  const struct {
    const char* name;
    const Style& style;
  } cases[] = {
      {"en_US", grouping::kEnglish}, {"de_DE", grouping::kGerman},
      {"es_ES", grouping::kGerman},  {"pt_BR", grouping::kGerman},
      {"fr_FR", grouping::kFrench},  {"pl_PL", grouping::kFrench},
      {"ru_RU", grouping::kFrench},  {"de_CH", grouping::kSwiss},
      {"it_CH", grouping::kSwiss},   {"en_IN", grouping::kIndian},
      {"C", grouping::kPlain},       {"POSIX", grouping::kPlain},
  };
  for (const auto& c : cases) {
    // The optional is compared as it is: an empty one equals no Style, so an unknown name fails
    // here without being dereferenced.
    EXPECT_EQ(StyleFor(c.name), c.style) << c.name;
  }
}

TEST(StyleFor, HoldsEveryKindOfGroupingThatGlibcHas) {
  // Group sizes count from the right and the last one repeats. With {4}, 1234567 is split as 123
  // and 4567; with {2, 2, 2, 3}, the three pairs at the right end are followed by threes.
  const struct {
    const char* name;
    Style style;
  } cases[] = {
      {"cmn_TW", Style(",", ".", Grouping{4})},
      {"lzh_TW", Style(",", ".", Grouping{4})},
      {"unm_US", Style("\xe2\x80\xaf", ".", Grouping{2, 2, 2, 3})},
      {"ps_AF", Style("\xd9\xac", "\xd9\xab")},
      // An empty separator, or grouping -1 or 0;0: nothing is grouped, and
      // the separator, which a style must hold, is not the convention's.
      {"bg_BG", Style(".", ",", Pattern::kNone)},
      {"aa_DJ", Style(",", ".", Pattern::kNone)},
      {"sr_RS@latin", Style(".", ",", Pattern::kNone)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StyleFor(c.name), c.style) << c.name;
  }
}

TEST(StyleFor, TakesEverySpellingOfAName) {
  // Language and country may be joined by an underscore or a hyphen, and the codeset may be
  // written in either case, with or without its hyphen.
  for (const char* name :
       {"de_CH", "de_CH.UTF-8", "de_CH.utf8", "de_CH.utf-8", "de_CH.UTF8",
        "de_CH.Utf-8", "de-CH", "de-CH.UTF-8", "de-CH.utf8"}) {
    EXPECT_EQ(StyleFor(name), grouping::kSwiss) << name;
  }
  for (const char* name : {"sr_RS@latin", "sr_RS.UTF-8@latin",
                           "sr_RS.utf8@latin", "sr-RS@latin"}) {
    EXPECT_EQ(StyleFor(name), StyleFor("sr_RS@latin")) << name;
  }
  // Two empty optionals are equal, so the loop above would also pass if none of these names were
  // known. This line rules that out.
  EXPECT_NE(StyleFor("sr_RS@latin"), std::nullopt);
  for (const char* name : {"C.UTF-8", "C.utf8", "POSIX.UTF-8"}) {
    EXPECT_EQ(StyleFor(name), grouping::kPlain) << name;
  }
  // A modifier is not simply cut off: @euro is known for de_DE, while de_CH@nonsense is no name.
  EXPECT_EQ(StyleFor("de_DE@euro"), grouping::kGerman);
  EXPECT_EQ(StyleFor("de_DE.UTF-8@euro"), grouping::kGerman);
  EXPECT_EQ(StyleFor("ks_IN@devanagari"), StyleFor("ks_IN"));
}

TEST(StyleFor, KnowsNothingByAnyOtherName) {
  // The views are spelled out for the sake of the name with a NUL at its end: its length of 6
  // keeps the NUL, while a bare pointer would give de_CH, which is known. Note that DE_CH is
  // refused, though the case of the codeset is free, and that a language alone (de) is no name.
  for (const std::string_view name : {
           std::string_view(""),
           std::string_view("."),
           std::string_view("@"),
           std::string_view(".UTF-8"),
           std::string_view("xx_YY"),
           std::string_view("de_CH.ISO-8859-1"),
           std::string_view("de_CH.latin1"),
           std::string_view("de_CH.UTF-16"),
           std::string_view("de_CH.utf"),
           std::string_view("de_CH.UTF-88"),
           std::string_view("de_CH."),
           std::string_view("de_CH "),
           std::string_view(" de_CH"),
           std::string_view("de_CHx"),
           std::string_view("de_CH.UTF-8x"),
           std::string_view("de_CH@"),
           std::string_view("de_CH@nonsense"),
           std::string_view("de_DE@euro@euro"),
           std::string_view("de_CH\0", 6),
           std::string_view("DE_CH"),
           std::string_view("de"),
           std::string_view("de__CH"),
           std::string_view("i18n"),
           std::string_view("ks_IN@devanagari.UTF-8"),
           std::string_view("de_CH.UTF-8@"),
           std::string_view("a_very_long_name_that_is_no_locale_at_all"),
           std::string_view("de_CH.UTF-8.UTF-8"),
       }) {
    EXPECT_EQ(StyleFor(name), std::nullopt) << name;
  }
}

TEST(StyleFor, FindsEveryNameOfTheTable) {
  for (std::size_t i = 0; i < grouping::detail::kLocaleCount; ++i) {
    const auto& entry = grouping::detail::kLocales[i];
    // The first entry has none before it, and i - 1 would wrap round at 0.
    if (i > 0) {
      // Strictly ascending, which also rules out a name that stands twice. The views compare
      // characters; bare pointers would compare addresses.
      EXPECT_LT(std::string_view(grouping::detail::kLocales[i - 1].name),
                std::string_view(entry.name));
    }
    EXPECT_EQ(StyleFor(entry.name),
              grouping::detail::kLocaleStyles[entry.style])
        << entry.name;
  }
}

// Every character of the table, which the compiler accepted in constant
// styles, is accepted at run time too.
TEST(StyleFor, EveryCharacterOfTheTableIsAValidCharacter) {
  for (std::size_t i = 0; i < grouping::detail::kLocaleCount; ++i) {
    const Style& style =
        grouping::detail::kLocaleStyles[grouping::detail::kLocales[i].style];
    const std::string separator(style.separator());
    const std::string point(style.point());
    // The inner check sits inside the outer one, so rebuilding the style from its parts must
    // neither throw nor give a different style.
    EXPECT_NO_THROW(EXPECT_EQ(Style(separator, point, style.grouping(),
                                    style.min_grouping_digits()),
                              style))
        << grouping::detail::kLocales[i].name;
  }
}

// Where glibc groups nothing (an empty separator, or grouping -1 or 0;0), the
// style groups nothing: its separator is never written nor read.
TEST(StyleFor, ConventionsWithoutGroupingGroupNothing) {
  for (const char* name : {"C", "POSIX", "bg_BG", "aa_DJ", "sr_RS@latin"}) {
    // Stops the test before the lines below dereference an empty result.
    ASSERT_TRUE(StyleFor(name).has_value()) << name;
    EXPECT_FALSE(StyleFor(name)->groups()) << name;
    EXPECT_EQ(grouping::Grouped(1234567, *StyleFor(name)), "1234567") << name;
  }
  for (const char* name : {"en_US", "de_CH", "en_IN", "cmn_TW", "unm_US"}) {
    EXPECT_TRUE(StyleFor(name)->groups()) << name;
  }
  EXPECT_FALSE(grouping::kPlain.groups());
  // A -1 ends the grouping where it stands. After a 3 there is still one group, as in 1234,567; in
  // first place, like a 0, it leaves none.
  EXPECT_TRUE(Style(",", ".", Grouping{3, -1}).groups());
  EXPECT_FALSE(Style(",", ".", Grouping{-1}).groups());
  EXPECT_FALSE(Style(",", ".", Grouping{0}).groups());
}

TEST(StyleFor, IsSafeFromManyThreadsAtOnce) {
  std::vector<std::optional<Style>> expected;
  for (std::size_t i = 0; i < grouping::detail::kLocaleCount; ++i) {
    expected.push_back(StyleFor(grouping::detail::kLocales[i].name));
  }
  std::atomic<int> mismatches{0};
  // Holds the threads back until all have been created, so that their lookups overlap and the
  // first is not done before the last begins.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // t is copied because the loop goes on changing it while the thread runs; the rest is shared
    // by reference.
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      for (int round = 0; round < 200; ++round) {
        for (std::size_t i = 0; i < expected.size(); ++i) {
          // Each thread starts 37 entries after the one before, wrapping at the end, so thread 3
          // begins at 111 if the table is that long. The threads thus ask for different names at
          // the same time.
          const std::size_t at =
              (i + static_cast<std::size_t>(t) * 37) % expected.size();
          std::string name = grouping::detail::kLocales[at].name;
          // Puts the codeset before a modifier: sr_RS@latin becomes sr_RS.UTF-8@latin. Without an
          // @, find gives npos, at which insert would throw; min turns it into the end of the
          // name, so de_CH becomes de_CH.UTF-8.
          name.insert(std::min(name.find('@'), name.size()), ".UTF-8");
          if (StyleFor(name) != expected[at]) ++mismatches;
        }
      }
    });
  }
  // Has to come before the joins, which would otherwise wait for ever on threads that are still
  // held back.
  go = true;
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
