// Digits and a one-byte separator read eight bytes at a time (SWAR), without
// a branch on the digit count or on where the separators are: each byte is
// classified in a 64-bit word, the classes become bit masks, the masks say
// where the number ends and whether its separators are where Grouped puts
// them, and the digits are combined in a few multiplications.
//
// No load reaches `last`: a word that would is loaded ending at `last` and
// shifted, and a text of fewer than eight bytes is assembled byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "grouping/detail/compiler_helpers.hpp"
#include "grouping/detail/digit_tables.hpp"

namespace grouping {
namespace detail {

inline constexpr std::uint64_t kEveryByte = 0x0101010101010101u;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// Eight bytes at `text`, the first in the lowest byte.
GROUPING_ALWAYS_INLINE std::uint64_t LoadWordLittleEndian(
    const char* text) noexcept {
  std::uint64_t word;
  std::memcpy(&word, text, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  return word;
}

// The eight bytes at text[offset], of the `size` (at least 8) up to `last`,
// those from `size` on as 0.
GROUPING_ALWAYS_INLINE std::uint64_t LoadBoundedWord(
    const char* text, std::size_t size, std::size_t offset) noexcept {
  const std::size_t from = offset + 8 <= size ? offset : size - 8;
  const std::uint64_t word = LoadWordLittleEndian(text + from);
  // 0 to 7 when offset < size.
  const std::size_t before = (offset - from) & 7;
  return offset < size ? word >> (8 * before) : 0;
}

// The `size` (1 to 7) bytes at `text`, the rest 0: a byte load each, at an
// index clamped to the text, so that the size is no branch.
GROUPING_ALWAYS_INLINE std::uint64_t LoadShortWord(const char* text,
                                                   std::size_t size) noexcept {
  std::uint64_t word = 0;
  GROUPING_UNROLL
  for (std::size_t i = 0; i < 7; ++i) {
    const std::uint64_t byte =
        static_cast<unsigned char>(text[i < size ? i : size - 1]);
    word |= (i < size ? byte : 0) << (8 * i);
  }
  return word;
}

// The high bit of each byte of `word` that is an ASCII digit. No sum carries
// into the next byte.
GROUPING_ALWAYS_INLINE std::uint64_t DigitBytes(std::uint64_t word) noexcept {
  const std::uint64_t offset = word ^ (0x30 * kEveryByte);
  return ~(((offset & (0x7f * kEveryByte)) + 0x76 * kEveryByte) | offset) &
         kHighBits;
}

// The high bit of each byte of `word` that is `byte`.
GROUPING_ALWAYS_INLINE std::uint64_t BytesEqual(std::uint64_t word,
                                                unsigned char byte) noexcept {
  const std::uint64_t difference = word ^ (byte * kEveryByte);
  return ~(((difference & (0x7f * kEveryByte)) + 0x7f * kEveryByte) |
           difference) &
         kHighBits;
}

// Bit i for the high bit of byte i: each high bit lands on its own bit of
// the top byte, and no two partial products meet.
GROUPING_ALWAYS_INLINE std::uint64_t ByteBits(std::uint64_t high_bits) noexcept {
  return (high_bits * 0x0002040810204081u) >> 56;
}

// The index of the lowest set bit of `bits`, which is not 0.
GROUPING_ALWAYS_INLINE unsigned LowestBit(std::uint64_t bits) noexcept {
#if defined(__GNUC__)
  return static_cast<unsigned>(__builtin_ctzll(bits));
#else
  unsigned index = 0;
  while ((bits & 1) == 0) {
    bits >>= 1;
    ++index;
  }
  return index;
#endif
}

// The value of the digits in the bytes of `word` (each 0 to 9, the first,
// most significant, in the lowest byte), the two halves joined by `half`
// (10000 for eight digits; 1000 when bytes 0 and 4 are 0 and each half is
// three digits).
GROUPING_ALWAYS_INLINE std::uint64_t CombineDigits(std::uint64_t word,
                                                   std::uint64_t half) noexcept {
  word = ((word * (1 + (10 << 8))) >> 8) & 0x00ff00ff00ff00ffu;
  word = ((word * (1 + (100 << 16))) >> 16) & 0x0000ffff0000ffffu;
  return (word * (1 + (half << 32))) >> 32;
}

// Bytes looked at for a number's integer digits: the longest grouped 64-bit
// number is 26 bytes, and one more says where it ends.
inline constexpr std::size_t kDigitWindow = 32;

// What ScanGroupedWindow found at a digit.
struct GroupedWindow {
  // Bytes of digits and separators, a separator only before a digit;
  // kDigitWindow when they reach the window's last byte and may go on.
  std::size_t end = 0;
  std::size_t separators = 0;  // when as_grouped
  std::uint64_t value = 0;     // the digits, modulo 2^64, when as_grouped
  bool overflow = false;       // the digits are 2^64 or more, when as_grouped
  // No separator, or one before every three digits from the right and
  // nowhere else: as Grouped writes the number in a style of groups of
  // three.
  bool as_grouped = false;
};

// The digits and separators at `text` (a digit) as far as they go, within
// kDigitWindow bytes. kWords: 4 when at least 8 bytes lie before `last`, 1
// when fewer (`words` holds them, the rest 0).
template <int kWords>
GROUPING_ALWAYS_INLINE GroupedWindow ScanWindowWords(
    const char* text, const std::uint64_t (&words)[kWords],
    unsigned char separator) noexcept {
  std::uint64_t digits = 0;
  std::uint64_t separators = 0;
  GROUPING_UNROLL
  for (int i = 0; i < kWords; ++i) {
    digits |= ByteBits(DigitBytes(words[i])) << (8 * i);
    separators |= ByteBits(BytesEqual(words[i], separator)) << (8 * i);
  }
  // A separator belongs to the number only when a digit follows it; the
  // number starts with a digit, so no two separators meet in it.
  const std::uint64_t number = digits | (separators & (digits >> 1));
  GroupedWindow window;
  const unsigned end = LowestBit(~number);  // at most 8 * kWords
  // A separator in the last byte may have a digit after the window.
  window.end = kWords == 4 && end >= kDigitWindow - 1 ? kDigitWindow : end;
  const std::uint64_t span = (std::uint64_t{1} << end) - 1;
  const std::uint64_t found = separators & span;
  // Every fourth byte from the end, the first 1 to 3 bytes after the start.
  const std::uint64_t places =
      (0x1111111111111111u << (end & 3)) & (span >> 3);
  const bool grouped = found != 0;
  window.as_grouped = !grouped || (found == places && (end & 3) != 0);
  window.separators = grouped ? end >> 2 : 0;
  // The number's bytes moved to the end of the window, zeros before them:
  // then separators are bytes 0 and 4 of each word.
  const std::uint64_t keep =
      grouped ? 0x0f0f0f000f0f0f00u : 0x0f0f0f0f0f0f0f0fu;
  const std::uint64_t half = grouped ? 1000 : 10000;
  if constexpr (kWords == 1) {
    // end is 1 to 7.
    window.value = CombineDigits((words[0] << (8 * (8 - end))) & keep, half);
    window.overflow = false;
  } else {
    std::uint64_t parts[4];
    GROUPING_UNROLL
    for (int i = 0; i < 4; ++i) {
      // Bytes [from, from + 8) of the number, all before `end`; those before
      // `text` are 0.
      const auto from = static_cast<std::ptrdiff_t>(end) -
                        static_cast<std::ptrdiff_t>(kDigitWindow) + 8 * i;
      const std::size_t at = from > 0 ? static_cast<std::size_t>(from) : 0;
      const std::uint64_t word = LoadWordLittleEndian(text + at);
      const auto missing = static_cast<std::size_t>(
          static_cast<std::ptrdiff_t>(at) - from);
      const std::uint64_t aligned =
          missing < 8 ? word << (8 * (missing & 7)) : 0;
      parts[i] = CombineDigits(aligned & keep, half);
    }
    const std::uint64_t base = grouped ? 1000000 : 100000000;
    const std::uint64_t base2 = grouped ? kPowersOf10[12] : kPowersOf10[16];
    const std::uint64_t most = grouped ? ~std::uint64_t{0} / kPowersOf10[12]
                                       : ~std::uint64_t{0} / kPowersOf10[16];
    const std::uint64_t high = parts[0] * base + parts[1];
    const std::uint64_t low = parts[2] * base + parts[3];
    window.value = high * base2 + low;
    window.overflow = (high > most) | (high * base2 > ~low);
  }
  return window;
}

GROUPING_ALWAYS_INLINE GroupedWindow ScanGroupedWindow(
    const char* text, const char* last, char separator) noexcept {
  const auto size = static_cast<std::size_t>(last - text);
  const auto byte = static_cast<unsigned char>(separator);
  if (size >= 8) {
    const std::uint64_t words[4] = {
        LoadBoundedWord(text, size, 0), LoadBoundedWord(text, size, 8),
        LoadBoundedWord(text, size, 16), LoadBoundedWord(text, size, 24)};
    return ScanWindowWords<4>(text, words, byte);
  }
  const std::uint64_t words[1] = {LoadShortWord(text, size)};
  return ScanWindowWords<1>(text, words, byte);
}

// The digits at `text` (a digit), at most 8 of them before `last`: their
// count and value.
struct DigitRun {
  std::size_t count;
  std::uint64_t value;
};
GROUPING_ALWAYS_INLINE DigitRun ScanEightDigits(const char* text,
                                                const char* last) noexcept {
  const auto size = static_cast<std::size_t>(last - text);
  const std::uint64_t word = size >= 8 ? LoadWordLittleEndian(text)
                                       : LoadShortWord(text, size);
  // A bit past the eighth byte, so that eight digits count 8.
  const std::uint64_t others = ~DigitBytes(word) & kHighBits;
  const std::size_t count =
      others == 0 ? 8 : LowestBit(others) / 8;  // at least 1
  // Moved to the top of the word, zeros before them.
  const std::uint64_t digits =
      (word << (8 * ((8 - count) & 7))) & (0x0f * kEveryByte);
  return {count, CombineDigits(digits, 10000)};
}

}  // namespace detail
}  // namespace grouping
