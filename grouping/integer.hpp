// Integers of every width, grouped: Grouped, GroupedToChars and
// MaxGroupedLength. Header-inline, so that a call costs what the digits cost.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

#include "grouping/any_grouping.hpp"
#include "grouping/style.hpp"

namespace grouping {
namespace detail {

// Every signed and unsigned standard integer type, and the 128-bit ones where
// the compiler has them; never bool or a character type, whose values are not
// numbers to their callers. The standard traits do not know the 128-bit types
// in strict ISO modes, so these are spelled out.
template <class T>
struct IntegerTraits {
  static constexpr bool kGroupable = false;
};
template <class T, class U>
struct GroupableInteger {
  static constexpr bool kGroupable = true;
  static constexpr bool kSigned = !std::is_same<T, U>::value;
  using Unsigned = U;
};
// clang-format off
template <> struct IntegerTraits<signed char> : GroupableInteger<signed char, unsigned char> {};
template <> struct IntegerTraits<unsigned char> : GroupableInteger<unsigned char, unsigned char> {};
template <> struct IntegerTraits<short> : GroupableInteger<short, unsigned short> {};
template <> struct IntegerTraits<unsigned short> : GroupableInteger<unsigned short, unsigned short> {};
template <> struct IntegerTraits<int> : GroupableInteger<int, unsigned> {};
template <> struct IntegerTraits<unsigned> : GroupableInteger<unsigned, unsigned> {};
template <> struct IntegerTraits<long> : GroupableInteger<long, unsigned long> {};
template <> struct IntegerTraits<unsigned long> : GroupableInteger<unsigned long, unsigned long> {};
template <> struct IntegerTraits<long long> : GroupableInteger<long long, unsigned long long> {};
template <> struct IntegerTraits<unsigned long long> : GroupableInteger<unsigned long long, unsigned long long> {};
#if defined(__SIZEOF_INT128__)
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 Uint128;
template <> struct IntegerTraits<Int128> : GroupableInteger<Int128, Uint128> {};
template <> struct IntegerTraits<Uint128> : GroupableInteger<Uint128, Uint128> {};
#endif
// clang-format on

template <class T>
using EnableIfInteger =
    typename std::enable_if<IntegerTraits<T>::kGroupable, int>::type;

// "000" to "999", each behind one spare byte, so that the last one, two or
// three digits of an entry end at the same place.
struct DigitTable {
  char entries[1000][4];
  constexpr DigitTable() : entries() {
    for (int i = 0; i < 1000; ++i) {
      entries[i][0] = '0';
      entries[i][1] = static_cast<char>('0' + i / 100);
      entries[i][2] = static_cast<char>('0' + i / 10 % 10);
      entries[i][3] = static_cast<char>('0' + i % 10);
    }
  }
};
inline constexpr DigitTable kDigits{};

inline constexpr std::uint64_t kPowersOf10[20] = {1u,
                                                  10u,
                                                  100u,
                                                  1000u,
                                                  10000u,
                                                  100000u,
                                                  1000000u,
                                                  10000000u,
                                                  100000000u,
                                                  1000000000u,
                                                  10000000000u,
                                                  100000000000u,
                                                  1000000000000u,
                                                  10000000000000u,
                                                  100000000000000u,
                                                  1000000000000000u,
                                                  10000000000000000u,
                                                  100000000000000000u,
                                                  1000000000000000000u,
                                                  10000000000000000000u};

// value / 10^decimals (up to 19), with a constant divisor for each count so
// that no hardware division is needed.
inline std::uint64_t DropDecimals(std::uint64_t value, int decimals) noexcept {
  // clang-format off
  switch (decimals) {
#define GROUPING_DROP(n) case n: return value / kPowersOf10[n];
    GROUPING_DROP(1)  GROUPING_DROP(2)  GROUPING_DROP(3)  GROUPING_DROP(4)
    GROUPING_DROP(5)  GROUPING_DROP(6)  GROUPING_DROP(7)  GROUPING_DROP(8)
    GROUPING_DROP(9)  GROUPING_DROP(10) GROUPING_DROP(11) GROUPING_DROP(12)
    GROUPING_DROP(13) GROUPING_DROP(14) GROUPING_DROP(15) GROUPING_DROP(16)
    GROUPING_DROP(17) GROUPING_DROP(18) GROUPING_DROP(19)
#undef GROUPING_DROP
    default: return value;
  }
  // clang-format on
}

inline int BitWidth(std::uint64_t value) noexcept {
  return value == 0 ? 0 : 64 - __builtin_clzll(value);
}

GROUPING_ALWAYS_INLINE int DigitCount(std::uint64_t value) noexcept {
  value |= 1;  // 0 has one digit, like 1
  // log10(2) ~ 1233 / 4096 gives the count or one less.
  const int guess = (BitWidth(value) * 1233) >> 12;
  return guess + (value >= kPowersOf10[guess] ? 1 : 0);
}

GROUPING_ALWAYS_INLINE int DigitCount(std::uint32_t value) noexcept {
  return DigitCount(std::uint64_t{value});
}

#if defined(__SIZEOF_INT128__)
GROUPING_ALWAYS_INLINE int DigitCount(Uint128 value) noexcept {
  if ((value >> 64) == 0) return DigitCount(static_cast<std::uint64_t>(value));
  int digits = 20;
  Uint128 power = static_cast<Uint128>(kPowersOf10[19]) * 10;
  while (digits < 39 && value >= power) {
    power *= 10;
    ++digits;
  }
  return digits;
}
#endif

// Writes exactly `digits` digits of `value`, which has no more, ending at
// `end`; returns where they begin.
template <class Unsigned>
inline char* WritePlainDigits(char* end, Unsigned value, int digits) noexcept {
  for (; digits > 3; digits -= 3) {
    const Unsigned rest = value / 1000;
    end -= 3;
    std::memcpy(end,
                kDigits.entries[static_cast<unsigned>(value - rest * 1000)] + 1,
                3);
    value = rest;
  }
  end -= digits;
  std::memcpy(end, kDigits.entries[static_cast<unsigned>(value)] + 4 - digits,
              static_cast<std::size_t>(digits));
  return end;
}

// Writes the `digits` digits of `value` with `separators` separators of
// kSeparatorSize bytes, in groups of three or, after the first, kGroup
// digits, ending at `end`; returns where they begin. Every byte is written
// once, from the right. The sizes are constants, so that no division is a
// hardware division.
template <std::size_t kSeparatorSize, int kGroup, class Unsigned>
inline char* WriteGroupedDigits(char* end, Unsigned value, int digits,
                                int separators,
                                const char* separator) noexcept {
  if (separators == 0) return WritePlainDigits(end, value, digits);
  constexpr Unsigned kBase = kGroup == 3 ? 1000 : 100;
  {
    const Unsigned rest = value / 1000;
    end -= 3;
    std::memcpy(end,
                kDigits.entries[static_cast<unsigned>(value - rest * 1000)] + 1,
                3);
    end -= kSeparatorSize;
    std::memcpy(end, separator, kSeparatorSize);
    value = rest;
  }
  for (int i = 1; i < separators; ++i) {
    const Unsigned rest = value / kBase;
    end -= kGroup;
    std::memcpy(end,
                kDigits.entries[static_cast<unsigned>(value - rest * kBase)] +
                    4 - kGroup,
                kGroup);
    end -= kSeparatorSize;
    std::memcpy(end, separator, kSeparatorSize);
    value = rest;
  }
  return WritePlainDigits(end, value, digits - 3 - kGroup * (separators - 1));
}

template <std::size_t kSeparatorSize, class Unsigned>
inline char* WriteGroupedDigits(char* end, Unsigned value, int digits,
                                int separators, Pattern pattern,
                                const char* separator) noexcept {
  return pattern == Pattern::kIndian
             ? WriteGroupedDigits<kSeparatorSize, 2>(end, value, digits,
                                                     separators, separator)
             : WriteGroupedDigits<kSeparatorSize, 3>(end, value, digits,
                                                     separators, separator);
}

// Any other grouping: the plain digits first, then copied group by group.
// Kept out of line, so that the fast paths stay as small as they were.
template <class Unsigned>
GROUPING_NOINLINE char* WriteOtherGroupedDigits(char* end, Unsigned value,
                                                int digits, int separators,
                                                const Style& style) noexcept {
  char plain[40];
  const char* begin = WritePlainDigits(plain + sizeof plain, value, digits);
  return WriteGroupedText(
      end, std::string_view(begin, static_cast<std::size_t>(digits)),
      separators, style);
}

template <class Unsigned>
inline char* WriteGroupedDigits(char* end, Unsigned value, int digits,
                                int separators, const Style& style) noexcept {
  if (separators != 0 && style.pattern() == Pattern::kOther) {
    return WriteOtherGroupedDigits(end, value, digits, separators, style);
  }
  const char* separator = style.separator().data();
  switch (style.separator().size()) {
    case 1:
      return WriteGroupedDigits<1>(end, value, digits, separators,
                                   style.pattern(), separator);
    case 2:
      return WriteGroupedDigits<2>(end, value, digits, separators,
                                   style.pattern(), separator);
    case 3:
      return WriteGroupedDigits<3>(end, value, digits, separators,
                                   style.pattern(), separator);
    default:
      return WriteGroupedDigits<4>(end, value, digits, separators,
                                   style.pattern(), separator);
  }
}

// Below 10^12 a value is at most four groups of three: 15 bytes.
inline constexpr std::uint64_t kFourGroupsLimit = 1000000000000u;
inline constexpr std::size_t kFourGroupsRoom = 16;

// "?000" to "?999" as little-endian words, the separator's byte 0.
struct GroupWords {
  std::uint32_t words[1000];
  constexpr GroupWords() : words() {
    for (std::uint32_t i = 0; i < 1000; ++i) {
      words[i] = ('0' + i / 100) << 8 | ('0' + i / 10 % 10) << 16 |
                 ('0' + i % 10) << 24;
    }
  }
};
inline constexpr GroupWords kGroupWords{};

// kThousands and kNone are the even patterns: one bit tells them.
static_assert(static_cast<int>(Pattern::kThousands) == 0 &&
                  static_cast<int>(Pattern::kIndian) == 1 &&
                  static_cast<int>(Pattern::kNone) == 2 &&
                  static_cast<int>(Pattern::kOther) == 3,
              "");

// Whether a value is four groups of three at the most, with a one-byte
// separator between every two: the common case, written without a loop.
template <class Unsigned>
GROUPING_ALWAYS_INLINE bool FitsFourGroups(Unsigned value, int digits,
                                           int separators,
                                           const Style& style) noexcept {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // One test for the style, not two branches: a one-byte separator, and
  // kThousands or kNone, the even patterns.
  const std::size_t other_style =
      (style.separator().size() ^ 1u) |
      (static_cast<std::size_t>(style.pattern()) & 1u);
  return sizeof(Unsigned) <= 8 && other_style == 0 &&
         value < kFourGroupsLimit && separators == (digits - 1) / 3;
#else
  static_cast<void>(value);
  static_cast<void>(digits);
  static_cast<void>(separators);
  static_cast<void>(style);
  return false;
#endif
}

// As WriteGroupedDigits, for a writer whose own buffer has kFourGroupsRoom
// bytes before `end`: below 10^12, with a one-byte separator every three
// digits, all four groups are stored whole, leading zeros and all, in two
// 8-byte stores, and the text starts where its digits do. No digit count
// becomes a branch.
template <class Unsigned>
GROUPING_ALWAYS_INLINE char* WriteGroupedDigitsWithRoom(
    char* end, Unsigned value, int digits, int separators,
    const Style& style) noexcept {
  if (FitsFourGroups(value, digits, separators, style)) {
    const auto whole = static_cast<std::uint64_t>(value);
    const std::uint64_t high = whole / 1000000;
    const std::uint64_t low = whole - high * 1000000;
    const std::uint64_t group3 = high / 1000;
    const std::uint64_t group1 = low / 1000;
    const std::uint64_t separator_bytes =
        static_cast<unsigned char>(style.separator()[0]) *
        std::uint64_t{0x100000001};
    const std::uint64_t head =
        (kGroupWords.words[group3] |
         std::uint64_t{kGroupWords.words[high - group3 * 1000]} << 32) |
        separator_bytes;
    const std::uint64_t tail =
        (kGroupWords.words[group1] |
         std::uint64_t{kGroupWords.words[low - group1 * 1000]} << 32) |
        separator_bytes;
    std::memcpy(end - 16, &head, 8);
    std::memcpy(end - 8, &tail, 8);
    return end - digits - separators;
  }
  return WriteGroupedDigits(end, value, digits, separators, style);
}

// The magnitude of `value` in the unsigned type of its width; the most
// negative value included.
template <class Integer>
constexpr typename IntegerTraits<Integer>::Unsigned Magnitude(
    Integer value) noexcept {
  using Unsigned = typename IntegerTraits<Integer>::Unsigned;
  if constexpr (IntegerTraits<Integer>::kSigned) {
    if (value < 0) {
      return static_cast<Unsigned>(Unsigned{0} - static_cast<Unsigned>(value));
    }
  }
  return static_cast<Unsigned>(value);
}

template <class Integer>
constexpr bool IsNegative(Integer value) noexcept {
  if constexpr (IntegerTraits<Integer>::kSigned) {
    return value < 0;
  } else {
    static_cast<void>(value);
    return false;
  }
}

// The widest unsigned type that the digit loops use for `Unsigned`: 32 bits
// for the narrow types, so that division by a constant stays cheap.
template <class Unsigned>
using WorkingUnsigned = typename std::conditional<
    (sizeof(Unsigned) <= 4), std::uint32_t,
    typename std::conditional<(sizeof(Unsigned) <= 8), std::uint64_t,
                              Unsigned>::type>::type;

template <class Integer>
constexpr int MaxDigits() noexcept {
  using Unsigned = typename IntegerTraits<Integer>::Unsigned;
  // Digits of the largest magnitude: 2^bits - 1, or 2^(bits-1) when signed.
  const auto all_ones = static_cast<Unsigned>(~Unsigned{0});
  int digits = 1;
  for (Unsigned value = IntegerTraits<Integer>::kSigned
                            ? static_cast<Unsigned>(all_ones / 2 + 1)
                            : all_ones;
       value >= 10; value /= 10) {
    ++digits;
  }
  return digits;
}

// Room for any `Integer` in any style: a sign, and a 4-byte separator
// between every two digits, as groups of one have.
template <class Integer>
constexpr std::size_t MaxGroupedLengthOfAnyStyle() noexcept {
  const auto digits = static_cast<std::size_t>(MaxDigits<Integer>());
  return 1 + digits + 4 * (digits - 1);
}

}  // namespace detail

// The longest text that GroupedToChars can write for any `Integer` in
// `style`: 26 for std::int64_t in kEnglish.
template <class Integer, detail::EnableIfInteger<Integer> = 0>
constexpr std::size_t MaxGroupedLength(const Style& style = kEnglish) noexcept {
  const int digits = detail::MaxDigits<Integer>();
  return (detail::IntegerTraits<Integer>::kSigned ? 1u : 0u) +
         static_cast<std::size_t>(digits) +
         static_cast<std::size_t>(style.SeparatorCount(digits)) *
             style.separator().size();
}

namespace detail {

// What a grouped integer's text is made of, measured before it is written.
template <class Integer>
struct GroupedLayout {
  using Working = WorkingUnsigned<typename IntegerTraits<Integer>::Unsigned>;

  GroupedLayout(Integer value, const Style& style) noexcept
      : negative(IsNegative(value)),
        magnitude(static_cast<Working>(Magnitude(value))),
        digits(DigitCount(magnitude)),
        separators(style.SeparatorCount(digits)),
        length((negative ? 1u : 0u) + static_cast<std::size_t>(digits) +
               static_cast<std::size_t>(separators) *
                   style.separator().size()) {}

  // Writes the whole text so that it ends at `end`; returns where it begins.
  char* Write(char* end, const Style& style) const noexcept {
    char* begin = WriteGroupedDigits(end, magnitude, digits, separators, style);
    if (negative) *--begin = '-';
    return begin;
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

// Copies `size` bytes, 1 to 16, with two overlapping stores of the widest
// size that fits: a few branches instead of a call.
GROUPING_ALWAYS_INLINE void CopyShortText(char* to, const char* from,
                                          std::size_t size) noexcept {
  if (size >= 8) {
    std::uint64_t front, back;
    std::memcpy(&front, from, 8);
    std::memcpy(&back, from + size - 8, 8);
    std::memcpy(to, &front, 8);
    std::memcpy(to + size - 8, &back, 8);
  } else if (size >= 4) {
    std::uint32_t front, back;
    std::memcpy(&front, from, 4);
    std::memcpy(&back, from + size - 4, 4);
    std::memcpy(to, &front, 4);
    std::memcpy(to + size - 4, &back, 4);
  } else {
    to[0] = from[0];
    to[size / 2] = from[size / 2];
    to[size - 1] = from[size - 1];
  }
}

}  // namespace detail

// `value` in decimal, a '-' in front when negative, its digits grouped in
// `style`. Like std::to_chars: {one past the end, errc{}} on success, no NUL;
// {last, errc::value_too_large} when [first, last) is too small, and nothing
// at or past `last` is ever written.
template <class Integer, detail::EnableIfInteger<Integer> = 0>
inline std::to_chars_result GroupedToChars(
    char* first, char* last, Integer value,
    const Style& style = kEnglish) noexcept {
  const detail::GroupedLayout<Integer> layout(value, style);
  if (static_cast<std::size_t>(last - first) < layout.length) {
    return {last, std::errc::value_too_large};
  }
  char* const end = first + layout.length;
  if (detail::FitsFourGroups(layout.magnitude, layout.digits, layout.separators,
                             style)) {
    // Made whole in a buffer of our own, then copied: no loop on the length.
    char scratch[detail::kFourGroupsRoom + 1];
    detail::CopyShortText(first,
                          layout.WriteWithRoom(scratch + sizeof scratch, style),
                          layout.length);
  } else {
    layout.Write(end, style);
  }
  return {end, std::errc{}};
}

// The same text as a string.
template <class Integer, detail::EnableIfInteger<Integer> = 0>
inline std::string Grouped(Integer value, const Style& style = kEnglish) {
  char buffer[detail::kFourGroupsRoom +
              detail::MaxGroupedLengthOfAnyStyle<Integer>()];
  char* const end = buffer + sizeof buffer;
  return std::string(
      detail::GroupedLayout<Integer>(value, style).WriteWithRoom(end, style),
      end);
}

}  // namespace grouping
