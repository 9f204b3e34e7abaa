#include "grouping/grouping.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using grouping::DoubleString;
using grouping::IntString;

TEST(IntString, GroupsEveryThreeDigitsFromTheRight) {
  const struct {
    std::uint32_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {12345, "12,345"},
      {123456, "123,456"},
      {1000000, "1,000,000"},
      {1234567, "1,234,567"},
      {999999999, "999,999,999"},
      {1000000000, "1,000,000,000"},
      {4294967295, "4,294,967,295"},
      // A signed -5 widened by the caller.
      {static_cast<std::uint32_t>(-5), "4,294,967,291"},
  };
  for (const auto& c : cases) EXPECT_EQ(IntString(c.value), c.text) << c.value;
}

TEST(IntString, CallsReturnIndependentTexts) {
  const std::string first = IntString(1234567);
  const std::string second = IntString(89);
  EXPECT_EQ(first, "1,234,567");
  EXPECT_EQ(second, "89");
}

struct DoubleCase {
  double value;
  int width;
  int decimals;
  const char* text;
};

TEST(DoubleString, GroupsTheIntegerPartAndRounds) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const DoubleCase cases[] = {
      {0.0, 5, 3, "0.000"},
      {1.5, 5, 3, "1.500"},
      {100, 5, 3, "100.000"},
      {1000, 5, 3, "1,000.000"},
      {12345.678, 5, 3, "12,345.678"},
      {1234567.891, 5, 3, "1,234,567.891"},
      {12.34567, 5, 3, "12.346"},
      // Rounding adds a digit, and with it a comma.
      {99999.9999, 5, 3, "100,000.000"},
      {999.9996, 5, 3, "1,000.000"},
      // Exact binary ties go to even, as printf rounds them.
      {1.0625, 5, 3, "1.062"},
      {0.5, 0, 0, "0"},
      {1.5, 0, 0, "2"},
      {2.5, 0, 0, "2"},
      // The sign stays in front and never counts as a digit.
      {-1.5, 5, 3, "-1.500"},
      {-123.5, 5, 3, "-123.500"},
      {-1234.5, 5, 3, "-1,234.500"},
      {-0.0, 5, 3, "-0.000"},
      {-0.0004, 5, 3, "-0.000"},
      // The width pads the finished text, on the left or, when negative, on
      // the right.
      {1234.5, 12, 3, "   1,234.500"},
      {-1234.5, 12, 3, "  -1,234.500"},
      {1.5, -10, 3, "1.500     "},
      {1234.5, -12, 1, "1,234.5     "},
      {1234.5, 3, 1, "1,234.5"},
      // No decimals: no point, every digit grouped.
      {1234567, 5, 0, "1,234,567"},
      // A negative count of decimals means 6.
      {1234.5, 0, -1, "1,234.500000"},
      {inf, 5, 3, "  inf"},
      {-inf, -6, 3, "-inf  "},
      {nan, 0, 3, "nan"},
      {-nan, 5, 3, " -nan"},
      {5e-324, 0, 3, "0.000"},
      {9007199254740993.0, 0, 1, "9,007,199,254,740,992.0"},
      {18446744073709551616.0, 0, 2, "18,446,744,073,709,551,616.00"},
      {0.1, 0, 25, "0.1000000000000000055511151"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DoubleString(c.value, static_cast<std::int16_t>(c.width),
                           static_cast<std::int16_t>(c.decimals)),
              c.text)
        << c.value << " width " << c.width << " decimals " << c.decimals;
  }
}

TEST(DoubleString, WritesEveryDigitOfHugeValuesAndPrecisions) {
  const std::string huge = DoubleString(1e300, 5, 3);
  // 1e300 is not exact in binary: all 301 digits of its exact value.
  ASSERT_EQ(huge.size(), 301 + 100 + 4);
  EXPECT_EQ(huge.substr(0, 34), "1,000,000,000,000,000,052,504,760,");
  EXPECT_EQ(huge.substr(huge.size() - 4), ".000");

  const std::string max =
      DoubleString(std::numeric_limits<double>::max(), 0, 0);
  EXPECT_EQ(max.substr(0, 12), "179,769,313,");
  EXPECT_EQ(max.size(), 309 + 102);

  // Past a double's 1074 exact decimals every digit is 0.
  const std::string tiny = DoubleString(5e-324, 0, 2000);
  ASSERT_EQ(tiny.size(), 2002);
  EXPECT_EQ(tiny.substr(325, 7), "4940656");
  EXPECT_EQ(tiny[1075], '5');
  EXPECT_EQ(tiny.find_first_not_of('0', 1076), std::string::npos);

  EXPECT_EQ(DoubleString(1.5, 32767, 3).size(), 32767);
  EXPECT_EQ(DoubleString(1.5, -32768, 3).size(), 32768);
}

}  // namespace
