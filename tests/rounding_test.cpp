// Fixed's roundings of the shortest digits: the cases people see, each mode's
// ties, the edges, every style and type. The peers' byte-for-byte check over
// many values is rounding_oracle_test.cpp.
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "grouping/fixed.hpp"
#include "plain_reference.hpp"
#include "style_printer.hpp"

namespace {

using grouping::Fixed;
using grouping::FixedToChars;
using grouping::kEnglish;
using grouping::Rounding;

// The order here is the order of the columns in ModesCase, so moving a mode shifts the meaning of
// every expected text in the table below. kExact is left out because it rounds the binary value
// and not the shortest digits; it has a test of its own.
constexpr Rounding kModes[] = {
    Rounding::kCeil,       Rounding::kFloor,     Rounding::kExpand,
    Rounding::kTrunc,      Rounding::kHalfCeil,  Rounding::kHalfFloor,
    Rounding::kHalfExpand, Rounding::kHalfTrunc, Rounding::kHalfEven,
};

// FixedToChars's text, which must equal Fixed's.
template <class Float>
std::string ToChars(Float value, int decimals, const grouping::Style& style,
                    Rounding rounding) {
  // Room for the longest text asked for below: the largest long double of a 64-bit or 113-bit
  // significand has 4933 integer digits, which with a sign and 1644 commas make 6578 characters.
  char buffer[8192];
  const auto result = FixedToChars(buffer, buffer + sizeof buffer, value,
                                   decimals, style, rounding);
  // EXPECT and not ASSERT, since googletest's ASSERT macros return without a value and so need a
  // function that returns void.
  EXPECT_EQ(result.ec, std::errc{});
  const std::string text(buffer, result.ptr);
  // Ties the buffer form to the string form, so a caller that compares the returned text with an
  // expected one has checked both.
  EXPECT_EQ(text, Fixed(value, decimals, style, rounding));
  return text;
}

// One value with some decimals in the nine modes, in kModes' order.
struct ModesCase {
  double value;
  int decimals;
  // Indexed as kModes is: expected[m] is the text in the mode kModes[m].
  const char* expected[9];
};

// Rounding starts from the shortest digits that read back as the value, so 2.675 is a tie at two
// decimals. Half-even then looks at the last digit kept: 2.675 gives 2.68 because 7 is odd, and
// 1.005 gives 1.00 because 0 is even. Ceil and floor follow the number line, so -2.5 becomes -2 by
// ceil and -3 by floor, while expand and trunc go by distance from zero.
TEST(Rounding, EachModeOfTheShortestDigits) {
  const ModesCase cases[] = {
      // The doubles nearest 2.675 and 1.005 are just below them.
      {2.675, 2, {"2.68", "2.67", "2.68", "2.67", "2.68", "2.67", "2.68", "2.67", "2.68"}},
      {1.005, 2, {"1.01", "1.00", "1.01", "1.00", "1.01", "1.00", "1.01", "1.00", "1.00"}},
      {-1.005, 2, {"-1.00", "-1.01", "-1.01", "-1.00", "-1.00", "-1.01", "-1.01", "-1.00", "-1.00"}},
      {0.5, 0, {"1", "0", "1", "0", "1", "0", "1", "0", "0"}},
      {1.5, 0, {"2", "1", "2", "1", "2", "1", "2", "1", "2"}},
      {2.5, 0, {"3", "2", "3", "2", "3", "2", "3", "2", "2"}},
      {-2.5, 0, {"-2", "-3", "-3", "-2", "-2", "-3", "-3", "-2", "-2"}},
      {-0.5, 0, {"-0", "-1", "-1", "-0", "-0", "-1", "-1", "-0", "-0"}},
      {0.125, 2, {"0.13", "0.12", "0.13", "0.12", "0.13", "0.12", "0.13", "0.12", "0.12"}},
      {2.665, 2, {"2.67", "2.66", "2.67", "2.66", "2.67", "2.66", "2.67", "2.66", "2.66"}},
      {123456789.125, 2, {"123,456,789.13", "123,456,789.12", "123,456,789.13",
                          "123,456,789.12", "123,456,789.13", "123,456,789.12",
                          "123,456,789.13", "123,456,789.12", "123,456,789.12"}},
      // A sign kept on zero.
      {-0.001, 2, {"-0.00", "-0.01", "-0.01", "-0.00", "-0.00", "-0.00", "-0.00", "-0.00", "-0.00"}},
      {0.001, 2, {"0.01", "0.00", "0.01", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}},
      {-0.0, 2, {"-0.00", "-0.00", "-0.00", "-0.00", "-0.00", "-0.00", "-0.00", "-0.00", "-0.00"}},
      // A carry into a new digit and a new group.
      {999999.995, 2, {"1,000,000.00", "999,999.99", "1,000,000.00", "999,999.99",
                       "1,000,000.00", "999,999.99", "1,000,000.00", "999,999.99",
                       "1,000,000.00"}},
      // Shortest digits that end before the point, then zeros.
      {1e23, 2, {"100,000,000,000,000,000,000,000.00", "100,000,000,000,000,000,000,000.00",
                 "100,000,000,000,000,000,000,000.00", "100,000,000,000,000,000,000,000.00",
                 "100,000,000,000,000,000,000,000.00", "100,000,000,000,000,000,000,000.00",
                 "100,000,000,000,000,000,000,000.00", "100,000,000,000,000,000,000,000.00",
                 "100,000,000,000,000,000,000,000.00"}},
      // Far below the last decimal: only the directed modes leave zero.
      {5e-324, 6, {"0.000001", "0.000000", "0.000001", "0.000000", "0.000000",
                   "0.000000", "0.000000", "0.000000", "0.000000"}},
      // More digits than a short text holds, then a tie past three decimals.
      {0.00015, 4, {"0.0002", "0.0001", "0.0002", "0.0001", "0.0002", "0.0001",
                    "0.0002", "0.0001", "0.0002"}},
  };
  for (const ModesCase& c : cases) {
    for (int mode = 0; mode < 9; ++mode) {
      EXPECT_EQ(ToChars(c.value, c.decimals, kEnglish, kModes[mode]),
                c.expected[mode])
          << c.value << " with " << c.decimals << " decimals, mode "
          << static_cast<int>(kModes[mode]);
    }
  }
}

TEST(Rounding, ExactIsTheDefaultAndRoundsTheBinaryValue) {
  // The double is about 2.67499999999999982, under the tie, so rounding its binary value gives
  // 2.67 where kHalfExpand on the shortest digits gives 2.68.
  EXPECT_EQ(Fixed(2.675, 2), "2.67");
  EXPECT_EQ(Fixed(2.675, 2, kEnglish, Rounding::kExact), "2.67");
  EXPECT_EQ(Fixed(1.005, 2, kEnglish, Rounding::kExact), "1.00");
  // The integer that the double nearest 1e23 really is, with no shortening to 1 and 23 zeros.
  EXPECT_EQ(ToChars(1e23, 2, kEnglish, Rounding::kExact),
            "99,999,999,999,999,991,611,392.00");
  // A float is the double it widens to there, its own shortest digits here.
  EXPECT_EQ(Fixed(2.675f, 2), "2.67");
  EXPECT_EQ(ToChars(2.675f, 2, kEnglish, Rounding::kHalfExpand), "2.68");
  // Widened to a double, 0.1f is about 0.10000000149 and would show as 0.1000000015 with ten
  // decimals. The zeros show that the digits are the float's own shortest ones.
  EXPECT_EQ(ToChars(0.1f, 10, kEnglish, Rounding::kHalfEven), "0.1000000000");
  EXPECT_EQ(ToChars(2.675L, 2, kEnglish, Rounding::kHalfExpand), "2.68");
  EXPECT_EQ(ToChars(1e23L, 2, kEnglish, Rounding::kTrunc),
            "100,000,000,000,000,000,000,000.00");
}

// There are no digits to round here, so each mode must give the text of the default mode, kExact,
// whatever the sign, the type or the number of decimals.
TEST(Rounding, InfinitiesAndNansAsInEveryMode) {
  const double specials[] = {std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::quiet_NaN()};
  for (const double special : specials) {
    for (const Rounding mode : kModes) {
      EXPECT_EQ(ToChars(special, 2, grouping::kGerman, mode),
                Fixed(special, 2, grouping::kGerman));
      EXPECT_EQ(ToChars(static_cast<float>(special), 0, kEnglish, mode),
                Fixed(static_cast<float>(special), 0));
      EXPECT_EQ(ToChars(static_cast<long double>(special), 3, kEnglish, mode),
                Fixed(static_cast<long double>(special), 3));
    }
  }
  // The loop compares the library with itself; this literal pins the text, and shows that rounding
  // up does not move negative infinity.
  EXPECT_EQ(Fixed(-std::numeric_limits<double>::infinity(), 2, kEnglish,
                  Rounding::kCeil),
            "-inf");
}

// Every style, on the short path (up to three decimals found at once) and
// the general one: the plain text with the style's separators and point.
TEST(Rounding, EveryStyleOnEveryPath) {
  // The last style has 2 as its fourth argument, which leaves an integer part of four digits
  // ungrouped: 1234 has no separator there, while 12345 has one.
  const grouping::Style styles[] = {
      grouping::kGerman, grouping::kFrench,    grouping::kSwiss,
      grouping::kIndian, grouping::kUnderscore, grouping::kPlain,
      grouping::Style{"'", "."}, grouping::Style{" ", ",", grouping::Pattern::kThousands, 2},
  };
  // Some of these change length when rounded: 999.9995 with three decimals and kHalfExpand carries
  // to 1000.000, which needs a separator the unrounded number did not. 3e15 + 0.5 is exact in a
  // double, as doubles of that size are 0.5 apart.
  const double values[] = {2.675, -1234567.895, 999.9995, 12345678901.5,
                           0.0004999, -987654321.123456, 1e23, 3e15 + 0.5,
                           0.1, 1234.5};
  for (const grouping::Style& style : styles) {
    for (const double value : values) {
      // Going from 0 to 7 crosses the limit of three decimals, so a value that suits the short
      // path is written by both paths.
      for (int decimals = 0; decimals <= 7; ++decimals) {
        for (const Rounding mode : kModes) {
          // The expected text is built from the plain one, so this checks separators and point;
          // that the digits themselves are right rests on the table of expected texts above.
          EXPECT_EQ(ToChars(value, decimals, style, mode),
                    testing_support::InStyle(
                        Fixed(value, decimals, grouping::kPlain, mode), style))
              << value << ", " << decimals << " decimals, mode "
              << static_cast<int>(mode) << ", style "
              << testing::PrintToString(style);
        }
      }
    }
  }
}

TEST(Rounding, AnyCountOfDecimals) {
  EXPECT_EQ(ToChars(0.1, 30, kEnglish, Rounding::kHalfEven),
            "0." + std::string("1") + std::string(29, '0'));
  // The only digit, 5, is the 324th decimal: 323 zeros, the 5 and 76 more zeros make 400.
  EXPECT_EQ(ToChars(5e-324, 400, kEnglish, Rounding::kFloor),
            "0." + std::string(323, '0') + "5" + std::string(76, '0'));
  // One decimal fewer cuts just before that 5, which is a tie, and half-expand carries it into the
  // 323rd place.
  EXPECT_EQ(ToChars(5e-324, 323, kEnglish, Rounding::kHalfExpand),
            "0." + std::string(322, '0') + "1");
  // The two arguments may differ in binary, since a wider long double holds the decimal literal
  // more closely than DBL_MAX does. Their shortest digits are the same, so the texts must be too.
  EXPECT_EQ(ToChars(-DBL_MAX, 1, kEnglish, Rounding::kExpand),
            Fixed(-1.7976931348623157e308L, 1, kEnglish, Rounding::kExpand));
  EXPECT_EQ(ToChars(std::numeric_limits<long double>::denorm_min(), 2,
                    kEnglish, Rounding::kCeil),
            "0.01");
  // The largest long double's shortest digits, then zeros, in each format.
#if LDBL_MANT_DIG == 64
  const std::string shortest = "1189731495357231765";
#elif LDBL_MANT_DIG == 113
  const std::string shortest = "1189731495357231765085759326628007";
#else
  const std::string shortest = "17976931348623157";
#endif
  const std::string max = ToChars(-std::numeric_limits<long double>::max(), 0,
                                  kEnglish, Rounding::kHalfEven);
  // Drops the sign and the commas, so that the digits can be compared apart from the grouping.
  std::string digits;
  for (const char c : max) {
    if (c >= '0' && c <= '9') digits += c;
  }
  // The number of integer digits: a maximum near 1.8e308 has a max_exponent10 of 308 and so 309
  // digits.
  const auto count = static_cast<std::size_t>(
      std::numeric_limits<long double>::max_exponent10 + 1);
  EXPECT_EQ(digits, shortest + std::string(count - shortest.size(), '0'));
  // The sign, the digits and a comma before each full group of three after the first digit: for
  // 309 digits, 1 + 309 + 102 = 412.
  EXPECT_EQ(max.size(), 1 + count + (count - 1) / 3);
}

TEST(Rounding, BuffersAndDecimalsAsForExact) {
  char buffer[16];
  // The short path and the general one.
  for (const double value : {2.675, 1e23}) {
    // One character short of "2.68", and far short of the text of 1e23.
    const auto result = FixedToChars(buffer, buffer + 3, value, 2, kEnglish,
                                     Rounding::kHalfExpand);
    EXPECT_EQ(result.ec, std::errc::value_too_large);
    // On failure the pointer is the end of the buffer, as with std::to_chars.
    EXPECT_EQ(result.ptr, buffer + 3);
  }
  // Four characters are enough because no terminating null is written.
  const auto fits = FixedToChars(buffer, buffer + 4, 2.675, 2, kEnglish,
                                 Rounding::kHalfExpand);
  EXPECT_EQ(fits.ec, std::errc{});
  EXPECT_EQ(std::string(buffer, fits.ptr), "2.68");
  // A negative count of decimals is an error of the caller and throws, even from FixedToChars,
  // which reports a lack of room through ec instead.
  EXPECT_THROW(Fixed(2.5, -1, kEnglish, Rounding::kHalfEven),
               std::invalid_argument);
  EXPECT_THROW(FixedToChars(buffer, buffer + 16, 2.5f, -1, kEnglish,
                            Rounding::kCeil),
               std::invalid_argument);
}

}  // namespace
