#include "grouping/style.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "grouping/grouping.hpp"
#include "style_printer.hpp"

namespace {

using grouping::Grouping;
using grouping::Pattern;
using grouping::Style;

// Named styles are constants: usable where a constant expression is needed.
static_assert(grouping::kEnglish.separator() == ",");
static_assert(grouping::kIndian.pattern() == Pattern::kIndian);
static_assert(Style("_", ".", Pattern::kThousands, 2).min_grouping_digits() ==
              2);
static_assert(Style(",", ".", Grouping{3}) == grouping::kEnglish);
static_assert(Style(",", ".", Grouping{4}).pattern() == Pattern::kOther);
static_assert(Style(",", ".", Grouping{4}).SeparatorCount(9) == 2);
static_assert(Style('\'', '.').separator() == "'");
static_assert(Style(' ', ',', Pattern::kIndian, 3).min_grouping_digits() == 3);

TEST(Style, NamedStylesHoldTheirConventionsBytes) {
  const struct {
    const Style& style;
    std::string_view separator;
    std::string_view point;
    Pattern pattern;
  } cases[] = {
      {grouping::kEnglish, ",", ".", Pattern::kThousands},
      {grouping::kGerman, ".", ",", Pattern::kThousands},
      {grouping::kFrench, "\xe2\x80\xaf", ",", Pattern::kThousands},
      {grouping::kSwiss, "\xe2\x80\x99", ".", Pattern::kThousands},
      {grouping::kIndian, ",", ".", Pattern::kIndian},
      {grouping::kUnderscore, "_", ".", Pattern::kThousands},
      {grouping::kPlain, ",", ".", Pattern::kNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.style.separator(), c.separator);
    EXPECT_EQ(c.style.point(), c.point);
    EXPECT_EQ(c.style.pattern(), c.pattern);
    EXPECT_EQ(c.style.min_grouping_digits(), 1);
  }
}

TEST(Style, KeepsItsOwnCopyOfTheCharacters) {
  std::string separator = "\xc2\xb7";  // U+00B7 middle dot
  std::string point = ",";
  const Style style(separator, point);
  separator.assign("xx");
  point.assign("y");
  EXPECT_EQ(style.separator(), "\xc2\xb7");
  EXPECT_EQ(style.point(), ",");
}

// Every byte as a char is what the one-byte string is: the same style, or
// the same refusal for the same reason.
TEST(Style, CharactersFollowTheRulesOfOneByteStrings) {
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    const std::string_view text(&c, 1);
    for (const char other : {'.', c}) {
      std::string from_string;
      std::string from_char;
      try {
        const Style style(text, std::string_view(&other, 1), Pattern::kIndian, 2);
        from_string = std::string(style.separator()) + "|" +
                      std::string(style.point());
      } catch (const std::invalid_argument& error) {
        from_string = error.what();
      }
      try {
        const Style style(c, other, Pattern::kIndian, 2);
        EXPECT_EQ(style.pattern(), Pattern::kIndian);
        EXPECT_EQ(style.min_grouping_digits(), 2);
        from_char = std::string(style.separator()) + "|" +
                    std::string(style.point());
      } catch (const std::invalid_argument& error) {
        from_char = error.what();
      }
      EXPECT_EQ(from_char, from_string) << "byte " << byte;
    }
  }
  EXPECT_THROW(Style('_', '.', Pattern::kThousands, 4), std::invalid_argument);
}

TEST(Style, AcceptsAnyOneCharacterOfOneToFourBytes) {
  for (const char* character :
       {"'", " ", "\xc2\xa0", "\xe2\x80\xaf", "\xef\xbf\xbd",
        "\xf0\x9f\x98\x80", "\xf4\x8f\xbf\xbf"}) {
    EXPECT_NO_THROW(Style(character, "."));
    EXPECT_NO_THROW(Style("_", character));
  }
}

TEST(Style, RejectsWhatCannotSeparateDigitsAndSaysWhy) {
  const struct {
    std::string_view separator;
    std::string_view point;
    int min_grouping_digits;
    const char* rule;
  } cases[] = {
      {"", ".", 1, "separator is empty"},
      {",", "", 1, "point is empty"},
      {",", ",", 1, "must differ"},
      {"5", ".", 1, "digit"},
      {",", "0", 1, "digit"},
      {"+", ".", 1, "'+' or '-'"},
      {"-", ".", 1, "'+' or '-'"},
      {",.", ".", 1, "exactly one character"},
      {"\xe2\x80\xaf\xe2\x80\xaf", ",", 1, "exactly one character"},
      {"\t", ".", 1, "control character"},
      {std::string_view("\0", 1), ".", 1, "control character"},
      {"\x7f", ".", 1, "control character"},
      {"\xc2\x85", ".", 1, "control character"},  // U+0085, a C1 control
      {"\xff", ".", 1, "not well-formed UTF-8"},
      {"\x80", ".", 1, "not well-formed UTF-8"},
      {"\xc0\xac", ".", 1, "not well-formed UTF-8"},          // overlong ','
      {"\xe0\x80\xac", ".", 1, "not well-formed UTF-8"},      // overlong ','
      {"\xed\xa0\x80", ".", 1, "not well-formed UTF-8"},      // a surrogate
      {"\xf4\x90\x80\x80", ".", 1, "not well-formed UTF-8"},  // past U+10FFFF
      {"\xe2\x80", ".", 1, "not well-formed UTF-8"},          // cut short
      {"\xe2\x28\xaf", ".", 1, "not well-formed UTF-8"},
      {".", ",", 0, "min_grouping_digits"},
      {".", ",", 4, "min_grouping_digits"},
  };
  for (const auto& c : cases) {
    try {
      Style(c.separator, c.point, Pattern::kThousands, c.min_grouping_digits);
      ADD_FAILURE() << "accepted \"" << c.separator << "\", \"" << c.point
                    << "\", " << c.min_grouping_digits;
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(c.rule), std::string::npos)
          << error.what();
    }
  }
  EXPECT_THROW(Style(",", ".", static_cast<Pattern>(7)), std::invalid_argument);
}

TEST(Style, CountsSeparatorsByPatternAndMinimumGrouping) {
  const struct {
    Style style;
    int digits;
    int separators;
  } cases[] = {
      {grouping::kEnglish, 1, 0},
      {grouping::kEnglish, 3, 0},
      {grouping::kEnglish, 4, 1},
      {grouping::kEnglish, 7, 2},
      {grouping::kEnglish, 39, 12},
      {grouping::kIndian, 3, 0},
      {grouping::kIndian, 4, 1},
      {grouping::kIndian, 5, 1},
      {grouping::kIndian, 6, 2},
      {grouping::kIndian, 39, 18},
      {grouping::kPlain, 20, 0},
      {Style(",", ".", Pattern::kThousands, 2), 4, 0},
      {Style(",", ".", Pattern::kThousands, 2), 5, 1},
      {Style(",", ".", Pattern::kThousands, 2), 7, 2},
      {Style(",", ".", Pattern::kThousands, 3), 5, 0},
      {Style(",", ".", Pattern::kThousands, 3), 6, 1},
      {Style(",", ".", Pattern::kIndian, 2), 4, 0},
      {Style(",", ".", Pattern::kIndian, 2), 5, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.style.SeparatorCount(c.digits), c.separators) << c.digits;
  }
}

TEST(Style, HoldsAnyPosixGrouping) {
  const struct {
    Grouping grouping;
    int digits;
    int separators;
    std::vector<int> sizes;  // GroupSize(0), GroupSize(1), ...
  } cases[] = {
      {Grouping{3}, 10, 3, {3, 3, 3}},
      {Grouping{3, 2}, 10, 4, {3, 2, 2, 2}},
      {Grouping{4}, 9, 2, {4, 4, 4}},
      {Grouping{4}, 8, 1, {4, 4}},
      {Grouping{2, 2, 2, 3}, 13, 5, {2, 2, 2, 3, 3, 3}},
      {Grouping{2, 2, 2, 3}, 6, 2, {2, 2, 2, 3}},
      {Grouping{2, 2, 2, 3}, 7, 3, {2, 2, 2, 3}},
      {Grouping{1}, 39, 38, {1, 1, 1}},
      {Grouping{1, 2, 3}, 10, 4, {1, 2, 3, 3}},
      // Grouping ends: what is left is one group, of any size.
      {Grouping{3, -1}, 10, 1, {3, INT_MAX, INT_MAX}},
      {Grouping{3, CHAR_MAX}, 3, 0, {3, INT_MAX}},
      {Grouping{2, 3, -1}, 20, 2, {2, 3, INT_MAX}},
      // 0 repeats the size before it; sizes after an end do not count.
      {Grouping{3, 0, 5}, 10, 3, {3, 3, 3}},
      {Grouping{3, -1, 2}, 10, 1, {3, INT_MAX}},
      // Nothing grouped.
      {Grouping{}, 20, 0, {0}},
      {Grouping{0}, 20, 0, {0}},
      {Grouping{0, 0}, 20, 0, {0}},
      {Grouping{-1}, 20, 0, {0}},
      {Grouping{CHAR_MAX}, 20, 0, {0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.grouping.SeparatorCount(c.digits), c.separators) << c.digits;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      EXPECT_EQ(c.grouping.GroupSize(static_cast<int>(i)), c.sizes[i]) << i;
    }
    const Style style("'", ".", c.grouping);
    EXPECT_EQ(style.grouping(), c.grouping);
    EXPECT_EQ(style.SeparatorCount(c.digits), c.separators) << c.digits;
    for (std::size_t i = 0; i < c.sizes.size() && c.grouping.groups(); ++i) {
      EXPECT_EQ(style.GroupSize(static_cast<int>(i)), c.sizes[i]) << i;
    }
  }
}

TEST(Style, MakesTheThreePatternsFromTheirGroupings) {
  const struct {
    Grouping grouping;
    Pattern pattern;
  } cases[] = {
      {Grouping{3}, Pattern::kThousands},  {Grouping{3, 3}, Pattern::kThousands},
      {Grouping{3, 0}, Pattern::kThousands}, {Grouping{3, 2}, Pattern::kIndian},
      {Grouping{3, 2, 2}, Pattern::kIndian}, {Grouping{}, Pattern::kNone},
      {Grouping{-1}, Pattern::kNone},       {Grouping{0, 0}, Pattern::kNone},
      {Grouping{4}, Pattern::kOther},       {Grouping{3, -1}, Pattern::kOther},
      {Grouping{2, 3}, Pattern::kOther},    {Grouping{3, 2, 3}, Pattern::kOther},
  };
  for (const auto& c : cases) {
    const Style style(",", ".", c.grouping);
    EXPECT_EQ(style.pattern(), c.pattern);
    if (c.pattern != Pattern::kOther) {
      EXPECT_EQ(style, Style(",", ".", c.pattern));
    }
  }
  EXPECT_NE(Style(",", ".", Grouping{4}), Style(",", ".", Grouping{4, -1}));
  EXPECT_NE(grouping::kEnglish, grouping::kUnderscore);
  EXPECT_NE(grouping::kEnglish, Style(",", ".", Pattern::kThousands, 2));
}

TEST(Style, RejectsGroupingsItCannotHold) {
  EXPECT_THROW(Grouping({3, -2}), std::invalid_argument);
  EXPECT_THROW(Grouping({CHAR_MAX + 1}), std::invalid_argument);
  EXPECT_THROW(Grouping({1, 2, 3, 4, 5, 6, 7, 8, 9}), std::invalid_argument);
  EXPECT_NO_THROW(Grouping({1, 2, 3, 4, 5, 6, 7, 8, -1}));
  try {
    Style(",", ".", Pattern::kOther);
    ADD_FAILURE() << "accepted Pattern::kOther without a Grouping";
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find("Grouping"), std::string::npos);
  }
}

TEST(Style, WritesEveryGroupingInEveryWriter) {
  const Style fours(",", ".", Grouping{4});
  const Style unm("\xe2\x80\xaf", ".", Grouping{2, 2, 2, 3});
  const Style ends("'", ",", Grouping{3, -1});
  const Style ones("\xf0\x9f\x98\x80", ".", Grouping{1});  // 4 bytes
  const Style spanish_fours(".", ",", Grouping{4}, 2);
  const std::string nnbsp = "\xe2\x80\xaf";
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {grouping::Grouped(123456789, fours), "1,2345,6789"},
      {grouping::Grouped(-1234, fours), "-1234"},
      {grouping::Grouped(12345u, fours), "1,2345"},
      {grouping::Grouped(1234567890123LL, unm),
       "1" + nnbsp + "234" + nnbsp + "567" + nnbsp + "89" + nnbsp + "01" +
           nnbsp + "23"},
      {grouping::Grouped(1234567890, ends), "1234567'890"},
      {grouping::Grouped(123, ends), "123"},
      {grouping::Grouped(-123, ones), "-1\xf0\x9f\x98\x80" "2\xf0\x9f\x98\x80" "3"},
      {grouping::Grouped(12345, spanish_fours), "12345"},
      {grouping::Grouped(123456, spanish_fours), "12.3456"},
      {grouping::Fixed(123456789.125, 2, fours), "1,2345,6789.12"},
      {grouping::Fixed(-1234567.5, 0, unm),
       "-1" + nnbsp + "23" + nnbsp + "45" + nnbsp + "68"},
      {grouping::Fixed(1e22, 1, fours), "100,0000,0000,0000,0000,0000.0"},
      {grouping::Fixed(12345678.5L, 3, ends), "12345'678,500"},
      {grouping::Shortest(123456789.5, fours), "1,2345,6789.5"},
      {grouping::Shortest(1e23, fours), "999,9999,9999,9999,9161,1392"},
      {grouping::Shortest(5e15, ends), "5000000000000'000"},
      {grouping::Shortest(-0.25, fours), "-0.25"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);

  // Groups of one with a 4-byte separator: the longest text of all.
  const auto largest = ~static_cast<grouping::detail::Uint128>(0);
  EXPECT_EQ(grouping::Grouped(largest, ones).size(), 39u + 38u * 4u);
  EXPECT_EQ(grouping::MaxGroupedLength<grouping::detail::Uint128>(ones), 39u + 38u * 4u);
  char buffer[39 + 38 * 4];
  auto result = grouping::GroupedToChars(buffer, buffer + sizeof buffer,
                                         largest, ones);
  EXPECT_EQ(result.ec, std::errc{});
  EXPECT_EQ(std::string(buffer, result.ptr), grouping::Grouped(largest, ones));
  result = grouping::GroupedToChars(buffer, buffer + sizeof buffer - 1,
                                    largest, ones);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
  EXPECT_EQ(grouping::Fixed(18446744073709551615.0, 2, ones).size(),
            20u + 19u * 4u + 3u);
}

// What hides digits, joins them or shows them out of order: Unicode's
// categories Cf, Mn, Mc, Me, Zl and Zp, as separator or as point.
TEST(Style, RejectsCharactersThatHideOrReorderDigits) {
  for (const char* character : {
           "\xe2\x80\xae",      // U+202E right-to-left override
           "\xe2\x80\xaa",      // U+202A left-to-right embedding
           "\xe2\x80\x8b",      // U+200B zero width space
           "\xe2\x80\x8d",      // U+200D zero width joiner
           "\xe2\x81\xa0",      // U+2060 word joiner
           "\xef\xbb\xbf",      // U+FEFF zero width no-break space
           "\xe2\x80\x8e",      // U+200E left-to-right mark
           "\xe2\x80\x8f",      // U+200F right-to-left mark
           "\xd8\x9c",           // U+061C Arabic letter mark
           "\xe2\x81\xa6",      // U+2066 left-to-right isolate
           "\xe2\x81\xa9",      // U+2069 pop directional isolate
           "\xc2\xad",           // U+00AD soft hyphen
           "\xcc\x81",           // U+0301 combining acute accent (Mn)
           "\xe0\xa4\x83",      // U+0903 Devanagari sign visarga (Mc)
           "\xe2\x83\x9d",      // U+20DD combining enclosing circle (Me)
           "\xe2\x80\xa8",      // U+2028 line separator
           "\xe2\x80\xa9",      // U+2029 paragraph separator
           "\xf3\xa0\x81\x81",  // U+E0041 tag Latin capital letter A
           "\xf3\xa0\x84\x80",  // U+E0100 variation selector-17 (Mn)
       }) {
    for (const bool as_point : {false, true}) {
      try {
        as_point ? Style("_", character) : Style(character, ".");
        ADD_FAILURE() << "accepted " << character;
      } catch (const std::invalid_argument& error) {
        const std::string what = error.what();
        EXPECT_NE(what.find(as_point ? "point" : "separator"), std::string::npos);
        EXPECT_NE(what.find("reorder digits"), std::string::npos) << what;
        EXPECT_NE(what.find("Cf, Mn, Mc, Me, Zl, Zp"), std::string::npos);
      }
    }
  }
  // What real conventions use stays valid.
  for (const char* character :
       {"\xe2\x80\xaf", "\xc2\xa0", "\xe2\x80\x89", "\xe2\x80\x99",
        "\xd9\xab", "\xd9\xac", " ", "'", "\xc2\xb7", "\xe2\x80\x8a"}) {
    EXPECT_NO_THROW(Style(character, "_")) << character;
    EXPECT_NO_THROW(Style("_", character)) << character;
  }
}

// What a reader misreads beside digits: a digit of another script, a sign's
// look-alike or a dash, a right-to-left letter, a character that shows
// nothing, or one that joins the digit before or after into one character.
TEST(Style, RejectsCharactersThatReadAsDigitsOrSignsOrJoinDigits) {
  const struct {
    const char* character;
    const char* rule;  // in the message
  } cases[] = {
      {"\xd9\xa0", "decimal digit"},        // U+0660 Arabic-Indic digit zero
      {"\xdb\xb1", "decimal digit"},        // U+06F1 extended Arabic-Indic one
      {"\xe0\xa5\xa8", "decimal digit"},    // U+0968 Devanagari digit two
      {"\xef\xbc\x95", "decimal digit"},    // U+FF15 fullwidth digit five
      {"\xf0\x9d\x9f\x8e", "decimal digit"},  // U+1D7CE mathematical bold zero
      {"\xdf\x80", "decimal digit"},        // U+07C0 NKo digit zero (also R)
      {"\xe2\x88\x92", "'+' or '-'"},      // U+2212 minus sign
      {"\xef\xbc\x8b", "'+' or '-'"},      // U+FF0B fullwidth plus sign
      {"\xef\xbc\x8d", "'+' or '-'"},      // U+FF0D fullwidth hyphen-minus
      {"\xef\xb9\xa2", "'+' or '-'"},      // U+FE62 small plus sign
      {"\xef\xb9\xa3", "'+' or '-'"},      // U+FE63 small hyphen-minus
      {"\xe2\x81\xba", "'+' or '-'"},      // U+207A superscript plus sign
      {"\xe2\x81\xbb", "'+' or '-'"},      // U+207B superscript minus
      {"\xe2\x82\x8a", "'+' or '-'"},      // U+208A subscript plus sign
      {"\xe2\x82\x8b", "'+' or '-'"},      // U+208B subscript minus
      {"\xc2\xb1", "'+' or '-'"},           // U+00B1 plus-minus sign
      {"\xcb\x97", "'+' or '-'"},           // U+02D7 modifier letter minus sign
      {"\xe2\x9e\x96", "'+' or '-'"},      // U+2796 heavy minus sign
      {"\xe2\x80\x90", "'+' or '-'"},      // U+2010 hyphen
      {"\xe2\x80\x92", "'+' or '-'"},      // U+2012 figure dash
      {"\xe2\x80\x93", "'+' or '-'"},      // U+2013 en dash
      {"\xe2\x80\x95", "'+' or '-'"},      // U+2015 horizontal bar
      {"\xd7\x90", "Bidi_Class R"},         // U+05D0 Hebrew letter alef
      {"\xd8\xa7", "Bidi_Class R"},         // U+0627 Arabic letter alef (AL)
      {"\xef\xb7\xb2", "Bidi_Class R"},    // U+FDF2 Arabic ligature Allah
      {"\xf0\x90\xa4\x80", "Bidi_Class R"},  // U+10900 Phoenician letter alf
      {"\xe1\x85\x9f", "default-ignorable"},  // U+115F Hangul choseong filler
      {"\xe1\x85\xa0", "default-ignorable"},  // U+1160 Hangul jungseong filler
      {"\xe3\x85\xa4", "default-ignorable"},  // U+3164 Hangul filler
      {"\xef\xbe\xa0", "default-ignorable"},  // U+FFA0 halfwidth Hangul filler
      {"\xe2\x81\xa5", "default-ignorable"},  // U+2065 (unassigned)
      {"\xef\xbf\xb0", "default-ignorable"},  // U+FFF0 (unassigned)
      {"\xf3\xa0\x82\x80", "default-ignorable"},  // U+E0080 (unassigned)
      {"\xe0\xb8\xb3", "Grapheme_Cluster_Break"},  // U+0E33 Thai sara am
      {"\xe0\xba\xb3", "Grapheme_Cluster_Break"},  // U+0EB3 Lao vowel sign am
      {"\xef\xbe\x9e", "Grapheme_Cluster_Break"},  // U+FF9E halfwidth voiced mark
      {"\xef\xbe\x9f", "Grapheme_Cluster_Break"},  // U+FF9F halfwidth semi-voiced
      {"\xf0\x9f\x8f\xbb", "Grapheme_Cluster_Break"},  // U+1F3FB skin tone 1-2
      {"\xf0\x9f\x8f\xbf", "Grapheme_Cluster_Break"},  // U+1F3FF skin tone 6
      {"\xe0\xb5\x8e", "Grapheme_Cluster_Break"},  // U+0D4E Malayalam dot reph
      {"\xf0\x91\x87\x82", "Grapheme_Cluster_Break"},  // U+111C2 Sharada sign
      {"\xf0\x91\xa4\xbf", "Grapheme_Cluster_Break"},  // U+1193F Dives Akuru
      {"\xf0\x91\xaa\x84", "Grapheme_Cluster_Break"},  // U+11A84 Soyombo
      {"\xf0\x91\xb5\x86", "Grapheme_Cluster_Break"},  // U+11D46 Masaram Gondi
      {"\xf0\x91\xbc\x82", "Grapheme_Cluster_Break"},  // U+11F02 Kawi sign
  };
  for (const auto& c : cases) {
    for (const bool as_point : {false, true}) {
      try {
        as_point ? Style("_", c.character) : Style(c.character, ".");
        ADD_FAILURE() << "accepted " << c.character;
      } catch (const std::invalid_argument& error) {
        const std::string what = error.what();
        EXPECT_NE(what.find(as_point ? "the point" : "the separator"),
                  std::string::npos)
            << what;
        EXPECT_NE(what.find(c.rule), std::string::npos)
            << c.character << ": " << what;
      }
    }
  }
  // What real conventions use stays valid, here and in constant styles: the
  // Arabic separators are Bidi_Class AN, not R or AL.
  constexpr Style kArabic{"\xd9\xac", "\xd9\xab"};  // U+066C, U+066B
  constexpr Style kNoBreak{"\xc2\xa0", ","};         // U+00A0
  static_assert(kArabic.separator().size() == 2 && kNoBreak.point() == ",");
  static_assert(grouping::kSwiss.separator() == "\xe2\x80\x99" &&
                grouping::kFrench.separator() == "\xe2\x80\xaf");
  for (const char32_t code : {U'\u066B', U'\u066C', U'\u2019', U'\u00A0',
                              U'\u202F', U'\u2009', U'\u00B7', U'\''}) {
    EXPECT_EQ(grouping::detail::RefusedReasonOf(code),
              grouping::detail::RefusedReason::kNone)
        << static_cast<unsigned>(code);
  }
}

}  // namespace
