// The shortest text that reads back as the same value: Shortest and
// ShortestToChars, in fixed notation, grouped.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <limits>
#include <string>
#include <system_error>

#include "grouping/decimal_text.hpp"
#include "grouping/style.hpp"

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

}  // namespace detail

// The digits std::to_chars(first, last, value, std::chars_format::fixed)
// writes, the shortest that read back as `value`, in `style`:
// Shortest(1234567.5) is "1,234,567.5". Infinities and NaNs are "inf",
// "-inf", "nan" and "-nan". Buffers as for GroupedToChars.
template <class Float, detail::EnableIfFloat<Float> = 0>
inline std::to_chars_result ShortestToChars(
    char* first, char* last, Float value,
    const Style& style = kEnglish) noexcept {
  char plain[detail::kMaxShortestPlainLength<Float>];
  const auto converted = std::to_chars(plain, plain + sizeof plain, value,
                                       std::chars_format::fixed);
  const std::string_view text(plain,
                              static_cast<std::size_t>(converted.ptr - plain));
  const char last_char = text.back();
  if (last_char == 'f' || last_char == 'n') {  // inf, nan
    return detail::SpecialToChars(first, last, text.front() == '-',
                                  last_char == 'n');
  }
  return detail::TextToChars(first, last, detail::SplitPlainText(text), style);
}

// The same text as a string.
template <class Float, detail::EnableIfFloat<Float> = 0>
inline std::string Shortest(Float value, const Style& style = kEnglish) {
  constexpr std::size_t kLongest =
      detail::kMaxShortestPlainLength<Float> * 5;  // 4-byte separators
  char buffer[kLongest];
  const auto result =
      ShortestToChars(buffer, buffer + sizeof buffer, value, style);
  return std::string(buffer, result.ptr);
}

}  // namespace grouping
