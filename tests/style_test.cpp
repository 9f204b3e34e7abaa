#include "grouping/style.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using grouping::Pattern;
using grouping::Style;

// Named styles are constants: usable where a constant expression is needed.
static_assert(grouping::kEnglish.separator() == ",");
static_assert(grouping::kIndian.pattern() == Pattern::kIndian);
static_assert(Style("_", ".", Pattern::kThousands, 2).min_grouping_digits() ==
              2);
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

}  // namespace
