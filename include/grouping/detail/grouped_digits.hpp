// The general writer of grouped digits: from the right, group by group,
// for any separator and any grouping; and the stores of four groups of three
// whole, for a writer with room in front of its text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "grouping/detail/any_grouping.hpp"
#include "grouping/detail/digit_tables.hpp"
#include "grouping/style.hpp"

namespace grouping {
namespace detail {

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

}  // namespace detail
}  // namespace grouping
