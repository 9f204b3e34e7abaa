// The shortest text that reads back as the same value: Shortest and
// ShortestToChars, in fixed notation, grouped.
//
// A double with up to three decimals (money, above all) is found and
// written by a short exact path inlined at the call. Other doubles and
// floats below 10^15 take their digits untrimmed from the shortest-digit
// generator in shortest_decimal.hpp, also inlined, and are made into text in
// one pass (UntrimmedFractionText). What std::to_chars
// writes for a value is the rule: where the shortest digits would end in
// zeros before the point (1e23), it writes the value's exact integer
// (99999999999999991611392), and so do we. Doubles of 2^128 and more take the
// digits from std::to_chars itself; long doubles from the library
// (long_double_text.hpp), since libc++'s std::to_chars narrows them to double.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <system_error>
#include <type_traits>

#include "grouping/detail/decimal_text.hpp"
#include "grouping/integer.hpp"
#include "grouping/detail/long_double_text.hpp"
#include "grouping/detail/style_digits.hpp"
#include "grouping/style.hpp"
#if defined(__SIZEOF_INT128__)
#include "grouping/detail/shortest_decimal.hpp"
#endif

namespace grouping {
namespace detail {

// The longest plain text of the shortest digits: all the integer digits of
// the largest value, or the fraction digits of the smallest subnormal.
template <class Float>
constexpr std::size_t kMaxShortestPlainLength =
    8 + static_cast<std::size_t>(
            std::max(std::numeric_limits<Float>::max_exponent10,
                     std::numeric_limits<Float>::max_digits10 -
                         std::numeric_limits<Float>::min_exponent10));

// Any value, by way of std::to_chars' plain text.
template <class Float>
inline std::to_chars_result ShortestThroughPlainText(
    char* first, char* last, Float value, const Style& style) noexcept {
  char plain[kMaxShortestPlainLength<Float>];
  const auto converted = std::to_chars(plain, plain + sizeof plain, value,
                                       std::chars_format::fixed);
  const std::string_view text(plain,
                              static_cast<std::size_t>(converted.ptr - plain));
  const char last_char = text.back();
  if (last_char == 'f' || last_char == 'n') {  // inf, nan
    return SpecialToChars(first, last, text.front() == '-', last_char == 'n');
  }
  return TextToChars(first, last, SplitPlainText(text), style);
}

#if defined(__SIZEOF_INT128__)

// A whole number written as the value's exact integer, grouped.
template <class Unsigned>
inline std::to_chars_result WholeToChars(char* first, char* last, bool negative,
                                         Unsigned magnitude,
                                         const Style& style) noexcept {
  const int digits = DigitCount(magnitude);
  const int separators = style.SeparatorCount(digits);
  const std::size_t length =
      (negative ? 1u : 0u) + static_cast<std::size_t>(digits) +
      static_cast<std::size_t>(separators) * style.separator().size();
  if (static_cast<std::size_t>(last - first) < length) {
    return {last, std::errc::value_too_large};
  }
  WriteGroupedDigits(first + length, magnitude, digits, separators, style);
  if (negative) *first = '-';
  return {first + length, std::errc{}};
}

// Values with up to three decimals, money above all, whole in a few dozen
// instructions. A double of at least 2^-11 and below 2^43 is
// significand / 2^shift with 10 <= shift < 64, and thousandths =
// significand * 1000 / 2^shift exactly (the product is below 2^63). Take n,
// the integer nearest to it. n / 1000 reads back as the value when it lies
// in the value's rounding interval: within half the gap to each neighbour,
// which is 500 in units of 2^-shift thousandths (250 below a power of two,
// whose lower neighbour is twice as near), ends included when the
// significand is even, as round-half-even reads them. The interval is then
// narrower than 1000 units, so n / 1000 is the only number of at most three
// decimals in it, and every other number in it needs more decimals and has
// no fewer integer digits (a power of ten between them would be a second
// such number): n / 1000 without its trailing zeros is the shortest, the
// digits std::to_chars writes. False when it is not in the interval or the
// text is not short.
GROUPING_ALWAYS_INLINE bool ShortThousandthsText(double value,
                                                 const Style& style,
                                                 ShortText& text) noexcept {
  // First a sieve in floating point, so that nearly every full-precision
  // value goes on to the general path after seven instructions: it lets
  // through about three in a thousand of them, and every value below 2^42 /
  // 1000 (4.4e9) that the exact test takes. The thousandths t, 1000 times
  // the value rounded, are within t * 2^-52 of n when the value reads back
  // as n / 1000; below 2^42, adding 2^42 rounds them to 2^-10, in the sum's
  // last ten bits, which are then 1023, 0 or 1. (Whatever the sieve lets
  // through, the exact test decides; whatever it refuses, the general path
  // writes the same text.)
  const double sieve = std::fabs(value) * 1000.0 + 0x1p42;
  std::uint64_t sieve_bits;
  std::memcpy(&sieve_bits, &sieve, sizeof sieve_bits);
  if (((sieve_bits + 1) & 1023) > 2) return false;
  const BinaryFloat parts = Decompose(value);
  const int shift = -parts.exponent;  // NaNs and infinities: negative
  if (shift < 10 || shift >= 64) return false;
  // With 500 added, n = thousandths >> shift, and the value lies `tail` -
  // 500 units past n (2^shift > 1000): within reach when `tail` is 0 to
  // 1000, the ends only with an even significand (`tail` - 1, unsigned,
  // refuses 0 and 1000 with an odd one), and no more than 750 above n for a
  // power of two, whose reach below is 250.
  const std::uint64_t thousandths = parts.significand * 1000 + 500;
  const std::uint64_t tail = thousandths & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t odd = parts.significand & 1;
  const std::uint64_t reach =
      parts.significand == std::uint64_t{1} << 52 ? 750 : 1000 - 2 * odd;
  if (tail - odd > reach) return false;
  const std::uint64_t n = thousandths >> shift;
  const std::uint64_t whole = n / 1000;
  const std::uint64_t fraction = n - whole * 1000;
  const int digits = DigitCount(whole);
  const int separators = style.SeparatorCount(digits);
  if (!FitsShortText(whole, digits, separators, kShortTextDecimals, style)) {
    return false;
  }
  const int decimals = fraction == 0         ? 0
                       : fraction % 100 == 0 ? 1
                       : fraction % 10 == 0  ? 2
                                             : 3;
  text.Make(parts.negative, whole, digits, separators, fraction, decimals,
            style);
  return true;
}

// Zeros, infinities, NaNs, whole numbers past the last digit that tells,
// and texts LongFractionText does not write: out of the common path's way.
template <class Float>
GROUPING_NOINLINE std::to_chars_result RareShortestToChars(
    char* first, char* last, Float value, const Style& style) noexcept {
  const BinaryFloat parts = Decompose(value);
  if (!parts.finite)
    return SpecialToChars(first, last, parts.negative, parts.nan);
  if (parts.significand == 0) {
    return WholeToChars(first, last, parts.negative, std::uint64_t{0}, style);
  }
  const DecimalDigits shortest = ShortestDecimal(std::fabs(value));
  if (shortest.exponent > 0) {
    // A whole number past the last digit that tells: its exact integer,
    // significand * 2^exponent, which equals the digits and their zeros below
    // 2^53.
    if (parts.exponent <= 0) {
      return WholeToChars(first, last, parts.negative,
                          shortest.significand * kPowersOf10[shortest.exponent],
                          style);
    }
    if (parts.exponent < 128 - 53) {
      return WholeToChars(
          first, last, parts.negative,
          static_cast<Uint128>(parts.significand) << parts.exponent, style);
    }
    return ShortestThroughPlainText(first, last, value, style);
  }
  const int decimals = -shortest.exponent;
  const int significant = DigitCount(shortest.significand);
  const bool below_one = significant <= decimals;
  const std::uint64_t whole =
      below_one ? 0 : DropDecimals(shortest.significand, decimals);
  const int digits = below_one ? 1 : significant - decimals;
  const int separators = style.SeparatorCount(digits);
  const std::size_t length =
      (parts.negative ? 1u : 0u) + static_cast<std::size_t>(digits) +
      static_cast<std::size_t>(separators) * style.separator().size() +
      (decimals > 0 ? style.point().size() + static_cast<std::size_t>(decimals)
                    : 0u);
  if (static_cast<std::size_t>(last - first) < length) {
    return {last, std::errc::value_too_large};
  }
  char* end = first + length;
  if (decimals > 0) {
    if (below_one) {
      end = WritePlainDigits(end, shortest.significand, significant);
      const auto zeros = static_cast<std::size_t>(decimals - significant);
      end -= zeros;
      std::memset(end, '0', zeros);
    } else {
      end = WritePlainDigits(
          end, shortest.significand - whole * kPowersOf10[decimals], decimals);
    }
    const std::string_view point = style.point();
    end -= point.size();
    std::memcpy(end, point.data(), point.size());
  }
  WriteGroupedDigits(end, whole, digits, separators, style);
  if (parts.negative) *first = '-';
  return {first + length, std::errc{}};
}

// Every double and float: the digit generator and the common text inlined
// at the call (so that a constant style folds away), the rest out of line.
template <class Float>
GROUPING_ALWAYS_INLINE std::to_chars_result ShortestOfBinary(
    char* first, char* last, Float value, const Style& style) noexcept {
  constexpr bool kDouble = std::is_same<Float, double>::value;
  using Bits =
      typename std::conditional<kDouble, std::uint64_t, std::uint32_t>::type;
  Bits bits;
  std::memcpy(&bits, &value, sizeof bits);
  constexpr Bits kSign = Bits{1} << (sizeof(Bits) * 8 - 1);
  // static_cast<Float>(1e15)'s bits.
  constexpr Bits kLimitBits =
      static_cast<Bits>(kDouble ? std::uint64_t{0x430c6bf526340000u}
                                : std::uint64_t{0x58635fa9u});
  const Float magnitude = std::fabs(value);
  // Above zero and below 10^15 (NaNs and infinities are above), as one
  // comparison of the magnitude's bits.
  if (GROUPING_LIKELY(static_cast<Bits>((bits & ~kSign) - 1) <
                      kLimitBits - 1)) {
    // The integer part of the shortest digits is the value's own: were an
    // integer N between them, N (below 2^53, exact) would lie in the
    // value's rounding interval and so read back as the value, which
    // would then be N, and N's shortest digits are N. So it comes from
    // the value at once, not from the digits.
    // (Through a signed integer, which magnitude fits: the conversion to
    // unsigned takes a branch for values from 2^63 on.)
    const auto whole =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(magnitude));
    const int digits = DigitCount(whole);
    const int separators = style.SeparatorCount(digits);
    const DecimalDigits shortest = ShortestDecimalUntrimmed(magnitude);
    // A value of 2^0 or more units is a whole number (a float from 2^23
    // on), and std::to_chars writes it whole: its digits when they are the
    // shortest, its exact integer where the shortest would end in zeros
    // before the point. Below, the shortest digits have decimals: 2^q < 1
    // puts 10^-1 or less on their last digit. A double below 10^15 is below
    // 2^52 units.
    // (A choice without a jump: for floats, which are whole from 2^23 on,
    // it goes either way.)
    const int decimals =
        kDouble ? -shortest.exponent
                : Choose(magnitude >= static_cast<Float>(8388608.0), 0,
                         -shortest.exponent);
    if (GROUPING_LIKELY(decimals <= kLongTextDecimals &&
                        FitsGroupsOfThree(whole, digits, separators, style,
                                          kLongTextLimit))) {
      UntrimmedFractionText text;
      text.Make<!kDouble>(bits >= kSign, whole, digits, shortest.significand,
                          decimals, style);
      if (static_cast<std::size_t>(last - first) < text.length) {
        return {last, std::errc::value_too_large};
      }
      CopyText<UntrimmedFractionText::kMaxLength>(first, text.begin,
                                                  text.length);
      return {first + text.length, std::errc{}};
    }
  }
  return RareShortestToChars(first, last, value, style);
}

#endif  // __SIZEOF_INT128__

}  // namespace detail

namespace detail {

// Out of line, in the style's digits and minus: the text in ASCII's,
// converted.
template <class Float>
std::to_chars_result ShortestToCharsInStyleDigits(char* first, char* last,
                                                  Float value,
                                                  const Style& style) noexcept;
template <class Float>
std::string ShortestInStyleDigits(Float value, const Style& style);

}  // namespace detail

// The longest text that ShortestToChars can write for any `Float` in
// `style`: the exact integer of the largest value, grouped, or "0", the point
// and the fraction digits of the smallest subnormal, whichever is longer,
// with a sign; below 1 no value has more fraction digits, and from 1 up none
// has more integer digits or more than max_digits10 after the point. 412 for
// a double in kEnglish.
template <class Float, detail::EnableIfFloat<Float> = 0>
constexpr std::size_t MaxShortestLength(const Style& style = kEnglish) noexcept {
  const std::size_t whole =
      style.minus().size() +
      detail::GroupedDigitsLength(detail::MaxIntegerDigits<Float>(), style);
  // The smallest subnormal's 324 for a double; one more than the 45 of a
  // float's.
  const auto fraction_digits =
      static_cast<std::size_t>(std::numeric_limits<Float>::max_digits10 -
                               std::numeric_limits<Float>::min_exponent10);
  const std::size_t fraction = style.minus().size() + style.point().size() +
                               (1 + fraction_digits) * style.digits().size();
  return whole > fraction ? whole : fraction;
}

// The digits std::to_chars(first, last, value, std::chars_format::fixed)
// writes, the shortest that read back as `value`, in `style`:
// Shortest(1234567.5) is "1,234,567.5". Infinities and NaNs are "inf",
// "-inf", "nan" and "-nan". Buffers as for GroupedToChars.
template <class Float, detail::EnableIfFloat<Float> = 0>
GROUPING_ALWAYS_INLINE std::to_chars_result ShortestToChars(
    char* first, char* last, Float value,
    const Style& style = kEnglish) noexcept {
  if (!style.ascii_digits_and_minus()) {
    return detail::ShortestToCharsInStyleDigits(first, last, value, style);
  }
  if constexpr (std::is_same<Float, long double>::value) {
    return detail::LongDoubleShortestToChars(first, last, value, style);
  } else {
#if defined(__SIZEOF_INT128__)
    if constexpr (std::is_same<Float, double>::value) {
      detail::ShortText text;
      if (detail::ShortThousandthsText(value, style, text)) {
        if (static_cast<std::size_t>(last - first) < text.length) {
          return {last, std::errc::value_too_large};
        }
        detail::CopyText<detail::ShortText::kMaxLength>(first, text.begin,
                                                        text.length);
        return {first + text.length, std::errc{}};
      }
    }
    return detail::ShortestOfBinary(first, last, value, style);
#else
    return detail::ShortestThroughPlainText(first, last, value, style);
#endif
  }
}

namespace detail {

template <class Float>
GROUPING_NOINLINE std::string GeneralShortest(Float value,
                                              const Style& style) {
  // Room for most texts; groups of one with a wide separator take more.
  char buffer[kMaxShortestPlainLength<Float> * 3];
  const auto result =
      grouping::ShortestToChars(buffer, buffer + sizeof buffer, value, style);
  if (result.ec == std::errc{}) return std::string(buffer, result.ptr);
  std::string text(MaxShortestLength<Float>(style), '\0');
  const auto written = grouping::ShortestToChars(
      text.data(), text.data() + text.size(), value, style);
  if (written.ec != std::errc{}) {
    throw std::length_error("grouping: no room for the shortest text");
  }
  text.resize(static_cast<std::size_t>(written.ptr - text.data()));
  return text;
}

}  // namespace detail

// The same text as a string.
template <class Float, detail::EnableIfFloat<Float> = 0>
GROUPING_ALWAYS_INLINE std::string Shortest(Float value,
                                            const Style& style = kEnglish) {
  if (!style.ascii_digits_and_minus()) {
    return detail::ShortestInStyleDigits(value, style);
  }
#if defined(__SIZEOF_INT128__)
  if constexpr (std::is_same<Float, double>::value) {
    detail::ShortText text;
    if (detail::ShortThousandthsText(value, style, text)) {
      return detail::ShortString(text.begin, text.length);
    }
  }
#endif
  return detail::GeneralShortest(value, style);
}

namespace detail {

template <class Float>
GROUPING_NOINLINE std::to_chars_result ShortestToCharsInStyleDigits(
    char* first, char* last, Float value, const Style& style) noexcept {
  if (WritesPlainInStyleDigits(style)) {
    char padded[kPlainPadding + kMaxPlainSize + 3];
    std::memset(padded, '0', kPlainPadding);
    char* const plain = padded + kPlainPadding;
    const std::to_chars_result ascii =
        ShortestToChars(plain, plain + kMaxPlainSize, value, kPlain);
    // Not longer than the plain text may be, nor inf or nan.
    if (ascii.ec == std::errc{} && IsPlainNumber(plain)) {
      const auto size = static_cast<std::size_t>(ascii.ptr - plain);
      const void* const point = std::memchr(plain, '.', size);
      const std::size_t decimals =
          point == nullptr
              ? 0
              : static_cast<std::size_t>(ascii.ptr -
                                         static_cast<const char*>(point) - 1);
      std::memcpy(ascii.ptr, "000", 3);
      return PlainInStyleDigits(first, last, plain, size, decimals, style);
    }
  }
  return WithStyleDigits(
      first, last, ShortestToChars(first, last, value, WithAsciiDigits(style)),
      style);
}

template <class Float>
GROUPING_NOINLINE std::string ShortestInStyleDigits(Float value,
                                                    const Style& style) {
  if (WritesPlainInStyleDigits(style)) {
    char text[kMaxPlainInStyleDigitsSize];
    const std::to_chars_result result =
        ShortestToCharsInStyleDigits(text, text + sizeof text, value, style);
    if (result.ec == std::errc{}) return std::string(text, result.ptr);
  }
  return WithStyleDigits(Shortest(value, WithAsciiDigits(style)), style);
}

}  // namespace detail

}  // namespace grouping
