// Grouped numbers in fmt (9 or later): fmt::format("{:>12.2}",
// grouping::Styled(-1234.5, grouping::kGerman)) is "   -1.234,50".
//
// The format options are [[fill]align][width][.precision]. A precision on a
// floating-point value means Fixed with that many decimals; without one the
// value is written as Shortest. A precision on an integer, or anything else
// in the options, is a fmt::format_error, and a compile error where fmt checks
// format strings at compile time. The width counts what a terminal shows, the
// way fmt counts its own text: a 3-byte U+202F separator is one column.
//
// Formatting into a fmt::memory_buffer or through an output iterator
// allocates nothing but what fmt allocates, unless the text is longer than a
// kilobyte (a precision near a thousand, a long double past 1e700): such a
// text is made as a string first.
#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <string>
#include <system_error>
#include <type_traits>

#include "grouping/fixed.hpp"
#include "grouping/integer.hpp"
#include "grouping/shortest.hpp"
#include "grouping/style.hpp"

#if FMT_VERSION < 90000
#error "grouping/fmt.hpp needs fmt 9 or later"
#endif

namespace grouping {
namespace detail {

template <class T>
inline constexpr bool kStyleable =
    IntegerTraits<T>::kGroupable || std::is_same<T, float>::value ||
    std::is_same<T, double>::value || std::is_same<T, long double>::value;

// Room for the shortest text of every double in every style; longer texts
// are made as strings.
inline constexpr std::size_t kFormatterBufferSize = 1024;

constexpr bool IsAlign(char c) noexcept {
  return c == '<' || c == '>' || c == '^';
}

// The byte length of the UTF-8 character that starts with `lead`; 1 for any
// other byte.
constexpr std::size_t CharacterSize(char lead) noexcept {
  const auto byte = static_cast<unsigned char>(lead);
  return byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 1;
}

[[noreturn]] inline void FormatError(const char* message) {
  FMT_THROW(fmt::format_error(message));
}

}  // namespace detail

// A number together with the style fmt writes it in; made by Styled.
template <class T>
struct StyledValue {
  static_assert(detail::kStyleable<T>,
                "grouping::StyledValue: an integer or a floating-point type");
  T value;
  Style style;
};

// `value` for fmt, written in `style`: fmt::format("{}", Styled(1234567)) is
// "1,234,567". Takes the types that Grouped, Fixed and Shortest take.
template <class T,
          typename std::enable_if<detail::kStyleable<T>, int>::type = 0>
constexpr StyledValue<T> Styled(T value,
                                const Style& style = kEnglish) noexcept {
  return {value, style};
}

}  // namespace grouping

template <class T>
struct fmt::formatter<grouping::StyledValue<T>, char> {
  // Stops at the '}' that ends the options, or at the end of the range.
  template <class ParseContext>
  constexpr auto parse(ParseContext& ctx) -> decltype(ctx.begin()) {
    auto it = ctx.begin();
    const auto end = ctx.end();
    // fill and alignment, then the width, for fmt's own text formatter: it
    // pads and counts columns the way fmt does. Text goes left by default,
    // numbers right.
    char padding[4 + 1 + 10] = {};
    std::size_t size = 0;
    if (it != end && *it != '}') {
      const std::size_t fill = grouping::detail::CharacterSize(*it);
      std::size_t align = 0;
      if (static_cast<std::size_t>(end - it) > fill &&
          grouping::detail::IsAlign(it[fill]) && *it != '{') {
        align = fill + 1;
      } else if (grouping::detail::IsAlign(*it)) {
        align = 1;
      }
      for (; size < align; ++size) padding[size] = *it++;
    }
    if (size == 0) padding[size++] = '>';
    if (it != end && *it == '0') {
      grouping::detail::FormatError(
          "grouping: zero padding is not supported; use a fill such as "
          "{:0>8}");
    }
    const auto width = it;
    it = ParseNumber(width, end, nullptr);
    for (auto digit = width; digit != it; ++digit) padding[size++] = *digit;
    fmt::format_parse_context padding_context(fmt::string_view(padding, size));
    text_formatter_.parse(padding_context);
    if (it != end && *it == '.') {
      if constexpr (grouping::detail::IntegerTraits<T>::kGroupable) {
        grouping::detail::FormatError(
            "grouping: an integer takes no precision");
      }
      const auto digits = it + 1;
      it = ParseNumber(digits, end, &precision_);
      if (it == digits) {
        grouping::detail::FormatError("grouping: the precision has no digits");
      }
    }
    if (it != end && *it != '}') {
      grouping::detail::FormatError(
          "grouping: the format options are [[fill]align][width][.precision]");
    }
    return it;
  }

  template <class FormatContext>
  auto format(const grouping::StyledValue<T>& styled, FormatContext& ctx) const
      -> decltype(ctx.out()) {
    if constexpr (grouping::detail::IntegerTraits<T>::kGroupable) {
      char buffer[grouping::detail::MaxGroupedLengthOfAnyStyle<T>()];
      const auto result = grouping::GroupedToChars(
          buffer, buffer + sizeof buffer, styled.value, styled.style);
      return Write(buffer, result.ptr, ctx);
    } else {
      char buffer[grouping::detail::kFormatterBufferSize];
      const auto result =
          precision_ >= 0
              ? grouping::FixedToChars(buffer, buffer + sizeof buffer,
                                       styled.value, precision_, styled.style)
              : grouping::ShortestToChars(buffer, buffer + sizeof buffer,
                                          styled.value, styled.style);
      if (result.ec == std::errc{}) return Write(buffer, result.ptr, ctx);
      const std::string text =
          precision_ >= 0
              ? grouping::Fixed(styled.value, precision_, styled.style)
              : grouping::Shortest(styled.value, styled.style);
      return Write(text.data(), text.data() + text.size(), ctx);
    }
  }

 private:
  // Reads decimal digits into `*number` when it is not null; returns where
  // they end.
  template <class Iterator>
  static constexpr Iterator ParseNumber(Iterator it, Iterator end,
                                        int* number) {
    int value = 0;
    for (; it != end && *it >= '0' && *it <= '9'; ++it) {
      const int digit = *it - '0';
      if (value > (0x7fffffff - digit) / 10) {
        grouping::detail::FormatError("grouping: number is too big");
      }
      value = value * 10 + digit;
    }
    if (number != nullptr) *number = value;
    return it;
  }

  template <class FormatContext>
  auto Write(const char* first, const char* last, FormatContext& ctx) const
      -> decltype(ctx.out()) {
    return text_formatter_.format(
        fmt::string_view(first, static_cast<std::size_t>(last - first)), ctx);
  }

  fmt::formatter<fmt::string_view, char> text_formatter_;
  int precision_ = -1;
};
