// ShortestDecimal against std::to_chars and std::from_chars.
#include "grouping/detail/shortest_decimal.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "shortest_oracle.hpp"

namespace {

using grouping::detail::DecimalDigits;
using grouping::detail::ShortestDecimal;
using testing_support::ReadBack;
using testing_support::ToCharsDigits;

constexpr int kMaxReported = 10;

// Compares every value with the oracle and reads the result back; reports
// the first few disagreements.
template <class Float>
void ExpectShortest(const std::vector<Float>& values) {
  int mismatches = 0;
  for (const Float value : values) {
    const DecimalDigits digits = ShortestDecimal(value);
    const DecimalDigits expected = ToCharsDigits(value);
    const bool reads_back = ReadBack<Float>(digits) == value;
    if (!(digits == expected) || !reads_back) {
      if (mismatches++ < kMaxReported) {
        ADD_FAILURE() << std::hexfloat << value << ": " << digits
                      << ", to_chars " << expected
                      << (reads_back ? "" : ", does not read back");
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << values.size();
}

// The value and its two neighbours.
template <class Float>
void AddWithNeighbours(std::vector<Float>& values, Float value) {
  constexpr Float kInf = std::numeric_limits<Float>::infinity();
  if (value > 0 && std::isfinite(value)) values.push_back(value);
  const Float up = std::nextafter(value, kInf);
  const Float down = std::nextafter(value, Float{0});
  if (std::isfinite(up)) values.push_back(up);
  if (down > 0) values.push_back(down);
}

template <class Float>
struct Known {
  Float value;
  DecimalDigits digits;
};

TEST(ShortestDecimal, KnownDoubles) {
  const Known<double> cases[] = {
      {5e-324, {5, -324}},  // smallest subnormal
      {1e-323, {1, -323}},
      {1.5e-323, {15, -324}},  // no one-digit decimal reads back as 3 * 2^-1074
      {2.225073858507201e-308, {2225073858507201, -323}},  // largest subnormal
      {2.2250738585072014e-308, {22250738585072014, -324}},  // smallest normal
      {1.7976931348623157e308, {17976931348623157, 292}},
      {0.1, {1, -1}},
      {0.3, {3, -1}},
      {0.1 + 0.2, {30000000000000004, -17}},
      {1.0, {1, 0}},
      {1234567.5, {12345675, -1}},
      {1e23, {1, 23}},
      {9007199254740992.0, {9007199254740992, 0}},  // 2^53
      {9007199254740994.0, {9007199254740994, 0}},
      {9007199254740991.0, {9007199254740991, 0}},
      {0x1p-1032, {21729236899484, -324}},
      {0x1p1023, {898846567431158, 293}},
      {1e22, {1, 22}},
      {123456789012345680.0, {12345678901234568, 1}},
  };
  for (const auto& [value, digits] : cases) {
    EXPECT_EQ(ShortestDecimal(value), digits) << std::hexfloat << value;
  }
}

TEST(ShortestDecimal, KnownFloats) {
  const Known<float> cases[] = {
      {0.1f, {1, -1}},
      {16777216.f, {16777216, 0}},
      {16777218.f, {16777218, 0}},
      {std::numeric_limits<float>::max(), {34028235, 31}},
      {std::numeric_limits<float>::min(), {11754944, -45}},
      {std::numeric_limits<float>::denorm_min(), {1, -45}},
      {1e10f, {1, 10}},
      {3.4e38f, {34, 37}},
      {1.f / 3, {33333334, -8}},
  };
  for (const auto& [value, digits] : cases) {
    EXPECT_EQ(ShortestDecimal(value), digits) << std::hexfloat << value;
  }
}

// Powers of two (where the lower neighbour may be closer) and of ten (where
// the interval ends may be exactly decimal), the subnormal range and its
// border, small and large integers, each with its neighbours.
template <class Float>
std::vector<Float> EdgeValues() {
  using Limits = std::numeric_limits<Float>;
  std::vector<Float> values;
  for (int e = Limits::min_exponent - Limits::digits; e < Limits::max_exponent;
       ++e) {
    AddWithNeighbours(values, std::ldexp(Float{1}, e));
    AddWithNeighbours(values, std::ldexp(Float{3}, e));  // two bits set
    AddWithNeighbours(values, std::ldexp(Float{1}, e) * Float{1.5});
  }
  for (int e = Limits::min_exponent10 - Limits::digits10 - 2;
       e <= Limits::max_exponent10; ++e) {
    AddWithNeighbours(values, std::pow(Float{10}, static_cast<Float>(e)));
    AddWithNeighbours(values,
                      Float{5} * std::pow(Float{10}, static_cast<Float>(e)));
  }
  for (int n = 1; n < 2000; ++n) {
    AddWithNeighbours(values, static_cast<Float>(n));
    AddWithNeighbours(values, Limits::denorm_min() * static_cast<Float>(n));
  }
  AddWithNeighbours(values, Limits::min());
  AddWithNeighbours(values, Limits::max());
  AddWithNeighbours(values, Limits::denorm_min());
  AddWithNeighbours(values, std::ldexp(Float{1}, Limits::digits));
  AddWithNeighbours(values, Float{0.1});
  AddWithNeighbours(values, Float{1e23});
  return values;
}

TEST(ShortestDecimal, DoubleEdgesEqualToChars) {
  ExpectShortest(EdgeValues<double>());
}

TEST(ShortestDecimal, FloatEdgesEqualToChars) {
  ExpectShortest(EdgeValues<float>());
}

// Doubles whose rounding interval ends exactly on a multiple of ten units
// (10^(k + 1), 2^q within [10^k, 10^(k + 1))), where whether the ends
// belong to the interval (even significand) decides between that multiple
// and the nearest: the end is an odd multiple of the half-unit 2^(q - 1),
// so the two doubles 2^(q - 1) below and above have it as an end.
TEST(ShortestDecimal, DoublesWithADecimalEnd) {
  std::vector<double> values;
  for (int q = 1; q <= 11; ++q) {
    int k = 0;
    std::uint64_t ten_to_k1 = 10;  // 10^(k + 1)
    while (ten_to_k1 <= (std::uint64_t{1} << q)) {
      ++k;
      ten_to_k1 *= 10;
    }
    // end = odd * 2^(q - 1), a multiple of 10^(k + 1) = 2^(k + 1) * 5^(k + 1).
    if (q - 1 < k + 1) continue;
    std::uint64_t five = 1;
    for (int i = 0; i <= k; ++i) five *= 5;
    const std::uint64_t unit = five << (q - 1);  // end = odd * unit
    const std::uint64_t first = (std::uint64_t{1} << (52 + q)) / unit | 1;
    for (std::uint64_t odd = first; odd < first + 200; odd += 2) {
      const std::uint64_t end = odd * unit;
      const std::uint64_t half = std::uint64_t{1} << (q - 1);
      AddWithNeighbours(values, static_cast<double>(end - half));
      AddWithNeighbours(values, static_cast<double>(end + half));
    }
  }
  ASSERT_GT(values.size(), 1000u);
  ExpectShortest(values);
}

// Bit patterns of finite positive values: uniform over the patterns, and
// uniform over the binary exponents with a random significand.
template <class Float, class Bits>
std::vector<Float> RandomValues(std::uint64_t seed, int count) {
  constexpr int kFractionBits = std::numeric_limits<Float>::digits - 1;
  constexpr Bits kInfinityBits =
      std::bit_cast<Bits>(std::numeric_limits<Float>::infinity());
  constexpr Bits kExponents = kInfinityBits >> kFractionBits;  // incl. 0
  std::mt19937_64 rng(seed);
  std::vector<Float> values;
  values.reserve(static_cast<std::size_t>(count));
  while (values.size() < static_cast<std::size_t>(count)) {
    Bits bits = static_cast<Bits>(rng() % kInfinityBits);
    if (values.size() % 2 == 1) {
      const Bits fraction = bits & ((Bits{1} << kFractionBits) - 1);
      bits =
          static_cast<Bits>((rng() % kExponents) << kFractionBits) | fraction;
    }
    if (bits != 0) values.push_back(std::bit_cast<Float>(bits));
  }
  return values;
}

TEST(ShortestDecimal, RandomDoublesEqualToChars) {
  ExpectShortest(RandomValues<double, std::uint64_t>(20260101, 3'000'000));
}

TEST(ShortestDecimal, RandomFloatsEqualToChars) {
  ExpectShortest(RandomValues<float, std::uint32_t>(20260102, 1'000'000));
}

}  // namespace
