// IntString and DoubleString against printf under en_US.UTF-8, over a
// million seeded random cases.
#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cmath>
#include <random>

#include "grouping/grouping.hpp"
#include "printf_oracle.hpp"

namespace {

using testing_support::OracleLocale;
using testing_support::PrintfGrouped;

constexpr int kCasesPerKind = 250000;
constexpr int kMaxReported = 10;

struct Case {
  double value;
  int width;
  int decimals;
};

// Four kinds of value, each with the widths and decimals it needs.
Case MakeCase(int kind, std::mt19937_64& rng) {
  const auto width = static_cast<int>(rng() % 81) - 40;    // -40 to 40
  const auto decimals = static_cast<int>(rng() % 27) - 1;  // -1 to 25
  switch (kind) {
    case 0:  // any bit pattern: NaNs, infinities, subnormals, signed zeros
      return {std::bit_cast<double>(rng()), width, decimals};
    case 1: {  // every binary exponent, evenly
      const double significand =
          1.0 + static_cast<double>(rng() >> 12) * 0x1p-52;
      const int exponent = static_cast<int>(rng() % 2098) - 1074;
      return {std::ldexp(rng() & 1 ? -significand : significand, exponent),
              width, decimals};
    }
    case 2: {  // exact ties: odd / 2^k with k - 1 decimals ends in a 5
      const int k = 1 + static_cast<int>(rng() % 26);
      const double odd = static_cast<double>((rng() % (1u << 30)) | 1);
      return {std::ldexp(rng() & 1 ? -odd : odd, -k), width, k - 1};
    }
    default: {  // money: whole cents, up to ten billion
      const auto cents = static_cast<double>(rng() % 1000000000000ull);
      return {cents / 100, width, decimals};
    }
  }
}

// Parameterized by the locale only so that its name is in every test's name,
// and a skip says which locale is missing.
class EnglishOracle : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!locale_.available()) {
      GTEST_SKIP() << testing_support::MissingLocale(GetParam());
    }
  }

 private:
  OracleLocale locale_{GetParam()};
};

TEST_P(EnglishOracle, DoubleStringEqualsPrintf) {
  std::mt19937_64 rng(20261222);
  int mismatches = 0;
  for (int kind = 0; kind < 4; ++kind) {
    for (int i = 0; i < kCasesPerKind; ++i) {
      const Case c = MakeCase(kind, rng);
      const std::string expected = PrintfGrouped(c.value, c.width, c.decimals);
      const std::string got =
          grouping::DoubleString(c.value, static_cast<std::int16_t>(c.width),
                                 static_cast<std::int16_t>(c.decimals));
      if (got != expected && ++mismatches <= kMaxReported) {
        ADD_FAILURE() << std::hexfloat << c.value << " width " << c.width
                      << " decimals " << c.decimals << ": printf \"" << expected
                      << "\", DoubleString \"" << got << '"';
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_P(EnglishOracle, DoubleStringEqualsPrintfNearPowersAndLimits) {
  std::vector<double> values = {0.0,
                                -0.0,
                                5e-324,
                                2.2250738585072014e-308,
                                1.7976931348623157e308,
                                0x1p53,
                                0x1p64,
                                0x1p117,
                                0x1p-118};
  for (double power = 1; power < 1e300; power *= 10) values.push_back(power);
  for (double v : std::vector<double>(values)) {
    for (double neighbour :
         {std::nextafter(v, 0.0), std::nextafter(v, INFINITY)}) {
      values.push_back(neighbour);
      values.push_back(-neighbour);
    }
  }
  for (const double value : values) {
    for (int decimals = 0; decimals <= 25; ++decimals) {
      for (const int width : {-30, 0, 30}) {
        ASSERT_EQ(
            grouping::DoubleString(value, static_cast<std::int16_t>(width),
                                   static_cast<std::int16_t>(decimals)),
            PrintfGrouped(value, width, decimals))
            << std::hexfloat << value << " width " << width << " decimals "
            << decimals;
      }
    }
  }
}

TEST_P(EnglishOracle, DoubleStringEqualsPrintfAtExtremeWidthsAndDecimals) {
  for (const double value : {-1234.5, 5e-324, 1e300, -HUGE_VAL, std::nan("")}) {
    for (const int width : {-32768, -1, 32767}) {
      for (const int decimals : {-32768, 1074, 1075, 32767}) {
        ASSERT_EQ(
            grouping::DoubleString(value, static_cast<std::int16_t>(width),
                                   static_cast<std::int16_t>(decimals)),
            PrintfGrouped(value, width, decimals))
            << value << " width " << width << " decimals " << decimals;
      }
    }
  }
}

// Short texts, of up to 3 decimals below 10^10: the commonest call, 3
// decimals in a field of 5, is made where it is called; any other count or
// field in the library. Ties at every count among them.
TEST_P(EnglishOracle, DoubleStringEqualsPrintfForShortTexts) {
  std::mt19937_64 rng(20261224);
  std::uniform_real_distribution<double> decade(-4.0, 10.0);
  for (int i = 0; i < 200000; ++i) {
    const double scale = i % 4 == 0 ? std::ldexp(1.0, 1 + (i / 4) % 4) : 1e4;
    double value = std::round(std::pow(10.0, decade(rng)) * scale) / scale;
    if (rng() & 1) value = -value;
    ASSERT_EQ(grouping::DoubleString(value, 5, 3),
              PrintfGrouped(value, 5, 3))
        << std::hexfloat << value;
    const int width = static_cast<int>(rng() % 13) - 6;
    const int decimals = static_cast<int>(rng() % 5) - 1;
    ASSERT_EQ(
        grouping::DoubleString(value, static_cast<std::int16_t>(width),
                               static_cast<std::int16_t>(decimals)),
        PrintfGrouped(value, width, decimals < 0 ? 6 : decimals))
        << std::hexfloat << value << " width " << width << " decimals "
        << decimals;
  }
}

TEST_P(EnglishOracle, IntStringEqualsPrintf) {
  std::mt19937_64 rng(20261223);
  for (int i = 0; i < 1000000; ++i) {
    // Every length equally often: a random value shifted right at random.
    const auto n = static_cast<std::uint32_t>(rng()) >> (rng() % 32);
    ASSERT_EQ(grouping::IntString(n), PrintfGrouped(n)) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Printf, EnglishOracle,
                         testing::Values(testing_support::kOracleLocale),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c)))
                               c = '_';
                           }
                           return name;
                         });

}  // namespace
