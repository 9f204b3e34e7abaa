// What the fixed and the shortest paths share: a float's fields, and a
// decimal number's text put together from its digits in a style (the sign,
// the grouped integer digits, the point and the fraction) when the digits
// come as text.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "grouping/any_grouping.hpp"
#include "grouping/style.hpp"

namespace grouping {
namespace detail {

template <class T>
using EnableIfFloat =
    typename std::enable_if<std::is_same<T, float>::value ||
                                std::is_same<T, double>::value ||
                                std::is_same<T, long double>::value,
                            int>::type;

// The most digits in front of the point of any finite value: 309 for a
// double, whose largest value is below 10^309.
template <class Float>
constexpr int MaxIntegerDigits() noexcept {
  return std::numeric_limits<Float>::max_exponent10 + 1;
}

// Bytes of `digits` integer digits grouped in `style`.
constexpr std::size_t GroupedDigitsLength(int digits,
                                          const Style& style) noexcept {
  return static_cast<std::size_t>(digits) +
         static_cast<std::size_t>(style.SeparatorCount(digits)) *
             style.separator().size();
}

// A double or float split into its fields: the magnitude is
// significand * 2^exponent.
struct BinaryFloat {
  bool negative;
  bool finite;
  bool nan;
  std::uint64_t significand;
  int exponent;
};

template <class Float>
GROUPING_ALWAYS_INLINE BinaryFloat Decompose(Float value) noexcept {
  constexpr bool kDouble = std::is_same<Float, double>::value;
  static_assert(kDouble || std::is_same<Float, float>::value,
                "a double or a float");
  constexpr int kFractionBits = kDouble ? 52 : 23;
  constexpr int kExponentMask = kDouble ? 0x7ff : 0xff;
  constexpr int kBias = (kDouble ? 1023 : 127) + kFractionBits;
  using Bits =
      typename std::conditional<kDouble, std::uint64_t, std::uint32_t>::type;
  Bits bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>(bits >> kFractionBits) & kExponentMask;
  const std::uint64_t fraction = bits & ((Bits{1} << kFractionBits) - 1);
  BinaryFloat parts{};
  parts.negative = (bits >> (sizeof(Bits) * 8 - 1)) != 0;
  parts.finite = biased != kExponentMask;
  parts.nan = !parts.finite && fraction != 0;
  parts.significand =
      biased != 0 ? fraction | (std::uint64_t{1} << kFractionBits) : fraction;
  parts.exponent = (biased != 0 ? biased : 1) - kBias;
  return parts;
}

// Plain decimal digits before the style is applied.
struct DecimalPieces {
  bool negative = false;
  std::string_view integer;        // "0" for values below 1
  std::string_view fraction;       // may be empty
  std::size_t trailing_zeros = 0;  // more fraction digits, all 0
};

// Splits a plain "-123.45" into its pieces.
inline DecimalPieces SplitPlainText(std::string_view text) noexcept {
  DecimalPieces pieces;
  pieces.negative = !text.empty() && text.front() == '-';
  if (pieces.negative) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  pieces.integer = text.substr(0, point);
  if (point != std::string_view::npos) pieces.fraction = text.substr(point + 1);
  return pieces;
}

inline std::size_t TextLength(const DecimalPieces& pieces, int separators,
                              const Style& style) noexcept {
  const std::size_t fraction = pieces.fraction.size() + pieces.trailing_zeros;
  return (pieces.negative ? 1u : 0u) + pieces.integer.size() +
         static_cast<std::size_t>(separators) * style.separator().size() +
         (fraction > 0 ? style.point().size() + fraction : 0u);
}

inline char* Append(char* out, std::string_view text) noexcept {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Writes the pieces from `out` on, all `length` bytes of them.
inline void WriteText(char* out, const DecimalPieces& pieces, int separators,
                      const Style& style) noexcept {
  if (pieces.negative) *out++ = '-';
  std::string_view digits = pieces.integer;
  if (separators > 0 && style.pattern() == Pattern::kOther) {
    out += digits.size() +
           static_cast<std::size_t>(separators) * style.separator().size();
    WriteGroupedText(out, digits, separators, style);
    digits.remove_prefix(digits.size());
  } else if (separators > 0) {
    const std::size_t tail = style.pattern() == Pattern::kThousands ? 3 : 2;
    // Every group after the first has `tail` digits but the last, which has 3.
    const std::size_t rest =
        3 + tail * static_cast<std::size_t>(separators - 1);
    out = Append(out, digits.substr(0, digits.size() - rest));
    digits.remove_prefix(digits.size() - rest);
    for (int i = 1; i < separators; ++i) {
      out = Append(out, style.separator());
      out = Append(out, digits.substr(0, tail));
      digits.remove_prefix(tail);
    }
    out = Append(out, style.separator());
  }
  out = Append(out, digits);
  if (pieces.fraction.size() + pieces.trailing_zeros == 0) return;
  out = Append(out, style.point());
  out = Append(out, pieces.fraction);
  std::memset(out, '0', pieces.trailing_zeros);
}

inline std::to_chars_result TextToChars(char* first, char* last,
                                        const DecimalPieces& pieces,
                                        const Style& style) noexcept {
  const int separators =
      style.SeparatorCount(static_cast<int>(pieces.integer.size()));
  const std::size_t length = TextLength(pieces, separators, style);
  if (static_cast<std::size_t>(last - first) < length) {
    return {last, std::errc::value_too_large};
  }
  WriteText(first, pieces, separators, style);
  return {first + length, std::errc{}};
}

// "inf", "-inf", "nan" or "-nan", never grouped.
inline std::to_chars_result SpecialToChars(char* first, char* last,
                                           bool negative, bool nan) noexcept {
  const std::string_view word = nan ? "-nan" : "-inf";
  const std::string_view text = negative ? word : word.substr(1);
  if (static_cast<std::size_t>(last - first) < text.size()) {
    return {last, std::errc::value_too_large};
  }
  return {Append(first, text), std::errc{}};
}

}  // namespace detail
}  // namespace grouping
