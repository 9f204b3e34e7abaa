// Fixed-point text with a given number of decimals: Fixed and FixedToChars,
// exactly what printf("%.*f") writes, in a style.
//
// Most calls take a fast path here: a double of up to 19 decimals whose
// scaled value fits 64 bits is rounded exactly with one 64- or 128-bit
// multiplication. The most common of them, up to three decimals below 10^12
// in a style that groups by thousands or the Indian way (separator and point
// of up to 4 bytes), is inlined at the call whole and made without a loop;
// the others are out of line. As a string, such a text of at most 15
// bytes with one-byte characters is made in two words and stored into the
// string once. Into a buffer, 4 to 16 decimals of a result below 10^17,
// with a one-byte separator and point in groups of three, are inlined too
// (LongFixedText).
// Everything else takes the exact general path in fixed.cpp.
//
// The other roundings round the shortest digits that read back as the value
// (those Shortest writes), not its binary value: most doubles with up to
// three decimals here, without finding the digits (ScaleShortRounded); the
// others in fixed.cpp.
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include "grouping/detail/decimal_text.hpp"
#include "grouping/detail/style_digits.hpp"
#include "grouping/integer.hpp"
#include "grouping/style.hpp"

namespace grouping {

// How Fixed rounds to its decimals. kExact rounds the exact binary value,
// ties to even, as printf does: 2.675 (the double 2.67499999999999982...)
// is "2.67". The others round the shortest decimal that reads back as the
// value (2.675), as Intl.NumberFormat's roundingMode of the same name does:
// toward +infinity, toward -infinity, away from zero, toward zero; and to
// the nearest, a tie toward +infinity, toward -infinity, away from zero,
// toward zero or to the even digit.
enum class Rounding {
  kExact,
  kCeil,
  kFloor,
  kExpand,
  kTrunc,
  kHalfCeil,
  kHalfFloor,
  kHalfExpand,
  kHalfTrunc,
  kHalfEven,
};

namespace detail {

// Whether rounding to a unit adds one to the kept digits, from what it
// drops: `inexact` when anything, `above_half` and `at_half` against half a
// unit; `odd` when the last kept digit is.
GROUPING_ALWAYS_INLINE constexpr bool RoundsAway(Rounding rounding,
                                                 bool negative, bool inexact,
                                                 bool above_half, bool at_half,
                                                 bool odd) noexcept {
  switch (rounding) {
    case Rounding::kCeil:
      return inexact && !negative;
    case Rounding::kFloor:
      return inexact && negative;
    case Rounding::kExpand:
      return inexact;
    case Rounding::kHalfCeil:
      return above_half || (at_half && !negative);
    case Rounding::kHalfFloor:
      return above_half || (at_half && negative);
    case Rounding::kHalfExpand:
      return above_half || at_half;
    case Rounding::kHalfTrunc:
      return above_half;
    case Rounding::kHalfEven:
      return above_half || (at_half && odd);
    case Rounding::kExact:
    case Rounding::kTrunc:
      break;
  }
  return false;
}

// The general path of the other roundings, for any finite value and count
// of decimals.
std::to_chars_result RoundedFixedToChars(char* first, char* last, float value,
                                         int decimals, const Style& style,
                                         Rounding rounding) noexcept;
std::to_chars_result RoundedFixedToChars(char* first, char* last, double value,
                                         int decimals, const Style& style,
                                         Rounding rounding) noexcept;
std::to_chars_result RoundedFixedToChars(char* first, char* last,
                                         long double value, int decimals,
                                         const Style& style,
                                         Rounding rounding) noexcept;
// The same text as a string, infinities and NaNs included.
std::string RoundedFixed(float value, int decimals, const Style& style,
                         Rounding rounding);
std::string RoundedFixed(double value, int decimals, const Style& style,
                         Rounding rounding);
std::string RoundedFixed(long double value, int decimals, const Style& style,
                         Rounding rounding);

// The general path, for any finite value and count of decimals.
std::to_chars_result ExactFixedToChars(char* first, char* last, double value,
                                       int decimals,
                                       const Style& style) noexcept;
std::to_chars_result ExactFixedToChars(char* first, char* last,
                                       long double value, int decimals,
                                       const Style& style) noexcept;
// The same text as a string, padded with spaces to at least |width|
// characters: on the left, or on the right when `width` is negative.
std::string ExactFixed(double value, int decimals, const Style& style,
                       int width);
std::string ExactFixed(long double value, int decimals, const Style& style,
                       int width);

inline void CheckDecimals(int decimals) {
  if (decimals < 0) {
    throw std::invalid_argument(
        "grouping: the number of decimals must not be negative");
  }
}

// 10^19 is the largest power of ten below 2^64.
constexpr int kMaxFastDecimals = 19;

#if defined(__SIZEOF_INT128__)

// product / 2^shift, rounded to the nearest integer with ties to even.
// Without a branch on the outcome: which way a value rounds is a coin toss.
// Adding half the divisor less one, and one more when the quotient is odd,
// carries into the quotient exactly when the remainder is above half, or
// at half with an odd quotient. shift >= 1, and the sum must not overflow.
template <typename Wide>
GROUPING_ALWAYS_INLINE Wide ShiftAndRound(Wide product, int shift) noexcept {
  const Wide odd = (product >> shift) & 1;
  const Wide below_half = (static_cast<Wide>(1) << (shift - 1)) - 1;
  return (product + below_half + odd) >> shift;
}

// significand * 2^exponent * 10^decimals, rounded to the nearest integer with
// ties to even, as printf rounds the exact binary value. False when the
// result does not fit 64 bits.
GROUPING_ALWAYS_INLINE bool ScaleAndRound(std::uint64_t significand,
                                          int exponent, int decimals,
                                          std::uint64_t& scaled) noexcept {
  if (exponent < 0 && decimals <= 3) {
    // significand < 2^53 and 10^decimals <= 1000 < 2^10: 64 bits suffice.
    const std::uint64_t product = significand * kPowersOf10[decimals];
    const int shift = -exponent;
    scaled = shift < 64 ? ShiftAndRound(product, shift) : 0;  // 0: below 1/2
    return true;
  }
  // significand < 2^53 and 10^decimals < 2^64: the product is below 2^117.
  Uint128 product = static_cast<Uint128>(significand) * kPowersOf10[decimals];
  if (exponent >= 0) {
    if (exponent > 10) return false;
    product <<= exponent;
    if (product >> 64) return false;
    scaled = static_cast<std::uint64_t>(product);
    return true;
  }
  const int shift = -exponent;
  if (shift > 117) {  // below one half
    scaled = 0;
    return true;
  }
  const Uint128 rounded = ShiftAndRound(product, shift);
  if (rounded >> 64) return false;
  scaled = static_cast<std::uint64_t>(rounded);
  return true;
}

// The text of `scaled` / 10^decimals, which printf would write for the value
// that rounded to it: its length, then its bytes ending at `end`.
struct ScaledText {
  std::uint64_t whole;
  int digits;
  int separators;
  std::size_t length;
};

GROUPING_ALWAYS_INLINE ScaledText MeasureScaled(bool negative,
                                                std::uint64_t scaled,
                                                int decimals,
                                                const Style& style) noexcept {
  ScaledText text{};
  text.whole = DropDecimals(scaled, decimals);
  text.digits = DigitCount(text.whole);
  text.separators = style.SeparatorCount(text.digits);
  text.length =
      (negative ? 1u : 0u) + static_cast<std::size_t>(text.digits) +
      static_cast<std::size_t>(text.separators) * style.separator().size() +
      (decimals > 0 ? style.point().size() + static_cast<std::size_t>(decimals)
                    : 0u);
  return text;
}

// Writes the text ending at `end`; returns where it begins. kWithRoom: the
// caller's own buffer has kFourGroupsRoom bytes before the text.
template <bool kWithRoom>
GROUPING_ALWAYS_INLINE char* WriteScaled(char* end, const ScaledText& text,
                                         bool negative, std::uint64_t scaled,
                                         int decimals,
                                         const Style& style) noexcept {
  if (decimals > 0) {
    end = WritePlainDigits(end, scaled - text.whole * kPowersOf10[decimals],
                           decimals);
    const std::string_view point = style.point();
    end -= point.size();
    std::memcpy(end, point.data(), point.size());
  }
  if constexpr (kWithRoom) {
    end = WriteGroupedDigitsWithRoom(end, text.whole, text.digits,
                                     text.separators, style);
    // Without a branch on the sign, which is a coin toss.
    *--end = '-';
    return end + (negative ? 0 : 1);
  } else {
    end = WriteGroupedDigits(end, text.whole, text.digits, text.separators,
                             style);
    if (negative) *--end = '-';
    return end;
  }
}

// The most common call, whole in a few dozen instructions: a double of at
// least 2^-11 and below 2^52 (so that value == significand / 2^shift with
// 0 < shift < 64), up to three decimals, a result below 10^12 and a style
// ShortText writes: with Make for one-byte characters in thousands (the
// commonest, kept as short as it was), with MakeWide for the others (into a
// buffer, those are written in place by WriteWideText instead). Then
// significand * 10^decimals < 2^53 * 2^10 fits 64 bits, and it divided by
// 2^shift, rounded to the nearest integer with ties to even, is exactly what
// printf rounds the binary value to: the remainder tells a tie from a
// near-tie without error. ScaleShortFixed rounds; false for every other
// double.
struct ShortFixedParts {
  bool negative;
  std::uint64_t whole;
  int digits;
  // The decimals as the first `decimals` of three digits.
  std::uint64_t thousandths;
};

GROUPING_ALWAYS_INLINE bool ScaleShortFixed(double value, int decimals,
                                            ShortFixedParts& parts) noexcept {
  const BinaryFloat binary = Decompose(value);
  const int shift = -binary.exponent;  // NaNs and infinities: negative
  if (decimals < 0 || decimals > kShortTextDecimals || shift <= 0 ||
      shift >= 64) {
    return false;
  }
  const std::uint64_t scaled =
      ShiftAndRound(binary.significand * kPowersOf10[decimals], shift);
  // scaled < 2^63 too.
  parts.negative = binary.negative;
  parts.whole = DividePowerOf10(scaled, decimals);
  parts.digits = DigitCount(parts.whole);
  parts.thousandths = (scaled - parts.whole * kPowersOf10[decimals]) *
                      kPowersOf10[kShortTextDecimals - decimals];
  return true;
}

// The same parts for the other roundings, where the shortest digits decide
// them without being found: a double of at least 2^-11 and below 2^43 and up
// to three decimals. In units of 2^-shift of value * 10^decimals, the value's
// rounding interval reaches 10^decimals / 2 to each side (a quarter of it
// below a power of two, ends included when the significand is even), less
// than half a unit. So it holds at most one integer: when it holds one, the
// shortest digits are that integer's (only it has so few decimals, and one
// with fewer digits and more decimals would put a power of ten, a second
// such integer, between them), which is also the integer nearest the value.
// Otherwise they lie strictly between the same two integers as the value.
// So the directed roundings round the value, unless an integer is inside;
// the half roundings take the nearest integer, unless a half is inside (a
// decimal tie such as 2.675: then false). False too for a float, whose
// shortest digits are its own.
template <class Float>
GROUPING_ALWAYS_INLINE bool ScaleShortRounded(Float value, int decimals,
                                              Rounding rounding,
                                              ShortFixedParts& parts) noexcept {
  if constexpr (std::is_same<Float, double>::value) {
    const BinaryFloat binary = Decompose(value);
    const int shift = -binary.exponent;  // NaNs and infinities: negative
    if (decimals < 0 || decimals > kShortTextDecimals || shift < 10 ||
        shift >= 64) {
      return false;
    }
    const std::uint64_t scale = kPowersOf10[decimals];
    // Below 2^53 * 2^10.
    const std::uint64_t product = binary.significand * scale;
    const std::uint64_t below = product >> shift;
    const std::uint64_t remainder = product - (below << shift);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    std::uint64_t scaled;
    if (rounding >= Rounding::kHalfCeil) {
      // Both below 2^63. Without a branch on the side of the half, a coin
      // toss.
      const std::int64_t to_half = static_cast<std::int64_t>(remainder) -
                                   static_cast<std::int64_t>(half);
      const std::int64_t sign = to_half >> 63;
      const auto from_half = static_cast<std::uint64_t>((to_half ^ sign) - sign);
      if (!GROUPING_LIKELY(2 * from_half > scale)) return false;
      scaled = below + static_cast<std::uint64_t>(sign + 1);  // above: 1
    } else {
      const std::uint64_t above = 2 * half - remainder;
      const unsigned closed =
          static_cast<unsigned>((binary.significand & 1) == 0);
      const bool lower_closer = binary.significand == std::uint64_t{1} << 52;
      // Distances doubled (and the near side below a power of two doubled
      // again), read only once they are known to be small. Without a branch
      // on which integer is inside: a coin toss for most money.
      const std::uint64_t to_below = remainder << (lower_closer ? 2 : 1);
      const std::uint64_t to_above = 2 * above;
      const unsigned below_inside =
          static_cast<unsigned>(remainder < scale) &
          (static_cast<unsigned>(to_below < scale) |
           (static_cast<unsigned>(to_below == scale) & closed));
      const unsigned above_inside =
          static_cast<unsigned>(above < scale) &
          (static_cast<unsigned>(to_above < scale) |
           (static_cast<unsigned>(to_above == scale) & closed));
      const unsigned away = static_cast<unsigned>(
          RoundsAway(rounding, binary.negative, true, false, false, false));
      scaled = below + ((above_inside & (below_inside ^ 1u)) |
                        (((below_inside | above_inside) ^ 1u) & away));
    }
    parts.negative = binary.negative;
    parts.whole = DividePowerOf10(scaled, decimals);
    parts.digits = DigitCount(parts.whole);
    parts.thousandths = (scaled - parts.whole * kPowersOf10[decimals]) *
                        kPowersOf10[kShortTextDecimals - decimals];
    return true;
  } else {
    static_cast<void>(value);
    static_cast<void>(decimals);
    static_cast<void>(rounding);
    static_cast<void>(parts);
    return false;
  }
}

// The text of the rounded parts in `text`, for a result below 10^12; false
// for larger ones and styles ShortText does not write.
GROUPING_ALWAYS_INLINE bool MakeShortText(const ShortFixedParts& parts,
                                          int decimals, const Style& style,
                                          ShortText& text) noexcept {
  const int separators = SeparatorCountWithoutBranches(style, parts.digits);
  if (FitsShortText(parts.whole, parts.digits, separators, decimals, style)) {
    text.Make(parts.negative, parts.whole, parts.digits, separators,
              parts.thousandths, decimals, style);
    return true;
  }
  if (FitsWideText(parts.whole, parts.digits, separators, style)) {
    text.MakeWide(parts.negative, parts.whole, parts.digits, separators,
                  parts.thousandths, decimals, style);
    return true;
  }
  return false;
}

GROUPING_ALWAYS_INLINE bool ShortFixedText(double value, int decimals,
                                           const Style& style,
                                           ShortText& text) noexcept {
  ShortFixedParts parts;
  return ScaleShortFixed(value, decimals, parts) &&
         MakeShortText(parts, decimals, style, text);
}

// Four to 16 decimals of a double below 2^53 in a style UntrimmedFractionText
// writes, its result below 10^17: value == significand / 2^shift with
// 0 < shift < 128, and significand * 10^decimals (below 2^107) divided by
// 2^shift, rounded to the nearest integer with ties to even, is exactly what
// printf rounds the binary value to, as for ShortFixedText. The text is
// made in the same one pass as a shortest one; false for every other double.
inline constexpr int kLongFixedDecimals = 16;
inline constexpr std::uint64_t kLongFixedLimit = 100000000000000000u;  // 10^17

GROUPING_ALWAYS_INLINE bool LongFixedText(double value, int decimals,
                                          const Style& style,
                                          UntrimmedFractionText& text) noexcept {
  const BinaryFloat binary = Decompose(value);
  const int shift = -binary.exponent;  // NaNs and infinities: negative
  if (decimals <= kShortTextDecimals || decimals > kLongFixedDecimals ||
      shift <= 0 || shift >= 128) {
    return false;
  }
  const Uint128 scaled = ShiftAndRound(
      static_cast<Uint128>(binary.significand) * kPowersOf10[decimals], shift);
  if (scaled >= kLongFixedLimit) return false;
  const auto rounded = static_cast<std::uint64_t>(scaled);
  const std::uint64_t whole = DividePowerOf10(rounded, decimals);
  const int digits = DigitCount(whole);
  const int separators = style.SeparatorCount(digits);
  if (!FitsGroupsOfThree(whole, digits, separators, style, kLongTextLimit)) {
    return false;
  }
  text.MakeFixed(binary.negative, whole, digits, rounded, decimals, style);
  return true;
}

// The commonest string of all is made in two words and stored into the
// string's own buffer once: nothing is stored to be read back, where a load
// that spans two earlier stores would wait for both to finish. It is a text
// of at most 15 bytes, with a one-byte separator and point and every group
// of three there (so below 10^9). The words hold the three groups, each
// behind a separator, then the point and up to three decimals, 16 bytes in
// text order from the low byte up, zeros past the last decimal; shifted down
// by the bytes in front of the text, they start with it and have zeros
// behind it, its NUL included. The byte the shift leaves in front of the
// digits becomes the sign, where there is one.
//
// The text's length, or 0 where this does not apply.
GROUPING_ALWAYS_INLINE std::size_t WordsTextLength(
    const ShortFixedParts& parts, int decimals, const Style& style) noexcept {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // Every group of three there: what the style counts (for kEnglish known
  // to be so, without counting).
  const int every =
      static_cast<int>(static_cast<unsigned>(parts.digits - 1) / 3);
  const bool groups_of_three =
      style.separator().size() == 1 && style.point().size() == 1 &&
      (style.pattern() == Pattern::kThousands
           ? style.min_grouping_digits() == 1 ||
                 style.SeparatorCount(parts.digits) == every
           : parts.digits <= 3 && style.SeparatorCount(parts.digits) == 0);
  const std::size_t front = (parts.negative ? 1u : 0u) +
                            static_cast<std::size_t>(parts.digits + every);
  const std::size_t length =
      front + (decimals > 0 ? static_cast<std::size_t>(decimals) + 1 : 0u);
  // The three groups are 12 bytes with their separators.
  return groups_of_three && front <= 12 && length <= kInlineString ? length : 0;
#else
  static_cast<void>(parts);
  static_cast<void>(decimals);
  static_cast<void>(style);
  return 0;
#endif
}

// `length` from WordsTextLength.
GROUPING_ALWAYS_INLINE std::string WordsString(const ShortFixedParts& parts,
                                               std::size_t length, int decimals,
                                               const Style& style) {
  const char separator = style.separator()[0];
  // Two divisions side by side rather than one after the other.
  const std::uint64_t millions = parts.whole / 1000000;
  const std::uint64_t thousands = parts.whole / 1000;
  const std::uint64_t groups =
      LeadAndThreeDigits(millions, separator) |
      std::uint64_t{LeadAndThreeDigits(thousands - millions * 1000, separator)}
          << 32;
  const std::uint64_t fraction =
      decimals > 0 ? LeadAndThreeDigits(parts.thousandths, style.point()[0]) &
                         ((std::uint64_t{1} << (8 * (decimals + 1))) - 1)
                   : 0;
  const std::uint64_t last_group_and_fraction =
      LeadAndThreeDigits(parts.whole - thousands * 1000, separator) |
      (fraction << 32);
  // The bytes in front of the text: 12 less its sign, digits and
  // separators.
  const std::size_t unused =
      12 + (decimals > 0 ? static_cast<std::size_t>(decimals) + 1 : 0u) -
      length;
  // The pair shifted down by that many bytes: by a whole word first where
  // there are 8 or more, then by the bytes left (the second shift split in
  // two so that none is by 64).
  const bool whole_word = unused >= 8;
  const unsigned bits = 8 * static_cast<unsigned>(unused % 8);
  const std::uint64_t first = whole_word ? last_group_and_fraction : groups;
  const std::uint64_t second = whole_word ? 0 : last_group_and_fraction;
  std::uint64_t low = (first >> bits) | (second << (63 - bits) << 1);
  const std::uint64_t high = second >> bits;
  if (parts.negative) low = (low & ~std::uint64_t{0xff}) | '-';
  std::string out(kInlineString, '\0');
  std::memcpy(&out[0], &low, 8);
  std::memcpy(&out[0] + 8, &high, 8);
  out.resize(length);
  return out;
}

// The string of the parts, when `scaled`, where the short paths write it,
// else `otherwise()`.
template <class Otherwise>
GROUPING_ALWAYS_INLINE std::string ShortPartsString(
    bool scaled, const ShortFixedParts& parts, int decimals,
    const Style& style, Otherwise otherwise) {
  if (scaled) {
    const std::size_t length = WordsTextLength(parts, decimals, style);
    if (GROUPING_LIKELY(length != 0)) {
      return WordsString(parts, length, decimals, style);
    }
    ShortText text;
    if (MakeShortText(parts, decimals, style, text)) {
      return ShortString(text.begin, text.length);
    }
  }
  return otherwise();
}

// The string of a double the short paths write, else `otherwise()`.
template <class Otherwise>
GROUPING_ALWAYS_INLINE std::string ShortFixedString(double value, int decimals,
                                                    const Style& style,
                                                    Otherwise otherwise) {
  ShortFixedParts parts;
  const bool scaled = ScaleShortFixed(value, decimals, parts);
  return ShortPartsString(scaled, parts, decimals, style, otherwise);
}

// The text of the parts into [first, last) where the short paths write it:
// true, with `result` set.
GROUPING_ALWAYS_INLINE bool ShortFixedToChars(char* first, char* last,
                                              const ShortFixedParts& parts,
                                              int decimals, const Style& style,
                                              std::to_chars_result& result) {
  if (!ShortText::IsNarrow(style)) {
    // Other characters and groupings: texts of more lengths, written in
    // place.
    const int separators = SeparatorCountWithoutBranches(style, parts.digits);
    if (!FitsWideText(parts.whole, parts.digits, separators, style)) {
      return false;
    }
    const std::size_t length =
        (parts.negative ? 1u : 0u) + static_cast<std::size_t>(parts.digits) +
        static_cast<std::size_t>(separators) * style.separator().size() +
        (decimals > 0
             ? style.point().size() + static_cast<std::size_t>(decimals)
             : 0u);
    if (static_cast<std::size_t>(last - first) < length) {
      result = {last, std::errc::value_too_large};
      return true;
    }
    // The sign first, so that without one the digits put over it.
    *first = '-';
    WriteWideText(first + (parts.negative ? 1 : 0), first + length,
                  parts.whole, parts.thousandths, decimals, style);
    result = {first + length, std::errc{}};
    return true;
  }
  ShortText text;
  if (!MakeShortText(parts, decimals, style, text)) return false;
  if (static_cast<std::size_t>(last - first) < text.length) {
    result = {last, std::errc::value_too_large};
    return true;
  }
  CopyText<ShortText::kMaxWideLength>(first, text.begin, text.length);
  result = {first + text.length, std::errc{}};
  return true;
}

// Every other double or float.
template <class Float>
GROUPING_NOINLINE std::to_chars_result GeneralFixedToChars(
    char* first, char* last, Float value, int decimals, const Style& style) {
  CheckDecimals(decimals);
  const auto widened = static_cast<double>(value);
  const BinaryFloat parts = Decompose(widened);
  if (!parts.finite) {
    return SpecialToChars(first, last, parts.negative, parts.nan);
  }
  std::uint64_t scaled = 0;
  if (decimals <= kMaxFastDecimals &&
      ScaleAndRound(parts.significand, parts.exponent, decimals, scaled)) {
    const ScaledText text =
        MeasureScaled(parts.negative, scaled, decimals, style);
    if (static_cast<std::size_t>(last - first) < text.length) {
      return {last, std::errc::value_too_large};
    }
    WriteScaled<false>(first + text.length, text, parts.negative, scaled,
                       decimals, style);
    return {first + text.length, std::errc{}};
  }
  return ExactFixedToChars(first, last, widened, decimals, style);
}

template <class Float>
GROUPING_NOINLINE std::string GeneralFixed(Float value, int decimals,
                                           const Style& style) {
  CheckDecimals(decimals);
  const auto widened = static_cast<double>(value);
  const BinaryFloat parts = Decompose(widened);
  std::uint64_t scaled = 0;
  if (!parts.finite || decimals > kMaxFastDecimals ||
      !ScaleAndRound(parts.significand, parts.exponent, decimals, scaled)) {
    return ExactFixed(widened, decimals, style, 0);
  }
  const ScaledText text =
      MeasureScaled(parts.negative, scaled, decimals, style);
  // A sign, 20 digits with up to 19 separators, the point and 19 decimals.
  char buffer[kFourGroupsRoom + MaxGroupedLengthOfAnyStyle<std::uint64_t>() +
              4 + kMaxFastDecimals];
  char* const end = buffer + sizeof buffer;
  return std::string(
      WriteScaled<true>(end, text, parts.negative, scaled, decimals, style),
      end);
}

#endif  // __SIZEOF_INT128__

}  // namespace detail

namespace detail {

// Out of line, in the style's digits and minus: the text in ASCII's,
// converted.
template <class Float>
std::to_chars_result FixedToCharsInStyleDigits(char* first, char* last,
                                               Float value, int decimals,
                                               const Style& style,
                                               Rounding rounding);
template <class Float>
std::string FixedInStyleDigits(Float value, int decimals, const Style& style,
                               Rounding rounding);

}  // namespace detail

// The longest text that FixedToChars can write for any `Float` with
// `decimals` decimals in `style`: a sign, every integer digit of the largest
// value, grouped, the point and the decimals. 619 for a double with 2
// decimals in kFrench. Throws std::invalid_argument when `decimals` is
// negative.
template <class Float, detail::EnableIfFloat<Float> = 0>
constexpr std::size_t MaxFixedLength(int decimals,
                                     const Style& style = kEnglish) {
  if (decimals < 0) {
    throw std::invalid_argument(
        "grouping: the number of decimals must not be negative");
  }
  return style.minus().size() +
         detail::GroupedDigitsLength(detail::MaxIntegerDigits<Float>(), style) +
         (decimals > 0
              ? style.point().size() +
                    static_cast<std::size_t>(decimals) * style.digits().size()
              : 0u);
}

// `value` rounded to `decimals` decimals, exactly as printf("%.*f") writes it
// (the exact binary value, ties to even; "-0.00" for negative zero), with
// `style`'s separators and point and never an exponent. Infinities and NaNs
// are "inf", "-inf", "nan" and "-nan". A float is written as the double it
// widens to, as printf does.
//
// With another `rounding`, the shortest decimal that reads back as `value`
// (the digits Shortest writes; for a float, a float's) rounded that way, as
// Intl.NumberFormat rounds: Fixed(2.675, 2, kEnglish, Rounding::kHalfExpand)
// is "2.68" and 1e23 with 2 decimals "100,000,000,000,000,000,000,000.00". A
// negative value keeps its sign when it rounds to zero ("-0.00").
//
// Throws std::invalid_argument when `decimals` is negative. Buffers as for
// GroupedToChars.
template <class Float, detail::EnableIfFloat<Float> = 0>
GROUPING_ALWAYS_INLINE std::to_chars_result FixedToChars(
    char* first, char* last, Float value, int decimals,
    const Style& style = kEnglish, Rounding rounding = Rounding::kExact) {
  if (!style.ascii_digits_and_minus()) {
    return detail::FixedToCharsInStyleDigits(first, last, value, decimals,
                                             style, rounding);
  }
  if constexpr (std::is_same<Float, long double>::value) {
    detail::CheckDecimals(decimals);
    if (!std::isfinite(value)) {
      return detail::SpecialToChars(first, last, std::signbit(value),
                                    std::isnan(value));
    }
    if (rounding != Rounding::kExact) {
      return detail::RoundedFixedToChars(first, last, value, decimals, style,
                                         rounding);
    }
    return detail::ExactFixedToChars(first, last, value, decimals, style);
  } else {
#if defined(__SIZEOF_INT128__)
    detail::ShortFixedParts parts;
    std::to_chars_result result;
    if (rounding != Rounding::kExact) {
      if (detail::ScaleShortRounded(value, decimals, rounding, parts) &&
          detail::ShortFixedToChars(first, last, parts, decimals, style,
                                    result)) {
        return result;
      }
      detail::CheckDecimals(decimals);
      return detail::RoundedFixedToChars(first, last, value, decimals, style,
                                         rounding);
    }
    if (detail::ScaleShortFixed(static_cast<double>(value), decimals, parts) &&
        detail::ShortFixedToChars(first, last, parts, decimals, style,
                                  result)) {
      return result;
    }
    detail::UntrimmedFractionText long_text;
    if (detail::LongFixedText(static_cast<double>(value), decimals, style,
                              long_text)) {
      if (static_cast<std::size_t>(last - first) < long_text.length) {
        return {last, std::errc::value_too_large};
      }
      detail::CopyText<detail::UntrimmedFractionText::kMaxLength>(
          first, long_text.begin, long_text.length);
      return {first + long_text.length, std::errc{}};
    }
    return detail::GeneralFixedToChars(first, last, value, decimals, style);
#else
    detail::CheckDecimals(decimals);
    if (rounding != Rounding::kExact) {
      return detail::RoundedFixedToChars(first, last, value, decimals, style,
                                         rounding);
    }
    return detail::ExactFixedToChars(first, last, static_cast<double>(value),
                                     decimals, style);
#endif
  }
}

// The same text as a string.
template <class Float, detail::EnableIfFloat<Float> = 0>
GROUPING_ALWAYS_INLINE std::string Fixed(Float value, int decimals,
                                         const Style& style = kEnglish,
                                         Rounding rounding = Rounding::kExact) {
  if (!style.ascii_digits_and_minus()) {
    return detail::FixedInStyleDigits(value, decimals, style, rounding);
  }
  if constexpr (std::is_same<Float, long double>::value) {
    detail::CheckDecimals(decimals);
    if (rounding != Rounding::kExact) {
      return detail::RoundedFixed(value, decimals, style, rounding);
    }
    return detail::ExactFixed(value, decimals, style, 0);
  } else {
#if defined(__SIZEOF_INT128__)
    if (rounding != Rounding::kExact) {
      detail::ShortFixedParts parts;
      const bool scaled =
          detail::ScaleShortRounded(value, decimals, rounding, parts);
      return detail::ShortPartsString(scaled, parts, decimals, style, [&] {
            detail::CheckDecimals(decimals);
            return detail::RoundedFixed(value, decimals, style, rounding);
          });
    }
    return detail::ShortFixedString(
        static_cast<double>(value), decimals, style,
        [&] { return detail::GeneralFixed(value, decimals, style); });
#else
    detail::CheckDecimals(decimals);
    if (rounding != Rounding::kExact) {
      return detail::RoundedFixed(value, decimals, style, rounding);
    }
    return detail::ExactFixed(static_cast<double>(value), decimals, style, 0);
#endif
  }
}

namespace detail {

template <class Float>
GROUPING_NOINLINE std::to_chars_result FixedToCharsInStyleDigits(
    char* first, char* last, Float value, int decimals, const Style& style,
    Rounding rounding) {
#if defined(__SIZEOF_INT128__)
  if constexpr (!std::is_same<Float, long double>::value) {
    if (WritesTwoByteThousands(style)) {
      ShortFixedParts parts;
      const bool scaled =
          rounding == Rounding::kExact
              ? ScaleShortFixed(static_cast<double>(value), decimals, parts)
              : ScaleShortRounded(value, decimals, rounding, parts);
      if (scaled) {
        return TwoByteGroupedToChars(first, last, parts.whole, parts.digits,
                                     parts.negative, parts.thousandths,
                                     decimals, style);
      }
    }
  }
#endif
  if (WritesPlainInStyleDigits(style) && decimals >= 0) {
    char padded[kPlainPadding + kMaxPlainSize + 3];
    std::memset(padded, '0', kPlainPadding);
    char* const plain = padded + kPlainPadding;
    // kPlain hidden from the optimizer: constant, with the decimals not,
    // it has g++ warn of a store past a word that no count of decimals
    // reaches.
    const std::to_chars_result ascii =
        FixedToChars(plain, plain + kMaxPlainSize, value, decimals,
                     *Opaque(&kPlain), rounding);
    // Not longer than the plain text may be, nor inf or nan.
    if (ascii.ec == std::errc{} && IsPlainNumber(plain)) {
      std::memcpy(ascii.ptr, "000", 3);
      return PlainInStyleDigits(first, last, plain,
                                static_cast<std::size_t>(ascii.ptr - plain),
                                static_cast<std::size_t>(decimals), style);
    }
  }
  return WithStyleDigits(first, last,
                         FixedToChars(first, last, value, decimals,
                                      WithAsciiDigits(style), rounding),
                         style);
}

template <class Float>
GROUPING_NOINLINE std::string FixedInStyleDigits(Float value, int decimals,
                                                 const Style& style,
                                                 Rounding rounding) {
  if (WritesPlainInStyleDigits(style)) {
    char text[kMaxPlainInStyleDigitsSize];
    const std::to_chars_result result = FixedToCharsInStyleDigits(
        text, text + sizeof text, value, decimals, style, rounding);
    if (result.ec == std::errc{}) return std::string(text, result.ptr);
  }
  return WithStyleDigits(
      Fixed(value, decimals, WithAsciiDigits(style), rounding), style);
}

}  // namespace detail

}  // namespace grouping
