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
// string once.
// Everything else takes the exact general path in fixed.cpp.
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
#include "grouping/integer.hpp"
#include "grouping/style.hpp"

namespace grouping {
namespace detail {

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
template <typename Wide>
GROUPING_ALWAYS_INLINE Wide ShiftAndRound(Wide product, int shift) noexcept {
  const Wide quotient = product >> shift;
  const Wide remainder = product - (quotient << shift);
  const Wide half = static_cast<Wide>(1) << (shift - 1);
  return quotient + (static_cast<unsigned>(remainder > half) |
                     (static_cast<unsigned>(remainder == half) &
                      static_cast<unsigned>(quotient & 1)));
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

// The string of a double the short paths write, else `otherwise()`.
template <class Otherwise>
GROUPING_ALWAYS_INLINE std::string ShortFixedString(double value, int decimals,
                                                    const Style& style,
                                                    Otherwise otherwise) {
  ShortFixedParts parts;
  if (ScaleShortFixed(value, decimals, parts)) {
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
  return 1 + detail::GroupedDigitsLength(detail::MaxIntegerDigits<Float>(),
                                         style) +
         (decimals > 0
              ? style.point().size() + static_cast<std::size_t>(decimals)
              : 0u);
}

// `value` rounded to `decimals` decimals, exactly as printf("%.*f") writes it
// (the exact binary value, ties to even; "-0.00" for negative zero), with
// `style`'s separators and point and never an exponent. Infinities and NaNs
// are "inf", "-inf", "nan" and "-nan". A float is written as the double it
// widens to, as printf does. Throws std::invalid_argument when `decimals` is
// negative. Buffers as for GroupedToChars.
template <class Float, detail::EnableIfFloat<Float> = 0>
GROUPING_ALWAYS_INLINE std::to_chars_result FixedToChars(
    char* first, char* last, Float value, int decimals,
    const Style& style = kEnglish) {
  if constexpr (std::is_same<Float, long double>::value) {
    detail::CheckDecimals(decimals);
    if (!std::isfinite(value)) {
      return detail::SpecialToChars(first, last, std::signbit(value),
                                    std::isnan(value));
    }
    return detail::ExactFixedToChars(first, last, value, decimals, style);
  } else {
#if defined(__SIZEOF_INT128__)
    if (!detail::ShortText::IsNarrow(style)) {
      // Other characters and groupings: texts of more lengths, written in
      // place.
      detail::ShortFixedParts parts;
      if (detail::ScaleShortFixed(static_cast<double>(value), decimals,
                                  parts)) {
        const int separators =
            detail::SeparatorCountWithoutBranches(style, parts.digits);
        if (detail::FitsWideText(parts.whole, parts.digits, separators,
                                 style)) {
          const std::size_t length =
              (parts.negative ? 1u : 0u) +
              static_cast<std::size_t>(parts.digits) +
              static_cast<std::size_t>(separators) * style.separator().size() +
              (decimals > 0 ? style.point().size() +
                                  static_cast<std::size_t>(decimals)
                            : 0u);
          if (static_cast<std::size_t>(last - first) < length) {
            return {last, std::errc::value_too_large};
          }
          // The sign first, so that without one the digits put over it.
          *first = '-';
          detail::WriteWideText(first + (parts.negative ? 1 : 0),
                                first + length, parts.whole,
                                parts.thousandths, decimals, style);
          return {first + length, std::errc{}};
        }
      }
      return detail::GeneralFixedToChars(first, last, value, decimals, style);
    }
    detail::ShortText text;
    if (detail::ShortFixedText(static_cast<double>(value), decimals, style,
                               text)) {
      if (static_cast<std::size_t>(last - first) < text.length) {
        return {last, std::errc::value_too_large};
      }
      detail::CopyText<detail::ShortText::kMaxWideLength>(first, text.begin,
                                                          text.length);
      return {first + text.length, std::errc{}};
    }
    return detail::GeneralFixedToChars(first, last, value, decimals, style);
#else
    detail::CheckDecimals(decimals);
    return detail::ExactFixedToChars(first, last, static_cast<double>(value),
                                     decimals, style);
#endif
  }
}

// The same text as a string.
template <class Float, detail::EnableIfFloat<Float> = 0>
GROUPING_ALWAYS_INLINE std::string Fixed(Float value, int decimals,
                                         const Style& style = kEnglish) {
  if constexpr (std::is_same<Float, long double>::value) {
    detail::CheckDecimals(decimals);
    return detail::ExactFixed(value, decimals, style, 0);
  } else {
#if defined(__SIZEOF_INT128__)
    return detail::ShortFixedString(
        static_cast<double>(value), decimals, style,
        [&] { return detail::GeneralFixed(value, decimals, style); });
#else
    detail::CheckDecimals(decimals);
    return detail::ExactFixed(static_cast<double>(value), decimals, style, 0);
#endif
  }
}

}  // namespace grouping
