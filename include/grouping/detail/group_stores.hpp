// Grouped digits without a branch on their count, for any separator of 1 to
// 4 bytes in groups of three or Indian groups, separators held back
// included: every group stored from the left, each at an offset clamped to
// the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "grouping/detail/compiler_helpers.hpp"
#include "grouping/detail/digit_tables.hpp"
#include "grouping/detail/grouped_digits.hpp"
#include "grouping/style.hpp"

namespace grouping {
namespace detail {

// The last `size` digits of `group` (below 1000) in the low bytes of a
// little-endian word.
GROUPING_ALWAYS_INLINE std::uint64_t GroupDigitBytes(unsigned group,
                                                     int size) noexcept {
  std::uint32_t word;
  std::memcpy(&word, kDigits.entries[group], 4);
  return word >> (8 * (4 - size));
}

// As WriteGroupedDigits, for a text from `begin` to `end`, with no branch on
// the count of digits: a loop over the groups ends where the branch
// predictor cannot know, and every value would pay for the miss.
//
// Instead, every group that a value of kMaxDigits digits can have is made,
// with its separator in front, and they are stored from the left. A group in
// front of the text is stored at the text's start instead (its offset from
// the end is clamped to the text's length): there it fits, since the text
// has a separator and so is longer than a group, and the groups and digits
// stored after it overwrite it. Only a text without a separator is shorter
// than a group; its groups go to `discard`. Last, what stands in front of
// the first separator, one to three digits, is stored as its first digit
// and, when there are two or three, its last two. Little-endian only.
template <std::size_t kSeparatorSize, int kGroup, int kMaxDigits,
          class Unsigned>
GROUPING_ALWAYS_INLINE void WriteGroupedDigitsWithoutBranches(
    char* begin, char* end, Unsigned value, int digits, int separators,
    const char* separator) noexcept {
  constexpr int kMaxSeparators = kMaxDigits < 4 ? 0
                                 : kGroup == 3  ? (kMaxDigits - 1) / 3
                                                : 1 + (kMaxDigits - 4) / 2;
  constexpr Unsigned kBase = kGroup == 3 ? 1000 : 100;
  constexpr std::ptrdiff_t kFirst = kSeparatorSize + 3;
  constexpr std::ptrdiff_t kNext = kSeparatorSize + kGroup;
  const int grouped = separators == 0 ? 0 : 3 + kGroup * (separators - 1);
  if (digits - grouped > 3) {
    // Only where min_grouping_digits holds the separators back.
    WritePlainDigits(end, value, digits);
    return;
  }
  const int leading = digits - grouped;
  const std::uint64_t separator_bytes =
      SeparatorBytes<kSeparatorSize>(separator);
  // The groups from the right, each with its separator in front.
  std::uint64_t groups[kMaxSeparators > 0 ? std::size_t{kMaxSeparators} : 1] =
      {};
  Unsigned lead = value;
  // Each group's quotient straight from the whole value, by a constant
  // power of ten, so that no group waits for the division of the one before.
  Unsigned previous = value;
  ForEachIndex(
      std::make_integer_sequence<int, kMaxSeparators>(),
      [&](auto index) GROUPING_INLINE_LAMBDA {
        constexpr int i = decltype(index)::value;
        constexpr int kSize = i == 0 ? 3 : kGroup;
        constexpr auto kDivisor =
            static_cast<Unsigned>(kPowersOf10[3 + kGroup * i]);
        const Unsigned rest = value / kDivisor;
        groups[i] =
            separator_bytes |
            GroupDigitBytes(static_cast<unsigned>(
                                previous - rest * (i == 0 ? 1000 : kBase)),
                            kSize)
                << (8 * kSeparatorSize);
        lead = Choose(i < separators, rest, lead);
        previous = rest;
      });
  char discard[8];
  const bool fits = separators > 0;
  char* const window_end = Choose(fits, end, discard + sizeof discard);
  // Every group after the first is stored in one store instead of two, as
  // a 4- or 8-byte word: the bytes past it are overwritten by the group
  // after it, stored later, and the store ends before the first group
  // starts (kFirst + kNext >= kStore). Such a group is in the text only when
  // there are two separators, and a text with two is at least kFirst +
  // kNext + 1 >= kStore bytes long, so a group clamped to its start still
  // ends inside it; with fewer, the groups go to `discard` whole.
  constexpr std::size_t kStore = kNext <= 4 ? 4 : 8;
  static_assert(kFirst + kNext >= static_cast<std::ptrdiff_t>(kStore) &&
                kNext <= 8);
  const bool wide_fits = separators > 1;
  char* const wide_end = Choose(wide_fits, end, discard + sizeof discard);
  const std::ptrdiff_t wide_window =
      Choose(wide_fits, end - begin, std::ptrdiff_t{sizeof discard});
  GROUPING_UNROLL
  for (int i = kMaxSeparators - 1; i > 0; --i) {
    const std::ptrdiff_t offset = kFirst + (i * kNext);
    StoreLowBytes<kStore>(
        wide_end - Choose(offset < wide_window, offset, wide_window),
        groups[i]);
  }
  if constexpr (kMaxSeparators > 0) {
    StoreLowBytes<kFirst>(window_end - kFirst, groups[0]);
  }
  const char* lead_digits = kDigits.entries[static_cast<unsigned>(lead)];
  begin[0] = lead_digits[4 - leading];
  // As integers, so that no pointer is formed in front of the text.
  const std::uintptr_t last_two =
      Choose(leading >= 2,
             reinterpret_cast<std::uintptr_t>(begin) +
                 static_cast<std::uintptr_t>(leading) - 2,
             reinterpret_cast<std::uintptr_t>(discard));
  std::memcpy(reinterpret_cast<char*>(last_two), lead_digits + 2, 2);
}

}  // namespace detail
}  // namespace grouping
