// The tables the writers of digits share: "000" to "999" as text and as
// little-endian words, the powers of ten, the count of digits of a value
// from its bit width, and the length of a grouped text from its digits.
#pragma once

#include <cstdint>

#include "grouping/detail/integer_traits.hpp"
#include "grouping/style.hpp"

namespace grouping {
namespace detail {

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

// For each bit width of a 64-bit value: the count of digits of its
// smallest value, and what added to a value carries out of 64 bits exactly
// when it has one more, 2^64 - 10^d where the width holds 10^d (a width
// spans a factor of 2, so it holds at most one power of ten). An addition
// and its carry instead of a multiplication and a comparison, which
// shortens the chain that every later step of a writer waits for.
struct WideDigitCountTable {
  std::uint64_t offsets[65];
  unsigned char digits[65];
  constexpr WideDigitCountTable() : offsets(), digits() {
    for (int width = 1; width <= 64; ++width) {
      const std::uint64_t smallest = std::uint64_t{1} << (width - 1);
      int count = 1;
      while (count < 20 && kPowersOf10[count] <= smallest) ++count;
      const std::uint64_t largest = smallest + (smallest - 1);
      digits[width] = static_cast<unsigned char>(count);
      if (count < 20 && kPowersOf10[count] <= largest) {
        offsets[width] = 0 - kPowersOf10[count];
      }
    }
  }
};
inline constexpr WideDigitCountTable kWideDigitCountTable{};

GROUPING_ALWAYS_INLINE int DigitCount(std::uint64_t value) noexcept {
  // 0 and 1 share a width, so that no branch is needed for 0. 63 ^ the count
  // of leading zeros is one instruction on x86-64, and the 1 added to it
  // goes into the table's address.
  const int width = (63 ^ __builtin_clzll(value | 1)) + 1;
  const std::uint64_t offset = kWideDigitCountTable.offsets[width];
  const bool carry = value + offset < value;
  return kWideDigitCountTable.digits[width] + (carry ? 1 : 0);
}

// For each highest set bit of a 32-bit value, what added to the value puts
// its count of digits in the high word: the count of digits of the smallest
// value with that bit, plus 2^32 - 10^d where such values reach the power
// 10^d at which one more digit starts. One addition instead of a
// multiplication and a comparison, which shortens the chain that every later
// step of a writer waits for.
struct DigitCountTable {
  std::uint64_t entries[32];
  constexpr DigitCountTable() : entries() {
    for (int bit = 0; bit < 32; ++bit) {
      const std::uint64_t smallest = bit == 0 ? 0 : std::uint64_t{1} << bit;
      const std::uint64_t largest = (std::uint64_t{2} << bit) - 1;
      int digits = 1;
      std::uint64_t power = 10;
      while (power <= smallest) {
        power *= 10;
        ++digits;
      }
      entries[bit] = std::uint64_t(digits) << 32;
      if (power <= largest) entries[bit] += (std::uint64_t{1} << 32) - power;
    }
  }
};
inline constexpr DigitCountTable kDigitCountTable{};

GROUPING_ALWAYS_INLINE int DigitCount(std::uint32_t value) noexcept {
  // 0 and 1 share a bit, so that no branch is needed for 0. 63 ^ the count
  // of leading zeros is the bit's index: one instruction on x86-64.
  const std::uint64_t entry =
      kDigitCountTable.entries[63 ^ __builtin_clzll(std::uint64_t{value} | 1)];
  return static_cast<int>((value + entry) >> 32);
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

// The same words for a template behind a three-byte separator (U+202F,
// U+2019), with beside them the words moved 6 bytes up a little-endian word
// and the bytes that this moves past its end: there a group crosses into
// the next word. All in one object, so that one address serves all of the
// template's groups; apart from kGroupWords, so that only a program that
// writes such separators carries them.
struct GroupWordsBehindThreeBytes {
  std::uint32_t words[1000];
  std::uint64_t six_up[1000];
  std::uint64_t six_up_past_end[1000];
  constexpr GroupWordsBehindThreeBytes()
      : words(), six_up(), six_up_past_end() {
    for (std::size_t i = 0; i < 1000; ++i) {
      words[i] = kGroupWords.words[i];
      six_up[i] = std::uint64_t{words[i]} << 48;
      six_up_past_end[i] = words[i] >> 16;
    }
  }
};
inline constexpr GroupWordsBehindThreeBytes kGroupWordsBehindThreeBytes{};

// The text length of `digits` digits with a separator of 1 to 4 bytes
// between every two groups, none held back: in threes (Pattern::kThousands,
// 0) or three and then twos (Pattern::kIndian, 1). One load instead of a
// division by three or a choice for the Indian texts without a separator.
struct GroupedLengthTable {
  unsigned char lengths[2][4][40];
  constexpr GroupedLengthTable() : lengths() {
    for (int size = 1; size <= 4; ++size) {
      for (int digits = 1; digits < 40; ++digits) {
        const int indian = digits < 4 ? 0 : digits / 2 - 1;
        lengths[0][size - 1][digits] =
            static_cast<unsigned char>(digits + (digits - 1) / 3 * size);
        lengths[1][size - 1][digits] =
            static_cast<unsigned char>(digits + indian * size);
      }
    }
  }
};
inline constexpr GroupedLengthTable kGroupedLengths{};

}  // namespace detail
}  // namespace grouping
