// The shortest decimal that reads back as a given double or float.
//
// Follows Giulietti's Schubfach method: scale the value and the two ends of
// its rounding interval by a power of ten chosen so that the interval is
// between 1 and 10 units wide, then pick among the at most two multiples of
// ten and the two integers next to the value. A 128-bit (double) or 64-bit
// (float) power of ten, multiplied with round-to-odd, decides every
// comparison exactly. Needs only C++17.
#pragma once

#include <cstdint>
#include <cstring>

namespace grouping::detail {

// value == significand * 10^exponent; the significand has no trailing zeros.
struct DecimalDigits {
  std::uint64_t significand;
  int exponent;
};

// Entry [e - first] is 10^e * 2^n rounded up to 128 (double) or 64 (float)
// significant bits, for the e the conversion meets. Written by
// generate_shortest_tables.py.
inline constexpr int kDoublePow10First = -292;
inline constexpr int kDoublePow10Count = 617;
inline constexpr int kFloatPow10First = -31;
inline constexpr int kFloatPow10Count = 77;
extern const std::uint64_t kDoublePow10[kDoublePow10Count][2];
extern const std::uint64_t kFloatPow10[kFloatPow10Count];

namespace shortest {

__extension__ typedef unsigned __int128 Uint128;

// floor(log10(2^q)), floor(log10(3/4 * 2^q)) and floor(log2(10^e)), exact
// for every q and e the conversion meets (checked by the table generator).
inline int FloorLog10Pow2(int q) noexcept { return (q * 1262611) >> 22; }
inline int FloorLog10ThreeQuartersPow2(int q) noexcept {
  return (q * 1262611 - 524031) >> 22;
}
inline int FloorLog2Pow10(int e) noexcept { return (e * 1741647) >> 19; }

// The integer part of g * x / 2^128, its lowest bit set when the fraction is
// at least 2^-64. g exceeds the power of ten by so little, and the exact
// quotients the conversion forms keep far enough from integers (or have an
// odd integer part), that this is the exact quotient rounded to odd:
// generate_shortest_tables.py proves it for every input.
struct DoubleFormat {
  static constexpr int kSignificandBits = 52;
  static constexpr int kBias = 1075;
  static constexpr int kMinExponent = 1 - kBias;
  using Bits = std::uint64_t;

  static std::uint64_t ScaledRoundToOdd(int e, std::uint64_t x) noexcept {
    const std::uint64_t* g = kDoublePow10[e - kDoublePow10First];
    const Uint128 high = static_cast<Uint128>(g[0]) * x;
    const Uint128 low = static_cast<Uint128>(g[1]) * x;
    const Uint128 sum = high + (low >> 64);
    return static_cast<std::uint64_t>(sum >> 64) |
           (static_cast<std::uint64_t>(sum) != 0);
  }
};

// The same with a 64-bit g: integer part of g * x / 2^64, odd when the
// fraction is at least 2^-32.
struct FloatFormat {
  static constexpr int kSignificandBits = 23;
  static constexpr int kBias = 150;
  static constexpr int kMinExponent = 1 - kBias;
  using Bits = std::uint32_t;

  static std::uint64_t ScaledRoundToOdd(int e, std::uint64_t x) noexcept {
    const Uint128 product =
        static_cast<Uint128>(kFloatPow10[e - kFloatPow10First]) * x;
    return static_cast<std::uint64_t>(product >> 64) |
           ((static_cast<std::uint64_t>(product) >> 32) != 0);
  }
};

inline DecimalDigits WithoutTrailingZeros(std::uint64_t significand,
                                          int exponent) noexcept {
  while (significand % 10 == 0) {
    significand /= 10;
    ++exponent;
  }
  return {significand, exponent};
}

// value == c * 2^q. Everything below is in units of 10^k / 4, so the value
// sits at vb and its rounding interval runs from vbl to vbr, both ends
// included when c is even (round-half-even reads them back as the value).
template <class Format>
DecimalDigits Shortest(typename Format::Bits bits) noexcept {
  constexpr int kFractionBits = Format::kSignificandBits;
  constexpr typename Format::Bits kFractionMask =
      (typename Format::Bits{1} << kFractionBits) - 1;
  const typename Format::Bits fraction = bits & kFractionMask;
  const int biased_exponent = static_cast<int>(bits >> kFractionBits);

  std::uint64_t c = fraction;
  int q = Format::kMinExponent;
  if (biased_exponent != 0) {
    c |= std::uint64_t{1} << kFractionBits;
    q = biased_exponent - Format::kBias;
  }
  // At a power of two the next value down is only half as far away as the
  // next one up (except at the smallest normal, whose neighbour below is a
  // subnormal as far away as the one above).
  const bool lower_closer = fraction == 0 && biased_exponent > 1;

  const int k =
      lower_closer ? FloorLog10ThreeQuartersPow2(q) : FloorLog10Pow2(q);
  const int shift = q + FloorLog2Pow10(-k) + 1;
  const std::uint64_t cb = c << 2;
  const std::uint64_t vb = Format::ScaledRoundToOdd(-k, cb << shift);
  const std::uint64_t vbl =
      Format::ScaledRoundToOdd(-k, (cb - 2 + lower_closer) << shift);
  const std::uint64_t vbr = Format::ScaledRoundToOdd(-k, (cb + 2) << shift);
  // With round-to-odd, x + open <= 4n holds exactly when the end x lies
  // inside the interval; likewise 4n + open <= x for the upper end.
  const std::uint64_t open = c & 1;

  const std::uint64_t s = vb >> 2;
  // The interval is narrower than 10 units, so it holds at most one
  // multiple of ten, which then has fewer digits than any other candidate.
  // Below 10 units every candidate has a single digit and the nearest wins.
  if (s >= 10) {
    const std::uint64_t down = s / 10 * 10;
    const std::uint64_t up = down + 10;
    const bool down_inside = vbl + open <= down << 2;
    const bool up_inside = (up << 2) + open <= vbr;
    if (down_inside != up_inside) {
      return WithoutTrailingZeros(down_inside ? down : up, k);
    }
  }
  // The interval is at least 1 unit wide, so it holds s or s + 1.
  const std::uint64_t t = s + 1;
  const bool s_inside = vbl + open <= s << 2;
  const bool t_inside = (t << 2) + open <= vbr;
  if (s_inside != t_inside) {
    return WithoutTrailingZeros(s_inside ? s : t, k);
  }
  const std::uint64_t midpoint = (s << 2) + 2;
  const bool take_s = vb < midpoint || (vb == midpoint && (s & 1) == 0);
  return WithoutTrailingZeros(take_s ? s : t, k);
}

}  // namespace shortest

// The shortest digits that read back (round-half-even) as `value`; among
// several, the nearest to `value`; between two equally near, the even one.
// These are the digits std::to_chars writes for `value` with no precision.
// `value` must be finite and greater than zero.
inline DecimalDigits ShortestDecimal(double value) noexcept {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return shortest::Shortest<shortest::DoubleFormat>(bits);
}

inline DecimalDigits ShortestDecimal(float value) noexcept {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return shortest::Shortest<shortest::FloatFormat>(bits);
}

}  // namespace grouping::detail
