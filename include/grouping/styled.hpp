// A number with the style to write it in, for the formatters of fmt
// (grouping/fmt.hpp) and std::format (grouping/format.hpp):
// Styled(1234567, kGerman) is written "1.234.567".
#pragma once

#include <type_traits>

#include "grouping/fixed.hpp"
#include "grouping/integer.hpp"
#include "grouping/style.hpp"

namespace grouping {
namespace detail {

template <class T>
inline constexpr bool kStyleable =
    IntegerTraits<T>::kGroupable || std::is_same<T, float>::value ||
    std::is_same<T, double>::value || std::is_same<T, long double>::value;

}  // namespace detail

// A number together with the style it is written in; made by Styled.
template <class T>
struct StyledValue {
  static_assert(detail::kStyleable<T>,
                "grouping::StyledValue: an integer or a floating-point type");
  T value;
  Style style;
  // How a floating-point value is rounded to a precision.
  Rounding rounding = Rounding::kExact;
};

// `value` for a formatter, written in `style`: fmt::format("{}",
// Styled(1234567)) and std::format("{}", Styled(1234567)) are "1,234,567".
// Takes the types that Grouped, Fixed and Shortest take.
template <class T,
          typename std::enable_if<detail::kStyleable<T>, int>::type = 0>
constexpr StyledValue<T> Styled(T value,
                                const Style& style = kEnglish) noexcept {
  return {value, style};
}

// A floating-point value rounded to a precision with `rounding`:
// fmt::format("{:.2f}", Styled(2.675, kEnglish, Rounding::kHalfExpand)) is
// "2.68".
template <class Float, detail::EnableIfFloat<Float> = 0>
constexpr StyledValue<Float> Styled(Float value, const Style& style,
                                    Rounding rounding) noexcept {
  return {value, style, rounding};
}

}  // namespace grouping
