// GroupedToChars and FixedToChars into buffers of char8_t, char16_t,
// char32_t and wchar_t, written as those units: the char writers' templates
// of words (text_templates.hpp, decimal_text.hpp) made with the separator
// and point as they are in those units, and stored widened (unit_widening.hpp).
// UTF-8 units are the char writers' own bytes.
//
// The shapes written here are the common ones: integers of up to 64 bits in
// thousands, Indian groups (a separator of one unit) or none, and doubles of
// up to three decimals below 10^12 in those patterns. Any other text is left
// to the caller, which widens the char text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <system_error>
#include <type_traits>

#include "grouping/detail/compiler_helpers.hpp"
#include "grouping/detail/decimal_text.hpp"
#include "grouping/detail/text_templates.hpp"
#include "grouping/detail/unit_widening.hpp"
#include "grouping/fixed.hpp"
#include "grouping/integer.hpp"
#include "grouping/style.hpp"

namespace grouping {
namespace detail {

// What a unit writer did: wrote the text, which ends at `end`; refused a
// buffer too short for it (`fits` false); or left it to the caller
// (`handled` false).
template <class Char>
struct UnitText {
  bool handled;
  bool fits;
  Char* end;
};
template <class Char>
inline constexpr UnitText<Char> kLeftToCaller{false, false, nullptr};
template <class Char>
inline constexpr UnitText<Char> kTooShort{true, false, nullptr};

// The char writer's result as units of the same size.
template <class Char>
GROUPING_ALWAYS_INLINE UnitText<Char> SameUnits(
    Char* first, const char* begin, std::to_chars_result written) noexcept {
  if (written.ec != std::errc{}) return kTooShort<Char>;
  return {true, true, first + (written.ptr - begin)};
}

template <class Char, class Integer>
GROUPING_ALWAYS_INLINE UnitText<Char> GroupedUnits(
    Char* first, Char* last, Integer value, const Style& style) noexcept {
  if constexpr (sizeof(Char) == 1) {
    char* const begin = reinterpret_cast<char*>(first);
    return SameUnits(
        first, begin,
        GroupedToChars(begin, reinterpret_cast<char*>(last), value, style));
  } else {
    constexpr int kMaxDigits = MaxDigits<Integer>();
    if constexpr (kMaxDigits > 20 || !kLittleEndian) {
      return kLeftToCaller<Char>;
    } else {
      const GroupedLayout<Integer> layout(value, style);
      const UnitCharacters<Char> characters(style);
      const Pattern pattern = style.pattern();
      const std::size_t separator_units = characters.separator_units;
      if (pattern == Pattern::kOther ||
          (pattern == Pattern::kIndian && separator_units != 1)) {
        return kLeftToCaller<Char>;
      }
      const std::size_t units =
          (layout.negative ? 1u : 0u) +
          static_cast<std::size_t>(layout.digits) +
          static_cast<std::size_t>(layout.separators) * separator_units;
      if (static_cast<std::size_t>(last - first) < units) {
        return kTooShort<Char>;
      }
      Char* const end = first + units;
      // Overwritten by the first digit when there is no sign: no branch.
      if constexpr (IntegerTraits<Integer>::kSigned) *first = Char{'-'};
      Char* const begin = first + (layout.negative ? 1 : 0);
      const auto separator =
          static_cast<std::uint32_t>(characters.separator_bytes);
      if (pattern == Pattern::kNone || !NoneHeldBack(style, layout.digits)) {
        // No separator: the plain digits.
        StoreUnitsTail<kLongestThousandsText<kMaxDigits, 0>>(
            begin, end,
            MakeThousandsTemplate<kMaxDigits, 0>(layout.magnitude, 0).words,
            characters);
      } else if (pattern == Pattern::kIndian) {
        StoreUnitsTail<kLongestIndianText<kMaxDigits>>(
            begin, end,
            MakeIndianTemplate<kMaxDigits>(layout.magnitude, separator).words,
            characters);
      } else if (separator_units == 1) {
        StoreUnitsTail<kLongestThousandsText<kMaxDigits, 1>>(
            begin, end,
            MakeThousandsTemplate<kMaxDigits, 1>(layout.magnitude, separator)
                .words,
            characters);
      } else {
        // A surrogate pair.
        StoreUnitsTail<kLongestThousandsText<kMaxDigits, 2>>(
            begin, end,
            MakeThousandsTemplate<kMaxDigits, 2>(layout.magnitude, separator)
                .words,
            characters);
      }
      return {true, true, end};
    }
  }
}

#if defined(__SIZEOF_INT128__)
// The longest text of MakeWideTextWords in units: 12 digits with 5
// separators (Indian) of up to two units, a point of up to two and three
// decimals.
inline constexpr std::size_t kLongestWideUnits = 12 + 5 * 2 + 2 + 3;
static_assert(kLongestWideUnits <= WideTextWords::kBytes);

// The text of the short paths of FixedToChars (ScaleShortFixed or
// ScaleShortRounded, then the words of WriteWideText), as units.
template <class Char, class Float>
GROUPING_ALWAYS_INLINE UnitText<Char> FixedUnits(Char* first, Char* last,
                                                 Float value, int decimals,
                                                 const Style& style,
                                                 Rounding rounding) {
  if constexpr (sizeof(Char) == 1) {
    char* const begin = reinterpret_cast<char*>(first);
    return SameUnits(first, begin,
                     FixedToChars(begin, reinterpret_cast<char*>(last), value,
                                  decimals, style, rounding));
  } else if constexpr (std::is_same<Float, long double>::value ||
                       !kLittleEndian) {
    return kLeftToCaller<Char>;
  } else {
    ShortFixedParts parts;
    const bool scaled =
        rounding == Rounding::kExact
            ? ScaleShortFixed(static_cast<double>(value), decimals, parts)
            : ScaleShortRounded(value, decimals, rounding, parts);
    if (!scaled) return kLeftToCaller<Char>;
    const int separators = SeparatorCountWithoutBranches(style, parts.digits);
    if (!FitsWideText(parts.whole, parts.digits, separators, style)) {
      return kLeftToCaller<Char>;
    }
    const UnitCharacters<Char> characters(style);
    const std::size_t units =
        (parts.negative ? 1u : 0u) + static_cast<std::size_t>(parts.digits) +
        static_cast<std::size_t>(separators) * characters.separator_units +
        (decimals > 0
             ? characters.point_units + static_cast<std::size_t>(decimals)
             : 0u);
    if (static_cast<std::size_t>(last - first) < units) return kTooShort<Char>;
    Char* const end = first + units;
    // The sign first, so that without one the digits put over it.
    *first = Char{'-'};
    const WideTextWords text = MakeWideTextWords<true>(
        parts.whole, parts.thousandths, decimals, characters.separator_bytes,
        characters.separator_units, characters.point_bytes,
        characters.point_units, style.pattern());
    StoreUnitsTail<kLongestWideUnits>(first + (parts.negative ? 1 : 0), end,
                                      text.words, characters);
    return {true, true, end};
  }
}
#endif

}  // namespace detail
}  // namespace grouping
