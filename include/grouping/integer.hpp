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
#include <utility>

#include "grouping/detail/any_grouping.hpp"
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

#if defined(__GNUC__)
#define GROUPING_UNROLL _Pragma("GCC unroll 32")
#else
#define GROUPING_UNROLL
#endif

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
inline constexpr bool kLittleEndian = true;
#else
inline constexpr bool kLittleEndian = false;
#endif

// The last `size` digits of `group` (below 1000) in the low bytes of a
// little-endian word.
GROUPING_ALWAYS_INLINE std::uint64_t GroupDigitBytes(unsigned group,
                                                     int size) noexcept {
  std::uint32_t word;
  std::memcpy(&word, kDigits.entries[group], 4);
  return word >> (8 * (4 - size));
}

// `value`, unknown to the optimizer from here on: compilers turn choices made
// on a count with few values into jumps to copies of the code, one per
// value, and the jumps are what this writer avoids.
template <class T>
GROUPING_ALWAYS_INLINE T Opaque(T value) noexcept {
#if defined(__GNUC__)
  __asm__("" : "+r"(value));
#endif
  return value;
}

// `condition ? a : b` for integers and pointers, without a jump: compilers
// turn such a choice into a branch where they see fit, and here it would be
// a coin toss. A conditional move on x86-64; elsewhere a mask that the
// optimizer cannot see through.
template <class T>
GROUPING_ALWAYS_INLINE T Choose(bool condition, T a, T b) noexcept {
#if defined(__GNUC__) && defined(__x86_64__)
  static_assert(sizeof(T) == 4 || sizeof(T) == 8);
  __asm__("test %[condition], %[condition]\n\tcmovnz %[a], %[b]"
          : [b] "+r"(b)
          : [condition] "r"(static_cast<unsigned>(condition)), [a] "r"(a)
          : "cc");
  return b;
#else
  if constexpr (std::is_pointer<T>::value) {
    return reinterpret_cast<T>(Choose(condition,
                                      reinterpret_cast<std::uintptr_t>(a),
                                      reinterpret_cast<std::uintptr_t>(b)));
  } else {
    using Bits = typename std::make_unsigned<T>::type;
    const Bits mask = Opaque(static_cast<Bits>(Bits{0} - Bits{condition}));
    return static_cast<T>((static_cast<Bits>(a) & mask) |
                          (static_cast<Bits>(b) & ~mask));
  }
#endif
}

// f(std::integral_constant<int, i>{}) for each i of the sequence, in order:
// each step with its own constants.
template <int... kIndex, class F>
GROUPING_ALWAYS_INLINE void ForEachIndex(std::integer_sequence<int, kIndex...>,
                                         F&& f) {
  (f(std::integral_constant<int, kIndex>{}), ...);
}

// The low kSize bytes (1 to 8) of the little-endian word `bytes` at `to`,
// in at most two stores, which overlap where kSize is not a power of two.
template <std::size_t kSize>
GROUPING_ALWAYS_INLINE void StoreLowBytes(char* to,
                                          std::uint64_t bytes) noexcept {
  static_assert(kSize >= 1 && kSize <= 8);
  if constexpr (kSize == 1 || kSize == 2 || kSize == 4 || kSize == 8) {
    std::memcpy(to, &bytes, kSize);
  } else {
    using Half = typename std::conditional<(kSize < 4), std::uint16_t,
                                           std::uint32_t>::type;
    constexpr std::size_t kHalf = sizeof(Half);
    const auto front = static_cast<Half>(bytes);
    const auto back = static_cast<Half>(bytes >> (8 * (kSize - kHalf)));
    std::memcpy(to, &front, kHalf);
    std::memcpy(to + kSize - kHalf, &back, kHalf);
  }
}

// The separator's bytes in the low bytes of a little-endian word, byte by
// byte: a constant separator folds to a constant. Copied with memcpy, a
// three-byte one is two stores to the stack and a wider load of them, which
// waits for both to be written.
template <std::size_t kSeparatorSize>
GROUPING_ALWAYS_INLINE std::uint64_t SeparatorBytes(
    const char* separator) noexcept {
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < kSeparatorSize; ++i) {
    bytes |= std::uint64_t{static_cast<unsigned char>(separator[i])} << (8 * i);
  }
  return bytes;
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
      std::make_integer_sequence<int, kMaxSeparators>(), [&](auto index) {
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

// `length >= bound ? a : b` as one comparison and one conditional move,
// where Choose would first make the condition a value of its own. A bound
// that is a constant after inlining becomes the comparison's immediate.
// Neither is ever negative, so they are compared as unsigned: cmovb reads
// one flag where cmovl reads two, and measures faster (on Zen 5 the whole
// thousands writer takes a tenth longer with the signed forms). The result
// takes a's register: `a` is mostly a value made for this choice alone (an
// address, the head chosen so far) and `b` one that is used again (the
// scratch buffer, a template word), which would otherwise be copied first.
template <class T>
GROUPING_ALWAYS_INLINE T ChooseIfAtLeast(std::ptrdiff_t length,
                                         std::ptrdiff_t bound, T a,
                                         T b) noexcept {
#if defined(__GNUC__) && defined(__x86_64__)
  static_assert(sizeof(T) == 8);
  __asm__("cmp %[bound], %[length]\n\tcmovb %[b], %[a]"
          : [a] "+r"(a)
          : [length] "r"(length), [bound] "re"(bound), [b] "r"(b)
          : "cc");
  return a;
#else
  return Choose(length >= bound, a, b);
#endif
}

// Two such choices made on one comparison.
template <class T>
struct TwoOf {
  T first;
  T second;
};
template <class T>
GROUPING_ALWAYS_INLINE TwoOf<T> ChooseIfAtLeast(std::ptrdiff_t length,
                                                std::ptrdiff_t bound,
                                                TwoOf<T> a,
                                                TwoOf<T> b) noexcept {
#if defined(__GNUC__) && defined(__x86_64__)
  static_assert(sizeof(T) == 8);
  __asm__(
      "cmp %[bound], %[length]\n\t"
      "cmovb %[b1], %[a1]\n\tcmovb %[b2], %[a2]"
      : [a1] "+r"(a.first), [a2] "+r"(a.second)
      : [length] "r"(length), [bound] "re"(bound), [b1] "r"(b.first),
        [b2] "r"(b.second)
      : "cc");
  return a;
#else
  const bool at_least = length >= bound;
  return {Choose(at_least, a.first, b.first),
          Choose(at_least, a.second, b.second)};
#endif
}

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

// Whether `digits` digits in `style` have a separator between every two
// groups, none held back by min_grouping_digits: then in Pattern::kThousands
// or Pattern::kIndian the text is the end of a template that does not depend
// on the count of digits.
GROUPING_ALWAYS_INLINE bool NoneHeldBack(const Style& style,
                                         int digits) noexcept {
  return digits <= 3 || digits - 3 >= style.min_grouping_digits();
}

// The groups of three digits of `value` from the right, leading zeros and
// all: 4 of a 32-bit value, 7 of a 64-bit one. Every quotient is by a
// constant, and of 32 bits where the value allows.
GROUPING_ALWAYS_INLINE void SplitIntoThreeDigitGroups(
    std::uint32_t value, std::uint32_t (&groups)[4]) noexcept {
  const std::uint32_t millions = value / 1000000;
  const std::uint32_t units = value - millions * 1000000;
  groups[3] = millions / 1000;
  groups[2] = millions - groups[3] * 1000;
  groups[1] = units / 1000;
  groups[0] = units - groups[1] * 1000;
}
GROUPING_ALWAYS_INLINE void SplitIntoThreeDigitGroups(
    std::uint64_t value, std::uint32_t (&groups)[7]) noexcept {
  const std::uint64_t millions = value / 1000000;
  const std::uint64_t trillions = millions / 1000000;
  // Below 18,446,745.
  const auto high = static_cast<std::uint32_t>(trillions);
  const auto middle =
      static_cast<std::uint32_t>(millions - trillions * 1000000);
  const auto low = static_cast<std::uint32_t>(value - millions * 1000000);
  groups[6] = high / 1000000;
  const std::uint32_t high_units = high - groups[6] * 1000000;
  groups[5] = high_units / 1000;
  groups[4] = high_units - groups[5] * 1000;
  groups[3] = middle / 1000;
  groups[2] = middle - groups[3] * 1000;
  groups[1] = low / 1000;
  groups[0] = low - groups[1] * 1000;
}

// The groups of three of a value of at most kMaxDigits digits (20 at most),
// split in 32 bits where the value fits.
template <int kMaxDigits>
struct ThreeDigitGroups {
  static_assert(kMaxDigits <= 20);
  static constexpr std::size_t kCount = kMaxDigits <= 10 ? 4 : 7;
  using Split = typename std::conditional<kCount == 4, std::uint32_t,
                                          std::uint64_t>::type;
  template <class Unsigned>
  GROUPING_ALWAYS_INLINE explicit ThreeDigitGroups(Unsigned value) noexcept {
    SplitIntoThreeDigitGroups(static_cast<Split>(value), groups);
  }
  std::uint32_t groups[kCount];
};

// `bytes`, of at most 4, ORed into a template of little-endian words from
// byte kAt on: at fixed places, so that the shifts are constants. Bytes past
// the last word are dropped.
template <std::size_t kAt, std::size_t kWords>
GROUPING_ALWAYS_INLINE void OrIntoTemplate(std::uint64_t (&words)[kWords],
                                           std::uint64_t bytes) noexcept {
  constexpr std::size_t kWord = kAt / 8;
  constexpr unsigned kShift = 8 * (kAt % 8);
  words[kWord] |= bytes << kShift;
  if constexpr (kShift > 32 && kWord + 1 < kWords) {
    words[kWord + 1] |= bytes >> (64 - kShift);
  }
}

// "000" to "999" as little-endian words of four bytes with a zero byte, the
// separator's place, after the first digit (`after_first`, "0?00") or after
// the second (`after_second`, "00?0").
struct SplitGroupWords {
  std::uint32_t after_first[1000];
  std::uint32_t after_second[1000];
  constexpr SplitGroupWords() : after_first(), after_second() {
    for (std::uint32_t i = 0; i < 1000; ++i) {
      const std::uint32_t d1 = '0' + i / 100;
      const std::uint32_t d2 = '0' + i / 10 % 10;
      const std::uint32_t d3 = '0' + i % 10;
      after_first[i] = d1 | d2 << 16 | d3 << 24;
      after_second[i] = d1 | d2 << 8 | d3 << 24;
    }
  }
};
inline constexpr SplitGroupWords kSplitGroupWords{};

// Which of the tables of "000" to "999" a template takes a group's word from.
struct DigitsLast {
  static constexpr const std::uint32_t* Words() { return kGroupWords.words; }
};
struct DigitsLastBehindThreeBytes {
  static constexpr const std::uint32_t* Words() {
    return kGroupWordsBehindThreeBytes.words;
  }
};
struct SeparatorAfterFirst {
  static constexpr const std::uint32_t* Words() {
    return kSplitGroupWords.after_first;
  }
};

// The words of Digits::Words() moved kShift bits up a little-endian word
// (kHigh false), or the bits that this moves past its end (kHigh true): a
// group that crosses into the next word of a template is then two ORs from
// memory, where it would be two shifts and two ORs.
template <class Digits, unsigned kShift, bool kHigh>
struct ShiftedGroupWords {
  std::uint64_t words[1000];
  constexpr ShiftedGroupWords() : words() {
    for (std::size_t i = 0; i < 1000; ++i) {
      const std::uint64_t word = Digits::Words()[i];
      words[i] = kHigh ? word >> (64 - kShift) : word << kShift;
    }
  }
};
template <class Digits, unsigned kShift, bool kHigh>
inline constexpr ShiftedGroupWords<Digits, kShift, kHigh> kShiftedGroupWords{};

// The word of `group` from Digits::Words() ORed into a template of
// little-endian words from byte kAt on. Bytes past the last word are
// dropped.
template <std::size_t kAt, class Digits, std::size_t kWords>
GROUPING_ALWAYS_INLINE void OrGroupIntoTemplate(std::uint64_t (&words)[kWords],
                                                std::uint32_t group) noexcept {
  constexpr std::size_t kWord = kAt / 8;
  constexpr unsigned kShift = 8 * (kAt % 8);
  if constexpr (kShift <= 32 || kWord + 1 == kWords) {
    words[kWord] |= std::uint64_t{Digits::Words()[group]} << kShift;
  } else {
    if constexpr (kShift == 48 &&
                  std::is_same<Digits, DigitsLastBehindThreeBytes>::value) {
      words[kWord] |= kGroupWordsBehindThreeBytes.six_up[group];
      words[kWord + 1] |= kGroupWordsBehindThreeBytes.six_up_past_end[group];
    } else {
      words[kWord] |= kShiftedGroupWords<Digits, kShift, false>.words[group];
      words[kWord + 1] |= kShiftedGroupWords<Digits, kShift, true>.words[group];
    }
  }
}

// The template of WriteThousandsText for kGroups groups: every group, each
// behind its kSeparatorSize-byte separator, leading zeros and all, at the end
// of kWords little-endian words. For a 32-bit value with ',' that is 16
// bytes, ",000,000,012,345" for 12345, whose text is the last 6. Without a
// separator (kSeparatorSize 0) it is the plain digits, for Pattern::kNone.
template <std::size_t kSeparatorSize, std::size_t kGroups>
struct ThousandsTemplate {
  using Digits = typename std::conditional<kSeparatorSize == 3,
                                           DigitsLastBehindThreeBytes,
                                           DigitsLast>::type;
  static constexpr std::size_t kGroupSize = kSeparatorSize + 3;
  static constexpr std::size_t kBytes = kGroups * kGroupSize;
  static constexpr std::size_t kWords = (kBytes + 7) / 8;
  // Where the group `i` from the left begins, after the bytes unused.
  static constexpr std::size_t GroupAt(std::size_t i) {
    return 8 * kWords - kBytes + i * kGroupSize;
  }

  // The separators' bytes in word kWord alone.
  template <std::size_t kWord>
  GROUPING_ALWAYS_INLINE static std::uint64_t SeparatorsIn(
      std::uint32_t separator) noexcept {
    std::uint64_t separators[kWords] = {};
    ForEachIndex(std::make_integer_sequence<int, static_cast<int>(kGroups)>(),
                 [&](auto index) {
                   constexpr auto i =
                       static_cast<std::size_t>(decltype(index)::value);
                   OrIntoTemplate<GroupAt(i)>(separators, separator);
                 });
    return separators[kWord];
  }

  GROUPING_ALWAYS_INLINE ThousandsTemplate(
      const std::uint32_t (&groups)[kGroups], std::uint32_t separator) noexcept
      : words() {
    constexpr auto kCount = static_cast<int>(kGroups);
    ForEachIndex(std::make_integer_sequence<int, kCount>(), [&](auto index) {
      constexpr auto i = static_cast<std::size_t>(decltype(index)::value);
      if constexpr (kSeparatorSize > 0) {
        OrIntoTemplate<GroupAt(i)>(words, separator);
      }
      // The digits behind a zero byte, which falls on the separator's last
      // byte, or on the group before when there is none.
      OrGroupIntoTemplate<GroupAt(i) + kSeparatorSize - 1, Digits>(
          words, groups[kGroups - 1 - i]);
    });
  }

  std::uint64_t words[kWords];
};

// Where StoreTemplateTail puts the template word that ends 8 * k bytes
// before the end of a text of `length` bytes, counted from the text's start
// (or from its scratch buffer): there where it fits; else, in a text of 8
// bytes or more, over the last word, which is stored after it; else at the
// scratch buffer's start. One load for each word, where a comparison and a
// choice would take two instructions.
template <std::size_t kLongest>
struct TailWordOffsets {
  static constexpr std::size_t kWords = (kLongest - 1) / 8;
  unsigned char at[kWords > 0 ? kWords : 1][kLongest + 1];
  constexpr TailWordOffsets() : at() {
    for (std::size_t k = 1; k <= kWords; ++k) {
      for (std::size_t length = 8; length <= kLongest; ++length) {
        at[k - 1][length] = static_cast<unsigned char>(
            length >= 8 * k ? length - 8 * k : length - 8);
      }
    }
  }
};
template <std::size_t kLongest>
inline constexpr TailWordOffsets<kLongest> kTailWordOffsets{};

// The text from `begin` to `end`, at most kLongest bytes, stored as the last
// end - begin bytes of `words`, a template of little-endian words that ends
// with the longest text: where every text is the tail of one template,
// whatever the count of digits, no branch depends on that count. It is
// stored in overlapping stores that each lie inside the text; a store that
// does not fit goes to `discard` instead.
//
// First the head: the template's word in which the text starts, shifted to
// the text's start, so that the text's bytes in that word come first and
// zeros after them. Its first byte and its bytes 1 to 4 are stored, and the
// text's last 2 bytes. A text of up to 7 bytes is under these, except one
// of 4 bytes, which only plain digits have (kFourByteTexts): for them the
// first 4 and last 4 are stored instead of bytes 1 to 4. In a longer text,
// the head is then stored whole at `begin`, and the template's last words
// over its zeros, as the text's last 8, 16, 24... bytes; a word that the
// text is too short for goes over the last one (kTailWordOffsets), which is
// stored last. So no byte ends up with a value other than the text's.
// Little-endian only.
template <std::size_t kLongest, bool kFourByteTexts, std::size_t kWords>
GROUPING_ALWAYS_INLINE void StoreTemplateTail(
    char* begin, char* end, const std::uint64_t (&words)[kWords]) noexcept {
  static_assert(kLongest <= 8 * kWords);
  const std::ptrdiff_t length = end - begin;
  // The word that `start` falls in, chosen from the last word back: the
  // first words hold the highest digits, the last to be ready, and so come
  // last into the chain of choices. No text starts before the word kFirst.
  const std::ptrdiff_t start =
      static_cast<std::ptrdiff_t>(8 * kWords) - length;
  constexpr std::size_t kFirst = (8 * kWords - kLongest) / 8;
  constexpr auto kChoices = static_cast<int>(kWords - 1 - kFirst);
  std::uint64_t head = words[kWords - 1];
  ForEachIndex(std::make_integer_sequence<int, kChoices>(), [&](auto index) {
    constexpr std::size_t k = kWords - 2 - decltype(index)::value;
    head = ChooseIfAtLeast(start, static_cast<std::ptrdiff_t>(8 * (k + 1)),
                           head, words[k]);
  });
  head >>= 8 * (static_cast<std::size_t>(start) % 8);
  const std::uint64_t tail = words[kWords - 1];
  // The addresses as integers, so that no pointer is formed outside the
  // text where it is shorter than a store.
  char discard[8];
  const auto away = reinterpret_cast<std::uintptr_t>(discard);
  const auto first = reinterpret_cast<std::uintptr_t>(begin);
  const auto last = reinterpret_cast<std::uintptr_t>(end);
  const auto at = [](std::uintptr_t address) {
    return reinterpret_cast<char*>(address);
  };
  StoreLowBytes<1>(begin, head);
  if constexpr (kFourByteTexts) {
    const auto four = ChooseIfAtLeast<std::uintptr_t>(
        length, 4, {first, last - 4}, {away, away});
    StoreLowBytes<4>(at(four.first), head);
    StoreLowBytes<4>(at(four.second), tail >> 32);
  } else {
    StoreLowBytes<4>(at(ChooseIfAtLeast(length, 5, first + 1, away)),
                     head >> 8);
  }
  StoreLowBytes<2>(at(ChooseIfAtLeast(length, 2, last - 2, away)), tail >> 48);
  // The head and the tail's words, as many as a text of kLongest bytes has
  // after the head's bytes: with one choice for all of them, of the text or
  // the scratch buffer, and each word's offset from there by the length.
  const std::uintptr_t words_at = ChooseIfAtLeast(length, 8, first, away);
  using TailOffsets = TailWordOffsets<kLongest>;
  constexpr auto kTailWords = static_cast<int>(TailOffsets::kWords);
  StoreLowBytes<8>(at(words_at), head);
  ForEachIndex(std::make_integer_sequence<int, kTailWords>(), [&](auto index) {
    constexpr std::size_t k = kTailWords - decltype(index)::value;
    StoreLowBytes<8>(
        at(words_at + kTailWordOffsets<kLongest>.at[k - 1]
                                                   [static_cast<std::size_t>(
                                                       length)]),
        words[kWords - k]);
  });
}

// The first word of a ThousandsTemplate that a text can start in, from the
// value's top digits. Behind a three-byte separator (U+202F, U+2019), the
// longest 64-bit values start in a word that holds the last digits of the
// highest group, a separator and the first digit of the next group: from
// the groups that is two loads, one of them of a group that crosses into
// the next word, and it waits for the split's last quotients. One load of
// the value's top digits gives them all at their places. kApplies tells
// where the word holds digits of two groups and at most three digits (so
// the table is small); elsewhere the groups give the word in one load.
template <std::size_t kSeparatorSize, std::size_t kGroups, int kMaxDigits>
struct TopDigitsWord {
  using Template = ThousandsTemplate<kSeparatorSize, kGroups>;
  static constexpr std::size_t kLongest =
      static_cast<std::size_t>(kMaxDigits) +
      static_cast<std::size_t>((kMaxDigits - 1) / 3) * kSeparatorSize;
  static constexpr std::size_t kWord = (8 * Template::kWords - kLongest) / 8;
  // Where digit `j` (0 the units) stands in the template.
  static constexpr std::size_t DigitAt(int j) {
    return Template::GroupAt(kGroups - 1 - static_cast<std::size_t>(j / 3)) +
           kSeparatorSize + static_cast<std::size_t>(2 - j % 3);
  }
  static constexpr int CountDigits() {
    int count = 0;
    while (count < kMaxDigits && DigitAt(kMaxDigits - 1 - count) / 8 == kWord) {
      ++count;
    }
    return count;
  }
  static constexpr int kDigits = CountDigits();
  // Digits below the word's.
  static constexpr int kBelow = kMaxDigits - kDigits;
  static constexpr bool kApplies =
      kSeparatorSize > 0 && kDigits > 0 && kDigits <= 3 &&
      (kMaxDigits - 1) / 3 != kBelow / 3;
  static constexpr std::uint64_t kLargest =
      kMaxDigits >= 20 ? ~std::uint64_t{0} : kPowersOf10[kMaxDigits] - 1;
  static constexpr std::size_t kCount =
      static_cast<std::size_t>(kLargest / kPowersOf10[kBelow]) + 1;

  std::uint64_t words[kApplies ? kCount : 1];
  constexpr TopDigitsWord() : words() {
    for (std::size_t top = 0; top < kCount; ++top) {
      std::uint64_t digits = top;
      for (int j = kBelow; j < kMaxDigits; ++j, digits /= 10) {
        words[top] |= ('0' + digits % 10) << (8 * (DigitAt(j) % 8));
      }
    }
  }

  // The value's digits above the kBelow lowest. Past 12 digits, from the
  // quotient by 10^12 that SplitIntoThreeDigitGroups divides out anyway.
  GROUPING_ALWAYS_INLINE static std::uint64_t TopOf(std::uint64_t value) {
    if constexpr (kBelow >= 12) {
      const auto trillions =
          static_cast<std::uint32_t>(value / 1000000 / 1000000);
      return trillions / static_cast<std::uint32_t>(kPowersOf10[kBelow - 12]);
    } else {
      return value / kPowersOf10[kBelow];
    }
  }
};
template <std::size_t kSeparatorSize, std::size_t kGroups, int kMaxDigits>
inline constexpr TopDigitsWord<kSeparatorSize, kGroups, kMaxDigits>
    kTopDigitsWords{};

// As WriteGroupedDigitsWithoutBranches, where Pattern::kThousands has no
// separator held back, or the pattern is kNone (with kSeparatorSize 0): the
// text is the tail of the ThousandsTemplate.
template <int kMaxDigits, std::size_t kSeparatorSize, class Unsigned>
GROUPING_ALWAYS_INLINE void WriteThousandsText(char* begin, char* end,
                                               Unsigned value,
                                               const char* separator) noexcept {
  const ThreeDigitGroups<kMaxDigits> split(value);
  constexpr std::size_t kGroups = ThreeDigitGroups<kMaxDigits>::kCount;
  const auto separator_bytes =
      static_cast<std::uint32_t>(SeparatorBytes<kSeparatorSize>(separator));
  ThousandsTemplate<kSeparatorSize, kGroups> text(split.groups,
                                                  separator_bytes);
  using Top = TopDigitsWord<kSeparatorSize, kGroups, kMaxDigits>;
  if constexpr (Top::kApplies) {
    // What the groups made of that word is then never used.
    text.words[Top::kWord] =
        kTopDigitsWords<kSeparatorSize, kGroups, kMaxDigits>
            .words[Top::TopOf(value)] |
        decltype(text)::template SeparatorsIn<Top::kWord>(separator_bytes);
  }
  StoreTemplateTail<Top::kLongest, kSeparatorSize == 0>(begin, end,
                                                        text.words);
}

// The template of WriteIndianText for kGroups groups of three (4 or 7), from
// the same quotients as the thousands text. Counted from the right, Indian
// separators fall in front of the last group, then after the next group's
// first digit, then in front of and after the second digit of the one after
// it, and so on in turn: ",ddd", "d,dd", ",dd,d", "d,dd", ",dd,d"... So each
// group is one table word, with a separator in front of every other group.
// For 12345678 that is "0,00" ",01,2" "3,45" ",678", whose text is the last
// 11 bytes, "1,23,45,678".
template <std::size_t kGroups>
struct IndianTemplate {
  static constexpr std::size_t kBytes = 4 * kGroups + (kGroups - 1) / 2;
  static constexpr std::size_t kWords = (kBytes + 7) / 8;
  // Where the word of group `i` from the right begins: behind the words of
  // the groups after it and the separators in front of the even ones.
  static constexpr std::size_t GroupAt(std::size_t i) {
    return 8 * kWords - 4 * (i + 1) - (i == 0 ? 0 : (i - 1) / 2);
  }

  GROUPING_ALWAYS_INLINE IndianTemplate(const std::uint32_t (&groups)[kGroups],
                                        std::uint32_t separator) noexcept
      : words() {
    constexpr auto kCount = static_cast<int>(kGroups);
    ForEachIndex(std::make_integer_sequence<int, kCount>(), [&](auto index) {
      constexpr auto i = static_cast<std::size_t>(decltype(index)::value);
      constexpr std::size_t kAt = GroupAt(i);
      if constexpr (i == 0) {
        OrIntoTemplate<kAt>(words, kGroupWords.words[groups[i]] | separator);
      } else if constexpr (i % 2 == 1) {
        OrGroupIntoTemplate<kAt, SeparatorAfterFirst>(words, groups[i]);
        OrIntoTemplate<kAt + 1>(words, separator);
      } else {
        OrIntoTemplate<kAt - 1>(
            words, separator | std::uint64_t{separator} << 24 |
                       std::uint64_t{kSplitGroupWords.after_second[groups[i]]}
                           << 8);
      }
    });
  }

  std::uint64_t words[kWords];
};

// As WriteThousandsText for Pattern::kIndian with a one-byte separator and
// none held back: Indian groups stand at the same places counted from the
// right whatever the count of digits, so that every text is the tail of the
// IndianTemplate.
template <int kMaxDigits, class Unsigned>
GROUPING_ALWAYS_INLINE void WriteIndianText(char* begin, char* end,
                                            Unsigned value,
                                            const char* separator) noexcept {
  const ThreeDigitGroups<kMaxDigits> split(value);
  constexpr std::size_t kGroups = ThreeDigitGroups<kMaxDigits>::kCount;
  const IndianTemplate<kGroups> text(
      split.groups, static_cast<std::uint32_t>(SeparatorBytes<1>(separator)));
  constexpr std::size_t kLongest =
      kMaxDigits + (kMaxDigits < 4 ? 0 : kMaxDigits / 2 - 1);
  StoreTemplateTail<kLongest, false>(begin, end, text.words);
}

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

// Every library's string holds this many characters without allocating.
inline constexpr std::size_t kInlineString = 15;

// The classes of length in which a copy of a short text branches, the C
// library's memcpy among them: 1 byte, 2 to 3, 4 to 7 and 8 to 15.
enum class LengthClass { kOne, kUpToThree, kUpToSeven, kUpToFifteen };

// The two groups of `low`, below 10^6, each behind its separator, as the
// little-endian word that ends a text of four groups.
template <class Working>
GROUPING_ALWAYS_INLINE std::uint64_t LowGroupWords(
    Working low, std::uint64_t separator_bytes) noexcept {
  const Working group1 = low / 1000;
  return (kGroupWords.words[group1] |
          std::uint64_t{kGroupWords.words[low - group1 * 1000]} << 32) |
         separator_bytes;
}

// `word` with its first byte a '-' when `negative`.
template <bool kSigned>
GROUPING_ALWAYS_INLINE std::uint64_t WithSign(std::uint64_t word,
                                              bool negative) noexcept {
  if constexpr (kSigned) {
    return Choose(negative, (word & ~std::uint64_t{0xff}) | '-', word);
  } else {
    static_cast<void>(negative);
    return word;
  }
}

// The string of a text that is four groups of three at the most with a
// one-byte separator, `length` bytes of class kClass, written into the
// string's own buffer with the stores that a copy of that class makes: its
// first bytes and its last, in words of the class's size. The last are
// stored first, so that where the two overlap the first byte, the sign,
// stays.
template <LengthClass kClass, bool kSigned, class Working>
GROUPING_ALWAYS_INLINE std::string ShortGroupedString(
    Working magnitude, bool negative, std::size_t length,
    std::uint64_t separator_bytes) {
  std::string text(kInlineString, '\0');
  char* const to = text.data();
  if constexpr (kClass == LengthClass::kUpToFifteen) {
    // Four groups in two words, the text at their end: `tail` holds its last
    // 8 bytes, and its first 8 start 16 - length bytes into `head`.
    const Working high = magnitude / 1000000;
    const std::uint64_t head = LowGroupWords(high, separator_bytes);
    const std::uint64_t tail =
        LowGroupWords(magnitude - high * 1000000, separator_bytes);
    const auto skipped = static_cast<unsigned>(8 * (16 - length));
    // 64 bits are skipped only for a text of 8 bytes, with a sign.
    const std::uint64_t first =
        (kSigned ? head >> (skipped - 8) >> 8 : head >> skipped) |
        tail << (64 - skipped);
    const std::uint64_t signed_first = WithSign<kSigned>(first, negative);
    std::memcpy(to + length - 8, &tail, 8);
    std::memcpy(to, &signed_first, 8);
  } else if constexpr (kClass == LengthClass::kUpToSeven) {
    const std::uint64_t tail = LowGroupWords(magnitude, separator_bytes);
    const auto last = static_cast<std::uint32_t>(tail >> 32);
    const auto first = static_cast<std::uint32_t>(
        WithSign<kSigned>(tail >> (8 * (8 - length)), negative));
    std::memcpy(to + length - 4, &last, 4);
    std::memcpy(to, &first, 4);
  } else if constexpr (kClass == LengthClass::kUpToThree) {
    // One group: its three digits in the word's last three bytes.
    const std::uint32_t word = kGroupWords.words[magnitude];
    const auto last = static_cast<std::uint16_t>(word >> 16);
    std::memcpy(to + length - 2, &last, 2);
    to[0] = static_cast<char>(
        WithSign<kSigned>(word >> (8 * (4 - length)), negative));
  } else {
    to[0] = static_cast<char>('0' + magnitude);
  }
  // erase rather than resize: libstdc++ inlines it in C++17 too.
  text.erase(length);
  return text;
}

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

// The smallest magnitude whose text, with its sign, is as long as that of
// `unsigned_start` without one.
template <bool kSigned, class Working>
GROUPING_ALWAYS_INLINE Working ClassStart(Working unsigned_start,
                                          bool negative) noexcept {
  if constexpr (kSigned) {
    return Choose(negative, static_cast<Working>(unsigned_start / 10),
                  unsigned_start);
  } else {
    static_cast<void>(negative);
    return unsigned_start;
  }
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

// `value` in decimal, a '-' in front when negative, its digits grouped in
// `style`. Like std::to_chars: {one past the end, errc{}} on success, no NUL;
// {last, errc::value_too_large} when [first, last) is too small, and nothing
// at or past `last` is ever written.
template <class Integer, detail::EnableIfInteger<Integer> = 0>
GROUPING_ALWAYS_INLINE std::to_chars_result GroupedToChars(
    char* first, char* last, Integer value,
    const Style& style = kEnglish) noexcept {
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

}  // namespace grouping
