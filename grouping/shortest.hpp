// The shortest text that reads back as the same value: Shortest and
// ShortestToChars, in fixed notation, grouped.
//
// Doubles and floats take their digits from the shortest-digit generator in
// shortest_decimal.hpp and are written straight into place. What std::to_chars
// writes for a value is the rule: where the shortest digits would end in
// zeros before the point (1e23), it writes the value's exact integer
// (99999999999999991611392), and so do we. Long doubles, and doubles of 2^128
// and more, take the digits from std::to_chars itself.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

#include "grouping/decimal_text.hpp"
#include "grouping/integer.hpp"
#include "grouping/style.hpp"
#if defined(__SIZEOF_INT128__)
#include "grouping/shortest_decimal.hpp"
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

template <class Float>
inline std::to_chars_result ShortestOfBinary(char* first, char* last,
                                             Float value,
                                             const Style& style) noexcept {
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

#endif  // __SIZEOF_INT128__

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
      1 + detail::GroupedDigitsLength(detail::MaxIntegerDigits<Float>(), style);
  // The smallest subnormal's 324 for a double; one more than the 45 of a
  // float's.
  const auto fraction_digits = static_cast<std::size_t>(
      std::numeric_limits<Float>::max_digits10 -
      std::numeric_limits<Float>::min_exponent10);
  const std::size_t fraction = 2 + style.point().size() + fraction_digits;
  return whole > fraction ? whole : fraction;
}

// The digits std::to_chars(first, last, value, std::chars_format::fixed)
// writes, the shortest that read back as `value`, in `style`:
// Shortest(1234567.5) is "1,234,567.5". Infinities and NaNs are "inf",
// "-inf", "nan" and "-nan". Buffers as for GroupedToChars.
template <class Float, detail::EnableIfFloat<Float> = 0>
inline std::to_chars_result ShortestToChars(
    char* first, char* last, Float value,
    const Style& style = kEnglish) noexcept {
#if defined(__SIZEOF_INT128__)
  if constexpr (!std::is_same<Float, long double>::value) {
    return detail::ShortestOfBinary(first, last, value, style);
  }
#endif
  return detail::ShortestThroughPlainText(first, last, value, style);
}

// The same text as a string.
template <class Float, detail::EnableIfFloat<Float> = 0>
inline std::string Shortest(Float value, const Style& style = kEnglish) {
  // Room for a 4-byte separator between every two digits.
  char buffer[detail::kMaxShortestPlainLength<Float> * 3];
  const auto result =
      ShortestToChars(buffer, buffer + sizeof buffer, value, style);
  return std::string(buffer, result.ptr);
}

}  // namespace grouping
