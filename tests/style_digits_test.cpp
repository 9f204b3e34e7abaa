// A style's own digits and minus sign: what Digits and Style take and what
// they refuse, every writer and reader in them, in every character type.
// Against Intl.NumberFormat for every CLDR locale: language_oracle_test.cpp.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "grouping/character_types.hpp"
#include "grouping/grouping.hpp"
#include "tests/utf_units.hpp"

namespace {

using grouping::Digits;
using grouping::Leniency;
using grouping::Pattern;
using grouping::Rounding;
using grouping::Style;

// Being constexpr, these tables are checked by the compiler too: one that the constructor refuses
// by throwing would not compile. Each of these digits takes two bytes in UTF-8, those of the next
// two tables three.
constexpr Digits kArabicIndic{
    U"\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669"};
constexpr Digits kDevanagari{
    U"\u0966\u0967\u0968\u0969\u096a\u096b\u096c\u096d\u096e\u096f"};
// Not Nd: CLDR's hanidec.
constexpr Digits kHanidec{
    U"\u3007\u4e00\u4e8c\u4e09\u56db\u4e94\u516d\u4e03\u516b\u4e5d"};
// Four bytes each.
constexpr Digits kAdlam{
    U"\U0001e950\U0001e951\U0001e952\U0001e953\U0001e954\U0001e955"
    U"\U0001e956\U0001e957\U0001e958\U0001e959"};

// As ar-EG, sv, mr, zh-u-nu-hanidec and ff-Adlm write numbers.
constexpr Style kEgyptian{"\u066c", "\u066b",     Pattern::kThousands,
                          1,        kArabicIndic, "\u061c-"};
// ASCII digits with a minus of three bytes, so the minus alone makes this style differ from ASCII.
// The 2 leaves four-digit numbers ungrouped.
constexpr Style kSwedish{"\u00a0", ",",      Pattern::kThousands,
                         2,        Digits(), "\u2212"};
constexpr Style kMarathi{",", ".", Pattern::kIndian, 1, kDevanagari};
constexpr Style kChinese{",", ".", Pattern::kThousands, 1, kHanidec};
// The longest pieces of the five styles: four bytes a digit, three for the separator and seven for
// the minus, whose sign stands between two marks.
constexpr Style kAdlamStyle{"\u2e41", ".",    grouping::Grouping{3},
                            1,        kAdlam, "\u200e-\u200e"};
// Together these have digits of one, two, three and four bytes, so arithmetic that takes a
// character for a byte fails in at least one of them.
const Style kStyles[] = {kEgyptian, kSwedish, kMarathi, kChinese, kAdlamStyle};

// Four bytes are the most that UTF-8 needs for a code point; EncodeUtf8 returns the end of what it
// wrote.
std::string Utf8(char32_t code) {
  char bytes[4];
  return std::string(bytes, grouping::detail::EncodeUtf8(code, bytes));
}

// `ascii` as written in ASCII digits and '-', in the style's: a reference
// of its own, forwards, character by character.
std::string InStyleDigits(std::string_view ascii, const Style& style) {
  std::string out;
  for (std::size_t i = 0; i < ascii.size(); ++i) {
    // Only a leading '-' is the number's sign. With kSwedish "-inf" becomes U+2212 and "inf", the
    // letters being copied by the last branch.
    if (i == 0 && ascii[i] == '-') {
      out += style.minus();
    } else if (ascii[i] >= '0' && ascii[i] <= '9') {
      out += Utf8(style.digits()[ascii[i] - '0']);
    } else {
      // Copies separators and point byte by byte. The bytes of a separator outside ASCII cannot be
      // mistaken for digits, since in UTF-8 none of them is in the ASCII range.
      out += ascii[i];
    }
  }
  return out;
}

// Takes a plain function pointer, to which a lambda without captures converts, so that a table can
// hold one constructor call per row. The text returned when nothing is thrown contains none of the
// rules searched for, so an accepted argument fails its case.
std::string Message(void (*make)()) {
  try {
    make();
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "no exception";
}

TEST(Digits, TakeOneScriptsDigitsInOrder) {
  EXPECT_TRUE(Digits().ascii());
  EXPECT_EQ(Digits().Utf8(7), "7");
  EXPECT_EQ(kArabicIndic[3], U'\u0663');
  EXPECT_EQ(kArabicIndic.Utf8(3), "\u0663");
  // size() is the number of UTF-8 bytes in one digit, not the number of digits.
  EXPECT_EQ(kArabicIndic.size(), 2u);
  EXPECT_EQ(kDevanagari.size(), 3u);
  EXPECT_EQ(kHanidec[4], U'\u56db');
  EXPECT_EQ(kAdlam.size(), 4u);
  EXPECT_FALSE(kAdlam.ascii());
  // Garay's digits (Unicode 16): newer than the Unicode data, in CLDR.
  EXPECT_EQ(Digits(U"\U00010d40\U00010d41\U00010d42\U00010d43\U00010d44"
                   U"\U00010d45\U00010d46\U00010d47\U00010d48\U00010d49")[9],
            U'\U00010d49');
  // Mathematical bold digits: a run of Nd from its zero.
  EXPECT_EQ(Digits(U"\U0001d7ce\U0001d7cf\U0001d7d0\U0001d7d1\U0001d7d2"
                   U"\U0001d7d3\U0001d7d4\U0001d7d5\U0001d7d6\U0001d7d7")
                .size(),
            4u);
  EXPECT_NE(kArabicIndic, Digits());
}

TEST(Digits, RefuseWhatCouldReadAsAnotherDigitAndSayWhy) {
  // `rule` is a piece of the message that names the broken rule. A refusal for another reason
  // therefore fails the case, and the rest of the wording may change freely.
  const struct {
    void (*make)();
    const char* rule;
  } cases[] = {
      {[] { Digits(U"012345678"); }, "ten digits"},
      {[] { Digits(U"0123456789a"); }, "ten digits"},
      {[] { Digits(U"1023456789"); }, "in order"},
      {[] { Digits(U"1234567890"); }, "in order"},
      // Two scripts' digits.
      {[] {
         Digits(
             U"\u0660\u06f1\u06f2\u06f3\u06f4\u06f5\u06f6\u06f7\u06f8\u06f9");
       },
       "in order"},
      // Bold digits from 1: a run of Nd, but 0 is the next run's.
      {[] {
         Digits(
             U"\U0001d7cf\U0001d7d0\U0001d7d1\U0001d7d2\U0001d7d3"
             U"\U0001d7d4\U0001d7d5\U0001d7d6\U0001d7d7\U0001d7d8");
       },
       "in order"},
      {[] { Digits(U"O123456789"); }, "decimal digit"},
      {[] { Digits(U"abcdefghij"); }, "decimal digit"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(Message(c.make).find(c.rule), std::string::npos)
        << Message(c.make);
  }
}

TEST(Style, TakesAMinusOfASignAndCldrsMarks) {
  for (const char* minus : {"-", "\u2212", "\u200e-", "\u061c-",
                            "\u200e-\u200e", "\u200f-", "\u200e\u2212"}) {
    const Style style(",", ".", Pattern::kThousands, 1, kArabicIndic, minus);
    EXPECT_EQ(style.minus(), minus);
    // Both parts have to be ASCII for this to be true: with "-" as the minus, the Arabic-Indic
    // digits alone make it false.
    EXPECT_FALSE(style.ascii_digits_and_minus());
  }
  EXPECT_TRUE(grouping::kEnglish.ascii_digits_and_minus());
  EXPECT_EQ(grouping::kEnglish.minus(), "-");
  // Equality covers the minus and, in the next check, the digits; styles that differ in just one
  // of them are different styles.
  EXPECT_NE(Style(",", ".", Pattern::kThousands, 1, Digits(), "\u2212"),
            grouping::kEnglish);
  EXPECT_NE(Style(",", ".", Pattern::kThousands, 1, kArabicIndic),
            grouping::kEnglish);
}

TEST(Style, RefusesAMinusThatHidesOrMisleadsAndSaysWhy) {
  // Each row leaves the other arguments acceptable, so that the minus, or in the last two rows the
  // separator or the point, is what gets refused. A mark without a sign is not enough, and a sign
  // may not come with a digit, be it ASCII or of another script. Five U+2212 are 15 bytes, over
  // the size limit, while the seven bytes of kAdlamStyle's minus are within it.
  const struct {
    void (*make)();
    const char* rule;
  } cases[] = {
      {[] { Style(",", ".", Pattern::kThousands, 1, Digits(), ""); },
       "minus is empty"},
      {[] { Style(",", ".", Pattern::kThousands, 1, Digits(), "\u202e-"); },
       "hide, join or reorder"},
      {[] { Style(",", ".", Pattern::kThousands, 1, Digits(), "\u2067-"); },
       "hide, join or reorder"},
      {[] { Style(",", ".", Pattern::kThousands, 1, Digits(), "-\u200d"); },
       "hide, join or reorder"},
      {[] { Style(",", ".", Pattern::kThousands, 1, Digits(), "\u200e"); },
       "a sign"},
      {[] { Style(",", ".", Pattern::kThousands, 1, Digits(), "-0"); },
       "digit"},
      {[] { Style(",", ".", Pattern::kThousands, 1, Digits(), "-\u0661"); },
       "digit"},
      // Hanidec's one looks like a dash.
      {[] { Style(",", ".", Pattern::kThousands, 1, kHanidec, "\u4e00"); },
       "digit"},
      {[] { Style(",", ".", Pattern::kThousands, 1, Digits(), "-,"); },
       "separator or the point"},
      {[] { Style(",", ".", Pattern::kThousands, 1, Digits(), "."); },
       "separator or the point"},
      {[] { Style(",", ".", Pattern::kThousands, 1, Digits(), "\t-"); },
       "control"},
      {[] { Style(",", ".", Pattern::kThousands, 1, Digits(), "-\x80"); },
       "UTF-8"},
      {[] {
         Style(",", ".", Pattern::kThousands, 1, Digits(),
               "\u2212\u2212\u2212\u2212\u2212");
       },
       "kMaxMinusSize"},
      // A separator or point that is one of the style's digits.
      {[] { Style("\u4e00", ".", Pattern::kThousands, 1, kHanidec); },
       "separator must not be one of the style's digits"},
      {[] { Style(",", "\u3007", Pattern::kThousands, 1, kHanidec); },
       "point must not be one of the style's digits"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(Message(c.make).find(c.rule), std::string::npos)
        << Message(c.make);
  }
}

// Literal texts, independent of InStyleDigits, which the broader tests below use to build what
// they expect.
TEST(StyleDigits, WritersWriteThemAsBrowsersDo) {
  EXPECT_EQ(grouping::Grouped(-1234567, kEgyptian),
            "\u061c-\u0661\u066c\u0662\u0663\u0664\u066c\u0665\u0666\u0667");
  EXPECT_EQ(grouping::Fixed(-1234567.891, 2, kEgyptian, Rounding::kHalfExpand),
            "\u061c-\u0661\u066c\u0662\u0663\u0664\u066c\u0665\u0666\u0667"
            "\u066b\u0668\u0669");
  // Four digits stay together because of the style's 2; the next line has five integer digits and
  // so gets its separator.
  EXPECT_EQ(grouping::Grouped(-1234, kSwedish), "\u22121234");
  EXPECT_EQ(grouping::Shortest(-12345.5, kSwedish), "\u221212\u00a0345,5");
  // Indian grouping has three digits in the last group and two in those before it: 12,34,567.
  EXPECT_EQ(grouping::Grouped(1234567, kMarathi),
            "\u0967\u0968,\u0969\u096a,\u096b\u096c\u096d");
  EXPECT_EQ(grouping::Shortest(0.25, kChinese), "\u3007.\u4e8c\u4e94");
  EXPECT_EQ(grouping::Grouped(-10, kAdlamStyle),
            "\u200e-\u200e\U0001e951\U0001e950");
}

// Zero, a single digit of either sign, the two ends of the type, and from the loop a positive and
// a negative number of each length from 2 to 18 digits.
std::vector<std::int64_t> Integers() {
  std::vector<std::int64_t> values = {0, 7, -7,
                                      std::numeric_limits<std::int64_t>::min(),
                                      std::numeric_limits<std::int64_t>::max()};
  // The last power used is 10^17. The bound keeps both the next multiplication by ten and the
  // product with 9 within 64 bits.
  for (std::int64_t power = 10; power < 1000000000000000000; power *= 10) {
    // For a power of 10 these two are 33 and -91, for 1000 they are 1023 and -9001.
    values.push_back(power + 23);
    values.push_back(-power * 9 - 1);
  }
  return values;
}

// Past 10^12, past 21 integer digits, of 60 and of more than a hundred,
// and six decimals: the writers of longer texts.
const double kDoubles[] = {0.0,    -0.0,          0.5,      -0.00125,
                           1234.5, -1234567.891,  2.675,    1e21,
                           -1e-7,  123456789.125, DBL_MAX,  -DBL_MAX,
                           5e-324, HUGE_VAL,      -HUGE_VAL, 4.5e13,
                           1e60,   -987654.123456, 1e110};

// Every form writes the ASCII text in the style's digits, in a buffer of
// its length and in a larger one with no byte written past the text, and a
// buffer one byte short is refused without a byte written past it.
template <class Write>
void ExpectEveryBuffer(const std::string& expected, Write write,
                       const std::string& what) {
  // '#' occurs in no number's text, so a byte that is no longer '#' was written. The 80 extra
  // bytes leave room for a writer that would put more in a larger buffer.
  std::vector<char> buffer(expected.size() + 80, '#');
  // Exactly the length of the text: a writer that asks for spare room fails here.
  const std::to_chars_result fits =
      write(buffer.data(), buffer.data() + expected.size());
  ASSERT_EQ(fits.ec, std::errc{}) << what;
  EXPECT_EQ(std::string(buffer.data(), fits.ptr), expected) << what;
  const std::to_chars_result roomy =
      write(buffer.data(), buffer.data() + buffer.size());
  // ASSERT leaves the function, so the texts below are not built from the pointer of a failed
  // call.
  ASSERT_EQ(roomy.ec, std::errc{}) << what;
  EXPECT_EQ(std::string(buffer.data(), roomy.ptr), expected) << what;
  // Checks two things at once: the 80 bytes after the text are untouched, and the returned pointer
  // stands right at its end, as otherwise the length would not be 80.
  EXPECT_EQ(std::string(roomy.ptr, buffer.data() + buffer.size()),
            std::string(80, '#'))
      << what;
  // The calls above left text in the buffer, so it is filled again before looking for stray
  // writes.
  std::fill(buffer.begin(), buffer.end(), '#');
  const std::to_chars_result short_by_one =
      write(buffer.data(), buffer.data() + expected.size() - 1);
  EXPECT_EQ(short_by_one.ec, std::errc::value_too_large) << what;
  // The first byte outside the buffer that was passed. The bytes before it may hold anything after
  // a failure.
  EXPECT_EQ(buffer[expected.size() - 1], '#') << what;
}

TEST(StyleDigits, EveryWriterAndEveryBuffer) {
  for (const Style& style : kStyles) {
    // The same separators, point and grouping with ASCII digits and minus. InStyleDigits turns its
    // output into the expected text, so this test is about digits and minus, and the grouping is
    // taken as the ASCII writer gives it.
    const Style ascii = grouping::detail::WithAsciiDigits(style);
    for (const std::int64_t n : Integers()) {
      const std::string expected =
          InStyleDigits(grouping::Grouped(n, ascii), style);
      EXPECT_EQ(grouping::Grouped(n, style), expected);
      // The text serves as the label of a failure as well.
      ExpectEveryBuffer(
          expected,
          [&](char* first, char* last) {
            return grouping::GroupedToChars(first, last, n, style);
          },
          expected);
      // The expected UTF-8 text is converted to the wider units, so these forms have to agree
      // character for character although their lengths in units differ.
      EXPECT_EQ(grouping::Grouped<char16_t>(n, style),
                testing_support::UnitsOf<char16_t>(expected));
      EXPECT_EQ(grouping::Grouped<char32_t>(n, style),
                testing_support::UnitsOf<char32_t>(expected));
    }
    const auto max = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(grouping::Grouped(max, style),
              InStyleDigits(grouping::Grouped(max, ascii), style));
#if defined(__SIZEOF_INT128__)
    // __extension__ keeps the compiler from warning about a type outside the standard when
    // pedantic warnings are on.
    __extension__ typedef __int128 Int128;
    __extension__ typedef unsigned __int128 Uint128;
    // The shift is done unsigned, as 2^127 does not fit the signed type; the cast then gives
    // -2^127, whose magnitude has no positive counterpart in that type.
    const auto min128 = static_cast<Int128>(static_cast<Uint128>(1) << 127);
    EXPECT_EQ(grouping::Grouped(min128, style),
              InStyleDigits(grouping::Grouped(min128, ascii), style));
    ExpectEveryBuffer(
        InStyleDigits(grouping::Grouped(min128, ascii), style),
        [&](char* first, char* last) {
          return grouping::GroupedToChars(first, last, min128, style);
        },
        "the least __int128");
#endif
    for (const double x : kDoubles) {
      // One rounding of the binary value and one of the shortest digits.
      for (const Rounding rounding :
           {Rounding::kExact, Rounding::kHalfExpand}) {
        for (int decimals = 0; decimals <= 3; ++decimals) {
          const std::string expected = InStyleDigits(
              grouping::Fixed(x, decimals, ascii, rounding), style);
          EXPECT_EQ(grouping::Fixed(x, decimals, style, rounding), expected);
          ExpectEveryBuffer(
              expected,
              [&](char* first, char* last) {
                return grouping::FixedToChars(first, last, x, decimals, style,
                                              rounding);
              },
              expected);
        }
      }
      const std::string expected =
          InStyleDigits(grouping::Shortest(x, ascii), style);
      EXPECT_EQ(grouping::Shortest(x, style), expected);
      // The reference is computed from the long double as well. Where that type is wider, the
      // shortest digits of 2.675 converted from double are not 2.675, so `expected` cannot be used
      // here.
      EXPECT_EQ(
          grouping::Shortest(static_cast<long double>(x), style),
          InStyleDigits(grouping::Shortest(static_cast<long double>(x), ascii),
                        style));
      ExpectEveryBuffer(
          expected,
          [&](char* first, char* last) {
            return grouping::ShortestToChars(first, last, x, style);
          },
          expected);
      EXPECT_EQ(grouping::Shortest<char16_t>(x, style),
                testing_support::UnitsOf<char16_t>(expected));
    }
  }
}

TEST(StyleDigits, MaxLengthsHoldTheLongestTexts) {
  for (const Style& style : kStyles) {
    // Equality and not an upper bound: the least value has the most digits and a minus, so a
    // length with slack would fail here too. Lengths count bytes, so each style gives its own.
    EXPECT_EQ(grouping::MaxGroupedLength<std::int64_t>(style),
              grouping::Grouped(std::numeric_limits<std::int64_t>::min(), style)
                  .size());
    // The greatest value is the longest for an unsigned type, which has no minus to make room for.
    EXPECT_EQ(
        grouping::MaxGroupedLength<std::uint64_t>(style),
        grouping::Grouped(std::numeric_limits<std::uint64_t>::max(), style)
            .size());
    EXPECT_EQ(grouping::MaxFixedLength<double>(2, style),
              grouping::Fixed(-DBL_MAX, 2, style).size());
    // Only a bound is asked for with shortest texts; the lengths at both ends of the range must
    // stay within it.
    EXPECT_GE(grouping::MaxShortestLength<double>(style),
              grouping::Shortest(-DBL_MAX, style).size());
    EXPECT_GE(grouping::MaxShortestLength<double>(style),
              grouping::Shortest(-5e-324, style).size());
    EXPECT_GE(grouping::MaxShortestLength<float>(style),
              grouping::Shortest(-FLT_TRUE_MIN, style).size());
  }
}

TEST(StyleDigits, StrictReadingTakesWhatTheWritersWrite) {
  for (const Style& style : kStyles) {
    for (const std::int64_t n : Integers()) {
      const std::string text = grouping::Grouped(n, style);
      EXPECT_EQ(grouping::Parse<std::int64_t>(text, style), n) << text;
      // Lenient reading must accept at least what strict reading does, with the same result.
      EXPECT_EQ(grouping::Parse<std::int64_t>(text, style, Leniency::kLenient),
                n)
          << text;
      EXPECT_EQ(grouping::Parse<std::int64_t>(
                    testing_support::UnitsOf<char16_t>(text), style),
                n);
    }
    for (const double x : kDoubles) {
      const std::string text = grouping::Shortest(x, style);
      const double read = grouping::Parse<double>(text, style);
      // 0.0 == -0.0 holds, so the sign is compared apart. Plain equality is enough for the rest,
      // as kDoubles has no NaN.
      EXPECT_TRUE(read == x && std::signbit(read) == std::signbit(x)) << text;
      // A number ends where the text goes on; that end is in the text given.
      const std::string more = text + "\u066c\u066c" + text;
      double value = 0;
      const std::from_chars_result result = grouping::FromChars(
          more.data(), more.data() + more.size(), value, style);
      // Text after the number is no error for FromChars, while Parse refuses it. The pointer has
      // to count bytes of the caller's text: 0.5 in kEgyptian ends at offset 6, two digits and a
      // point of two bytes each.
      EXPECT_EQ(result.ec, std::errc{});
      EXPECT_EQ(result.ptr - more.data(),
                static_cast<std::ptrdiff_t>(text.size()))
          << more;
    }
    // Longer than any buffer on the stack.
    const std::string long_text = grouping::Fixed(1e300, 2, style);
    EXPECT_EQ(grouping::Parse<double>(long_text, style), 1e300);
  }
}

// Strictly only the style's digits and minus; leniently also ASCII digits,
// '-' and U+2212, but one kind of digit in a number. What Parse says, and at
// which byte of the text given.
TEST(StyleDigits, ReadingTakesTheStylesDigitsOrSaysWhatItFound) {
  // Positions count bytes, not characters. In the row with the separator out of place, digits and
  // separators take two bytes each, so the second separator is at byte 6. In the strict kMarathi
  // row the missing separator belongs after the first digit, which is three bytes long, hence byte
  // 3. Leniently "12" followed by an Arabic-Indic digit ends at byte 2, since a number keeps to
  // the kind of digit it began with.
  const struct {
    const char* text;
    const Style& style;
    Leniency leniency;
    long long value;      // when read
    // Null marks a row that must be read as `value`; in the other rows `value` is not looked at.
    const char* message;  // when refused
  } cases[] = {
      {"\u061c-\u0661\u066c\u0662\u0663\u0664", kEgyptian, Leniency::kStrict,
       -1234, nullptr},
      {"\u0661\u0662\u0663\u0664", kEgyptian, Leniency::kStrict, 1234, nullptr},
      {"1234", kEgyptian, Leniency::kStrict, 0,
       "ASCII digits where the style has digits of its own at byte 0"},
      {"-\u0661", kEgyptian, Leniency::kStrict, 0,
       "a minus sign that is not the style's at byte 0"},
      {"-1234", kSwedish, Leniency::kStrict, 0,
       "a minus sign that is not the style's at byte 0"},
      {"\u0661\u066c\u0662\u066c\u0663\u0664", kEgyptian, Leniency::kStrict, 0,
       "a separator out of place at byte 6"},
      {"\u0661\u0662x", kEgyptian, Leniency::kStrict, 0,
       "characters after the number at byte 4"},
      {"\u0661\u06623", kEgyptian, Leniency::kLenient, 0,
       "characters after the number at byte 4"},
      {"12\u0663", kEgyptian, Leniency::kLenient, 0,
       "characters after the number at byte 2"},
      {"-1\u066c234", kEgyptian, Leniency::kLenient, -1234, nullptr},
      {"\u2212\u0661\u0662", kEgyptian, Leniency::kLenient, -12, nullptr},
      {"\u200e-\u0661\u0662", kEgyptian, Leniency::kLenient, -12, nullptr},
      {"-1234", kSwedish, Leniency::kLenient, -1234, nullptr},
      {"\u221212\u00a0345", kSwedish, Leniency::kStrict, -12345, nullptr},
      {"\u0967\u0968,\u0969\u096a,\u096b\u096c\u096d", kMarathi,
       Leniency::kStrict, 1234567, nullptr},
      {"\u0967\u0968\u0969,\u096a\u096b\u096c", kMarathi, Leniency::kStrict, 0,
       "a separator missing at byte 3"},
      {"\u0967\u0968\u0969,\u096a\u096b\u096c", kMarathi, Leniency::kLenient,
       123456, nullptr},
      {"\u4e00,\u4e8c\u4e09\u56db", kChinese, Leniency::kStrict, 1234, nullptr},
      {"\u200e-\u200e\U0001e951\U0001e950", kAdlamStyle, Leniency::kStrict, -10,
       nullptr},
      {"-\U0001e951\U0001e950", kAdlamStyle, Leniency::kStrict, 0,
       "a minus sign that is not the style's at byte 0"},
      {"-\U0001e951\U0001e950", kAdlamStyle, Leniency::kLenient, -10, nullptr},
  };
  for (const auto& c : cases) {
    if (c.message == nullptr) {
      EXPECT_EQ(grouping::Parse<long long>(c.text, c.style, c.leniency),
                c.value)
          << c.text;
      continue;
    }
    try {
      grouping::Parse<long long>(c.text, c.style, c.leniency);
      // Reached only if Parse did not throw, so a text accepted by mistake is reported and does
      // not pass silently.
      ADD_FAILURE() << c.text << " was read";
    } catch (const std::invalid_argument& e) {
      // Searches for a piece, so the message may have words around the reason and the position.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << e.what() << ", not " << c.message;
    }
  }
  // An unsigned type takes no minus sign.
  EXPECT_THROW(grouping::Parse<unsigned>("\u061c-\u0661", kEgyptian),
               std::invalid_argument);
  std::uint8_t small = 0;
  // 256 is one more than a std::uint8_t holds. The text itself is in order, so the error has to be
  // one of range: an error code from FromChars and std::out_of_range from Parse, not the
  // std::invalid_argument of a malformed text.
  const std::string big = grouping::Grouped(256, kEgyptian);
  EXPECT_EQ(
      grouping::FromChars(big.data(), big.data() + big.size(), small, kEgyptian)
          .ec,
      std::errc::result_out_of_range);
  EXPECT_THROW(grouping::Parse<std::uint8_t>(big, kEgyptian),
               std::out_of_range);
}

}  // namespace
