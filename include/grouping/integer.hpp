// Integers of every width, grouped: Grouped, GroupedToChars and
// MaxGroupedLength. Header-inline, so that a call costs what the digits cost.
//
// Here: what a value's text is made of, and which writer makes it. The
// writers themselves, their tables and helpers are in grouping/detail/.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

#include "grouping/detail/compiler_helpers.hpp"
#include "grouping/detail/digit_tables.hpp"
#include "grouping/detail/group_stores.hpp"
#include "grouping/detail/grouped_digits.hpp"
#include "grouping/detail/integer_traits.hpp"
#include "grouping/detail/short_grouped_string.hpp"
#include "grouping/detail/style_digits.hpp"
#include "grouping/detail/text_templates.hpp"
#include "grouping/style.hpp"

namespace grouping {
namespace detail {

// Whether `digits` digits in `style` have a separator between every two
// groups, none held back by min_grouping_digits: then in Pattern::kThousands
// or Pattern::kIndian the text is the end of a template that does not depend
// on the count of digits.
GROUPING_ALWAYS_INLINE bool NoneHeldBack(const Style& style,
                                         int digits) noexcept {
  return digits <= 3 || digits - 3 >= style.min_grouping_digits();
}

// The writer for a style: the template where one serves, else the groups
// stored one by one, else the general path.
template <int kMaxDigits, std::size_t kSeparatorSize, class Unsigned>
GROUPING_ALWAYS_INLINE void WriteGroupedDigitsWithoutBranches(
    char* begin, char* end, Unsigned value, int digits, int separators,
    Pattern pattern, const char* separator) noexcept {
  if (pattern == Pattern::kIndian) {
    WriteGroupedDigitsWithoutBranches<kSeparatorSize, 2, kMaxDigits>(
        begin, end, value, digits, separators, separator);
  } else {
    WriteGroupedDigitsWithoutBranches<kSeparatorSize, 3, kMaxDigits>(
        begin, end, value, digits, separators, separator);
  }
}

template <int kMaxDigits, class Unsigned>
GROUPING_ALWAYS_INLINE void WriteGroupedDigitsWithoutBranches(
    char* begin, char* end, Unsigned value, int digits, int separators,
    const Style& style) noexcept {
  if (style.pattern() == Pattern::kOther) {
    // Any other grouping takes the general path.
    WriteGroupedDigits(end, value, digits, separators, style);
    return;
  }
  const char* separator = style.separator().data();
  if constexpr (kMaxDigits <= 20) {
    if (style.pattern() == Pattern::kNone) {
      return WriteThousandsText<kMaxDigits, 0>(begin, end, value, separator);
    }
    if (style.pattern() == Pattern::kIndian &&
        style.separator().size() == 1 && NoneHeldBack(style, digits)) {
      return WriteIndianText<kMaxDigits>(begin, end, value, separator);
    }
    if (style.pattern() == Pattern::kThousands &&
        NoneHeldBack(style, digits)) {
      switch (style.separator().size()) {
        case 1:
          return WriteThousandsText<kMaxDigits, 1>(begin, end, value,
                                                   separator);
        case 2:
          return WriteThousandsText<kMaxDigits, 2>(begin, end, value,
                                                   separator);
        case 3:
          return WriteThousandsText<kMaxDigits, 3>(begin, end, value,
                                                   separator);
        default:
          return WriteThousandsText<kMaxDigits, 4>(begin, end, value,
                                                   separator);
      }
    }
  }
  switch (style.separator().size()) {
    case 1:
      return WriteGroupedDigitsWithoutBranches<kMaxDigits, 1>(
          begin, end, value, digits, separators, style.pattern(), separator);
    case 2:
      return WriteGroupedDigitsWithoutBranches<kMaxDigits, 2>(
          begin, end, value, digits, separators, style.pattern(), separator);
    case 3:
      return WriteGroupedDigitsWithoutBranches<kMaxDigits, 3>(
          begin, end, value, digits, separators, style.pattern(), separator);
    default:
      return WriteGroupedDigitsWithoutBranches<kMaxDigits, 4>(
          begin, end, value, digits, separators, style.pattern(), separator);
  }
}

}  // namespace detail

// The longest text that GroupedToChars can write for any `Integer` in
// `style`: 26 for std::int64_t in kEnglish.
template <class Integer, detail::EnableIfInteger<Integer> = 0>
constexpr std::size_t MaxGroupedLength(const Style& style = kEnglish) noexcept {
  const int digits = detail::MaxDigits<Integer>();
  return (detail::IntegerTraits<Integer>::kSigned ? style.minus().size() : 0u) +
         static_cast<std::size_t>(digits) * style.digits().size() +
         static_cast<std::size_t>(style.SeparatorCount(digits)) *
             style.separator().size();
}

namespace detail {

// Style::SeparatorCount for one digit or more in the thousands and Indian
// patterns, as arithmetic: which way a branch on whether there are separators
// at all goes is a coin toss on values of every size.
GROUPING_ALWAYS_INLINE int SeparatorCountWithoutBranches(const Style& style,
                                                         int digits) noexcept {
  if (style.pattern() != Pattern::kThousands &&
      style.pattern() != Pattern::kIndian) {
    return style.SeparatorCount(digits);
  }
  if (style.min_grouping_digits() == 1) {
    // Below four digits both counts are 0 already.
    return style.pattern() == Pattern::kThousands ? (digits - 1) / 3
                                                  : (digits - 2) / 2;
  }
  const int groups =
      style.pattern() == Pattern::kIndian
          ? digits / 2 - 1
          : static_cast<int>(static_cast<unsigned>(digits - 1) / 3);
  // A count held back by the minimum is replaced by 0.
  return Choose(digits - 3 >= style.min_grouping_digits(), groups, 0);
}

// What a grouped integer's text is made of, measured before it is written.
template <class Integer>
struct GroupedLayout {
  using Working = WorkingUnsigned<typename IntegerTraits<Integer>::Unsigned>;

  GROUPING_ALWAYS_INLINE GroupedLayout(Integer value,
                                       const Style& style) noexcept
      : negative(IsNegative(value)),
        magnitude(static_cast<Working>(Magnitude(value))),
        digits(DigitCount(magnitude)),
        separators(SeparatorCountWithoutBranches(style, digits)),
        length((negative ? 1u : 0u) + TextLength(style, digits, separators)) {}

  // Without the sign.
  GROUPING_ALWAYS_INLINE static std::size_t TextLength(
      const Style& style, int digits, int separators) noexcept {
    if ((style.pattern() == Pattern::kThousands ||
         style.pattern() == Pattern::kIndian) &&
        style.min_grouping_digits() == 1) {
      return kGroupedLengths
          .lengths[static_cast<int>(style.pattern())]
                  [style.separator().size() - 1][digits];
    }
    return static_cast<std::size_t>(digits) +
           static_cast<std::size_t>(separators) * style.separator().size();
  }

  // Writes the whole text so that it ends at `end`; returns where it begins.
  char* Write(char* end, const Style& style) const noexcept {
    char* begin = WriteGroupedDigits(end, magnitude, digits, separators, style);
    if (negative) *--begin = '-';
    return begin;
  }

  // Writes the whole text into [first, end), and nothing else.
  GROUPING_ALWAYS_INLINE void WriteInto(char* first, char* end,
                                        const Style& style) const noexcept {
    if constexpr (sizeof(Working) <= 8 && kLittleEndian) {
      // Overwritten by the first digit when there is no sign: no branch.
      if constexpr (IntegerTraits<Integer>::kSigned) *first = '-';
      WriteGroupedDigitsWithoutBranches<MaxDigits<Integer>()>(
          first + (negative ? 1 : 0), end, magnitude, digits, separators,
          style);
    } else {
      static_cast<void>(first);
      Write(end, style);
    }
  }

  // The same, with kFourGroupsRoom bytes of the caller's own before the text.
  char* WriteWithRoom(char* end, const Style& style) const noexcept {
    char* begin =
        WriteGroupedDigitsWithRoom(end, magnitude, digits, separators, style);
    // Without a branch on the sign, which is a coin toss.
    *--begin = '-';
    return begin + (negative ? 0 : 1);
  }

  bool negative;
  Working magnitude;
  int digits;
  int separators;
  std::size_t length;
};

// Whether `style` puts a one-byte separator between every three digits,
// from four digits on: then a text below 10^12 is four groups of three at
// the most, and at most kInlineString bytes long without a sign.
GROUPING_ALWAYS_INLINE constexpr bool InThreesWithOneByte(
    const Style& style) noexcept {
  return style.separator().size() == 1 &&
         style.pattern() == Pattern::kThousands &&
         style.min_grouping_digits() == 1;
}

// Grouped for any text: written into a buffer of its own, then copied.
template <class Integer>
GROUPING_NOINLINE std::string GroupedString(
    const GroupedLayout<Integer>& layout, const Style& style) {
  char buffer[kFourGroupsRoom + MaxGroupedLengthOfAnyStyle<Integer>()];
  char* const end = buffer + sizeof buffer;
  return std::string(layout.WriteWithRoom(end, style), end);
}

// Grouped for a text of at most kInlineString bytes, four groups of three at
// the most with a one-byte separator. A copy of a text of variable length,
// here or in the caller, branches on its length where the branch predictor
// cannot foresee it, and the branch waits for the length, which waits for
// the digit count. Instead the length class is chosen by comparing the
// magnitude with constants, resolved as soon as the value is loaded; the
// stores are of constant size, and a copy that follows branches as these
// branches did, so it is foreseen. A sign takes a digit's place: with one,
// each class starts at a magnitude ten times smaller.
template <class Integer>
GROUPING_ALWAYS_INLINE std::string GroupedShortString(
    const GroupedLayout<Integer>& layout, const Style& style) {
  constexpr bool kSigned = IntegerTraits<Integer>::kSigned;
  using Working = typename GroupedLayout<Integer>::Working;
  const Working magnitude = layout.magnitude;
  const bool negative = kSigned && layout.negative;
  // A separator in front of every three digits after the first.
  const auto length = static_cast<std::size_t>(
      (negative ? 1 : 0) + layout.digits + (layout.digits - 1) / 3);
  const std::uint64_t separator_bytes =
      static_cast<unsigned char>(style.separator()[0]) *
      std::uint64_t{0x100000001};
  if (magnitude >= ClassStart<kSigned, Working>(1000, negative)) {
    if (magnitude >= ClassStart<kSigned, Working>(1000000, negative)) {
      return ShortGroupedString<LengthClass::kUpToFifteen, kSigned>(
          magnitude, negative, length, separator_bytes);
    }
    return ShortGroupedString<LengthClass::kUpToSeven, kSigned>(
        magnitude, negative, length, separator_bytes);
  }
  if (magnitude >= ClassStart<kSigned, Working>(10, negative)) {
    return ShortGroupedString<LengthClass::kUpToThree, kSigned>(
        magnitude, negative, length, separator_bytes);
  }
  return ShortGroupedString<LengthClass::kOne, kSigned>(
      magnitude, negative, length, separator_bytes);
}

}  // namespace detail

namespace detail {

// Out of line, in the style's digits and minus: the text in ASCII's,
// converted.
template <class Integer>
std::to_chars_result GroupedToCharsInStyleDigits(char* first, char* last,
                                                 Integer value,
                                                 const Style& style) noexcept;
template <class Integer>
std::string GroupedInStyleDigits(Integer value, const Style& style);

}  // namespace detail

// `value` in decimal, a '-' in front when negative, its digits grouped in
// `style`. Like std::to_chars: {one past the end, errc{}} on success, no NUL;
// {last, errc::value_too_large} when [first, last) is too small, and nothing
// at or past `last` is ever written.
template <class Integer, detail::EnableIfInteger<Integer> = 0>
GROUPING_ALWAYS_INLINE std::to_chars_result GroupedToChars(
    char* first, char* last, Integer value,
    const Style& style = kEnglish) noexcept {
  if (!style.ascii_digits_and_minus()) {
    return detail::GroupedToCharsInStyleDigits(first, last, value, style);
  }
  const detail::GroupedLayout<Integer> layout(value, style);
  if (static_cast<std::size_t>(last - first) < layout.length) {
    return {last, std::errc::value_too_large};
  }
  char* const end = first + layout.length;
  layout.WriteInto(first, end, style);
  return {end, std::errc{}};
}

// The same text as a string. Inlined, so that a constant style's checks
// fold away; any text but a short one in three-digit groups is made out of
// line.
template <class Integer, detail::EnableIfInteger<Integer> = 0>
GROUPING_ALWAYS_INLINE std::string Grouped(Integer value,
                                           const Style& style = kEnglish) {
  if (!style.ascii_digits_and_minus()) {
    return detail::GroupedInStyleDigits(value, style);
  }
  const detail::GroupedLayout<Integer> layout(value, style);
  if constexpr (sizeof(layout.magnitude) <= 8 && detail::kLittleEndian) {
    if (detail::InThreesWithOneByte(style) &&
        layout.magnitude < detail::kFourGroupsLimit &&
        (!detail::IntegerTraits<Integer>::kSigned ||
         layout.length <= detail::kInlineString)) {
      return detail::GroupedShortString(layout, style);
    }
  }
  return detail::GroupedString(layout, style);
}

namespace detail {

template <class Integer>
GROUPING_NOINLINE std::to_chars_result GroupedToCharsInStyleDigits(
    char* first, char* last, Integer value, const Style& style) noexcept {
  if constexpr (sizeof(Integer) <= 8) {
    if (WritesTwoByteThousands(style)) {
      const std::uint64_t magnitude = Magnitude(value);
      return TwoByteGroupedToChars(first, last, magnitude,
                                   DigitCount(magnitude), IsNegative(value),
                                   0, 0, style);
    }
  }
  if (WritesPlainInStyleDigits(style)) {
    char padded[kPlainPadding + MaxGroupedLength<Integer>(kPlain) + 3];
    std::memset(padded, '0', kPlainPadding);
    char* const plain = padded + kPlainPadding;
    char* const end =
        GroupedToChars(plain, plain + MaxGroupedLength<Integer>(kPlain), value,
                       kPlain)
            .ptr;
    std::memcpy(end, "000", 3);
    return PlainInStyleDigits(first, last, plain,
                              static_cast<std::size_t>(end - plain), 0, style);
  }
  return WithStyleDigits(
      first, last, GroupedToChars(first, last, value, WithAsciiDigits(style)),
      style);
}

template <class Integer>
GROUPING_NOINLINE std::string GroupedInStyleDigits(Integer value,
                                                   const Style& style) {
  if (WritesPlainInStyleDigits(style)) {
    char text[kMaxPlainInStyleDigitsSize];
    const std::to_chars_result result =
        GroupedToCharsInStyleDigits(text, text + sizeof text, value, style);
    return std::string(text, result.ptr);
  }
  return WithStyleDigits(Grouped(value, WithAsciiDigits(style)), style);
}

}  // namespace detail

}  // namespace grouping
