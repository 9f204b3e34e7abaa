// The shortest decimal that reads back as a given double or float.
//
// Follows Giulietti's Schubfach method: scale the value and the two ends of
// its rounding interval by a power of ten chosen so that the interval is
// between 1 and 10 units wide, then pick among the at most two multiples of
// ten and the two integers next to the value. A 128-bit (double) or 64-bit
// (float) power of ten, multiplied with round-to-odd, decides every
// comparison exactly. Needs only C++17.
//
// The choice among the candidates is made without a jump: every test is
// worked out and the answer picked by masks, since for full-precision
// values each test is a coin toss that a branch predictor would miss about
// half the time. And the digits come untrimmed (ShortestDecimalUntrimmed):
// a writer that turns them into text anyway counts the trailing zeros there,
// in the digits' bytes, instead of dividing by ten until a remainder shows.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__GNUC__)
#define GROUPING_SHORTEST_INLINE inline __attribute__((always_inline))
#else
#define GROUPING_SHORTEST_INLINE inline
#endif
#if defined(__GNUC__)
#define GROUPING_SHORTEST_UNLIKELY(x) __builtin_expect(!!(x), 0)
#else
#define GROUPING_SHORTEST_UNLIKELY(x) (x)
#endif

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

// Entry [b], for the biased binary exponent b of a normal value (q = b -
// bias), is 10^-k * 2^(124 + q) (double; 2^(60 + q) for float) rounded up,
// with k = floor(log10(2^q)): the power of ten of that binade already
// shifted, between 2^124 and 2^128 (2^60 and 2^64). Entry [0] repeats [1]
// (the subnormals' q), so that b indexes it as it is. 32 KiB for doubles,
// to save a normal value the working out of k's shift and the shifts by it.
inline constexpr int kDoubleBinadeCount = 2047;
inline constexpr int kFloatBinadeCount = 255;
extern const std::uint64_t kDoublePow10ByBinade[kDoubleBinadeCount][2];
extern const std::uint64_t kFloatPow10ByBinade[kFloatBinadeCount];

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

  GROUPING_SHORTEST_INLINE static std::uint64_t ScaledRoundToOdd(
      int e, std::uint64_t x) noexcept {
    return RoundToOdd(
        kDoublePow10[static_cast<unsigned>(e - kDoublePow10First)], x);
  }

  GROUPING_SHORTEST_INLINE static const std::uint64_t* Pow10ByBinade(
      Bits biased_exponent) noexcept {
    return kDoublePow10ByBinade[biased_exponent];
  }

  // The sum of the two products in 64-bit halves with an explicit carry:
  // as one 128-bit addition, g++ builds the zero-extended addend on the
  // stack.
  GROUPING_SHORTEST_INLINE static std::uint64_t RoundToOdd(
      const std::uint64_t* g, std::uint64_t x) noexcept {
    const Uint128 high = static_cast<Uint128>(g[0]) * x;
    const auto carried =
        static_cast<std::uint64_t>((static_cast<Uint128>(g[1]) * x) >> 64);
    const std::uint64_t fraction = static_cast<std::uint64_t>(high) + carried;
    const std::uint64_t integer =
        static_cast<std::uint64_t>(high >> 64) + (fraction < carried ? 1 : 0);
    return integer | (fraction != 0 ? 1 : 0);
  }
};

// The same with a 64-bit g: integer part of g * x / 2^64, odd when the
// fraction is at least 2^-32.
struct FloatFormat {
  static constexpr int kSignificandBits = 23;
  static constexpr int kBias = 150;
  static constexpr int kMinExponent = 1 - kBias;
  using Bits = std::uint32_t;

  GROUPING_SHORTEST_INLINE static std::uint64_t ScaledRoundToOdd(
      int e, std::uint64_t x) noexcept {
    return RoundToOdd(kFloatPow10[static_cast<unsigned>(e - kFloatPow10First)],
                      x);
  }

  GROUPING_SHORTEST_INLINE static std::uint64_t Pow10ByBinade(
      Bits biased_exponent) noexcept {
    return kFloatPow10ByBinade[biased_exponent];
  }

  GROUPING_SHORTEST_INLINE static std::uint64_t RoundToOdd(
      std::uint64_t g, std::uint64_t x) noexcept {
    const Uint128 product = static_cast<Uint128>(g) * x;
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

// `condition ? a : b` by a mask, so that no compiler makes it a jump.
GROUPING_SHORTEST_INLINE std::uint64_t Pick(bool condition, std::uint64_t a,
                                            std::uint64_t b) noexcept {
  const std::uint64_t mask = std::uint64_t{0} - std::uint64_t{condition};
  return b ^ ((a ^ b) & mask);
}

// `left >= right ? a : b` as one comparison and one conditional move (x86-64),
// or by a mask.
GROUPING_SHORTEST_INLINE std::uint64_t PickIfAtLeast(std::uint64_t left,
                                                     std::uint64_t right,
                                                     std::uint64_t a,
                                                     std::uint64_t b) noexcept {
#if defined(__GNUC__) && defined(__x86_64__)
  __asm__("cmp %[right], %[left]\n\tcmovae %[a], %[b]"
          : [b] "+r"(b)
          : [left] "r"(left), [right] "r"(right), [a] "r"(a)
          : "cc");
  return b;
#else
  return Pick(left >= right, a, b);
#endif
}

// value == c * 2^q. Everything below is in units of 10^k / 4, so the value
// sits at vb and its rounding interval runs from vbl to vbr, both ends
// included when c is even (round-half-even reads them back as the value).
//
// Why the answer is right (Giulietti's argument, in short). k is chosen so
// that the interval R = [vbl, vbr] / 4 is between 1 and 10 units wide
// (10^k <= 2^q < 10^(k+1), or 3/4 of it at a power of two). Every decimal
// in R reads back as the value, and one in R exists with the fewest digits:
// - R holds at most one multiple of ten (width < 10). If it holds one, that
//   one has fewer significant digits than any other member of R at this
//   scale, and no member is shorter still: a shorter one would be a
//   multiple of 100, itself a multiple of ten in R, so the same number.
// - Otherwise R holds s = floor(vb / 4) or s + 1 (width >= 1, and R
//   contains vb / 4), all of the same length, and the nearest to the value
//   is the best; a tie (vb / 4 = s + 1/2 exactly) goes to the even one, as
//   std::to_chars does.
// Both ends of R and vb come rounded to odd (ScaledRoundToOdd): the exact
// x <= 4n holds exactly when the rounded x + open <= 4n, with open = 1
// when the ends are left out (c odd) and the rounded x is odd exactly when
// x was not an integer. So each test is the exact one.
//
// This one serves every value; ShortestUntrimmed below takes it only for
// subnormals and powers of two, out of line.
template <class Format>
#if defined(__GNUC__)
__attribute__((noinline))
#endif
inline DecimalDigits ShortestUntrimmedAnyValue(
    typename Format::Bits bits) noexcept {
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
  const std::uint64_t open = c & 1;
  // 4n is inside exactly when lowest <= 4n <= highest.
  const std::uint64_t lowest = vbl + open;
  const std::uint64_t highest = vbr - open;

  const std::uint64_t s = vb >> 2;
  const std::uint64_t down = s / 10 * 10;
  const bool down_inside = lowest <= down << 2;
  const bool up_inside = (down << 2) + 40 <= highest;
  // Never both: R is narrower than 10 units. Below 10 units (subnormals)
  // s >= 10 fails and every candidate has one digit.
  const bool take_ten = (s >= 10) & (down_inside | up_inside);
  const bool s_inside = lowest <= s << 2;
  const bool t_inside = (s << 2) + 4 <= highest;
  // vb - 4s = vb & 3: s is the nearer below 2, and at 2 (an exact tie)
  // when it is even, so for vb & 7 (which holds s's lowest bit too) of
  // 0, 1, 2, 4 and 5: the bits of 0x37.
  const bool s_nearer = ((0x37u >> (vb & 7)) & 1) != 0;
  // The one inside if only one is, else the nearer.
  const bool take_s = (s_inside & !t_inside) | ((s_inside == t_inside) & s_nearer);
  const std::uint64_t nearest = s + (take_s ? 0 : 1);
  const std::uint64_t ten = down + (down_inside ? 0 : 10);
  return {Pick(take_ten, ten, nearest), k};
}

// The same for every value, in fewer steps for a normal value that is not a
// power of two (nearly all), with one jump that is then never taken: there
// R runs from 4c - 2 to 4c + 2 units of 2^q / 4 and is 2^q / 10^k units
// wide, more than 1 (but at q = k = 0, where the value is the integer s).
// So the nearer of s and s + 1, half a unit or less from the value, is
// always inside and needs no test, and s >= c >= 2^52 (2^23) is never
// below 10. The power of ten comes by binade, shifted already.
//
// The result may end in zeros (the multiple of ten always does);
// significand * 10^exponent is the shortest decimal all the same.
template <class Format>
GROUPING_SHORTEST_INLINE DecimalDigits
ShortestUntrimmed(typename Format::Bits bits) noexcept {
  constexpr int kFractionBits = Format::kSignificandBits;
  constexpr typename Format::Bits kFractionMask =
      (typename Format::Bits{1} << kFractionBits) - 1;
  const typename Format::Bits fraction = bits & kFractionMask;
  const int biased_exponent = static_cast<int>(bits >> kFractionBits);
  // Either is zero when their product is (below 2^64): one test.
  if (GROUPING_SHORTEST_UNLIKELY(std::uint64_t{fraction} *
                                     static_cast<unsigned>(biased_exponent) ==
                                 0)) {
    return ShortestUntrimmedAnyValue<Format>(bits);
  }
  const std::uint64_t c = fraction | (std::uint64_t{1} << kFractionBits);
  const int q = biased_exponent - Format::kBias;
  const int k = FloorLog10Pow2(q);
  // g * 16n / 2^128 (2^64) = n * 2^q / 10^k for n = 4c - 2, 4c, 4c + 2.
  // With the factor 2^4 in x, not 2^shift, g's excess still raises a
  // product by less than 2^-69 (2^-34): x < 2^59 (2^30). So these are the
  // quotients ScaledRoundToOdd would make, rounded to odd as exactly.
  const auto g = Format::Pow10ByBinade(bits >> kFractionBits);
  const std::uint64_t x = c << 6;
  const std::uint64_t vbl = Format::RoundToOdd(g, x - 32);
  const std::uint64_t vb = Format::RoundToOdd(g, x);
  const std::uint64_t vbr = Format::RoundToOdd(g, x + 32);
  const std::uint64_t open = c & 1;
  // floor(vb / 4 + 1/2), s + 1 when vb & 3 >= 2; but s at an exact tie
  // (vb & 3 == 2, no fraction: vb is rounded to odd) when s is even.
  // Adding 1 plus s's lowest bit, not 2, does both.
  const std::uint64_t nearest = (vb + 1 + ((vb >> 2) & 1)) >> 2;
  // The largest multiple of ten whose 4n passes the upper test
  // (4n <= highest, exact as above); the one in R if R holds one.
  const std::uint64_t ten = (vbr - open) / 40 * 10;
  return {PickIfAtLeast(ten << 2, vbl + open, ten, nearest), k};
}

template <class Format>
inline DecimalDigits Shortest(typename Format::Bits bits) noexcept {
  const DecimalDigits digits = ShortestUntrimmed<Format>(bits);
  return WithoutTrailingZeros(digits.significand, digits.exponent);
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

// The same digits, possibly followed by zeros: significand * 10^exponent is
// the same number, and the significand is below 10^17 (10^10 for a float).
GROUPING_SHORTEST_INLINE DecimalDigits
ShortestDecimalUntrimmed(double value) noexcept {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return shortest::ShortestUntrimmed<shortest::DoubleFormat>(bits);
}

GROUPING_SHORTEST_INLINE DecimalDigits
ShortestDecimalUntrimmed(float value) noexcept {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return shortest::ShortestUntrimmed<shortest::FloatFormat>(bits);
}

}  // namespace grouping::detail
