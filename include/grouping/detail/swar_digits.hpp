// The first digits of a number read four bytes at a time (SWAR), without a
// branch on how many there are: on a column of numbers of every length the
// count of digits before the first separator is a coin toss, and a branch
// on it a misprediction in two of three numbers.
//
// No load reaches `last`: a text of fewer than four bytes is assembled from
// byte loads at indices clamped to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "grouping/detail/compiler_helpers.hpp"

namespace grouping {
namespace detail {

// Four bytes at `text`, the first in the lowest byte.
GROUPING_ALWAYS_INLINE std::uint32_t LoadFourLittleEndian(
    const char* text) noexcept {
  std::uint32_t word;
  std::memcpy(&word, text, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap32(word);
#endif
  return word;
}

// What the load reads instead of a text of fewer than four bytes.
inline constexpr char kFourZeros[4] = {};

// The four bytes at `text`, or the 1 to 3 before `last` and zeros after
// them, chosen without a branch: three byte loads, at 0, size / 2 and
// size - 1, hold any text of 1 to 3 bytes.
GROUPING_ALWAYS_INLINE std::uint32_t LoadFourBounded(
    const char* text, const char* last) noexcept {
  const auto size = static_cast<std::size_t>(last - text);
  const bool four = size >= 4;
  const std::size_t middle = size >> 1;
  const std::size_t end = size - 1;
  const std::uint32_t from_bytes =
      std::uint32_t{static_cast<unsigned char>(text[0])} |
      std::uint32_t{static_cast<unsigned char>(text[middle])}
          << (8 * (middle & 3)) |
      std::uint32_t{static_cast<unsigned char>(text[end])} << (8 * (end & 3));
  return Choose(four, LoadFourLittleEndian(Choose(four, text, &kFourZeros[0])),
                from_bytes);
}

// The high bit of each byte of `word` that is an ASCII digit. No sum carries
// into the next byte.
GROUPING_ALWAYS_INLINE std::uint32_t DigitBytes(std::uint32_t word) noexcept {
  const std::uint32_t offset = word ^ 0x30303030u;
  return ~(((offset & 0x7f7f7f7fu) + 0x76767676u) | offset) & 0x80808080u;
}

// The first 1 to 4 digits at `text` (a digit): their count, 4 for four or
// more, and value.
struct LeadingDigits {
  std::size_t count;
  std::uint32_t value;
};

GROUPING_ALWAYS_INLINE LeadingDigits
ScanLeadingDigits(const char* text, const char* last) noexcept {
  const std::uint32_t word = LoadFourBounded(text, last);
  const std::uint32_t others = ~DigitBytes(word) & 0x80808080u;
  // A bit past the fourth byte, so that four digits count 4.
  const std::uint64_t stop = std::uint64_t{others} | (std::uint64_t{1} << 39);
#if defined(__GNUC__)
  const auto count = static_cast<std::size_t>(__builtin_ctzll(stop) / 8);
#else
  std::size_t count = 0;
  while (((stop >> (8 * count + 7)) & 1) == 0) ++count;
#endif
  // The digits moved to the top of the four bytes, zeros before them, then
  // joined in pairs and the pairs joined: the first digit is the lowest byte.
  const std::uint32_t digits = (word << (8 * (4 - count))) & 0x0f0f0f0fu;
  const std::uint32_t pairs = ((digits * (1 + (10 << 8))) >> 8) & 0x00ff00ffu;
  return {count, ((pairs * (1 + (100 << 16))) >> 16) & 0xffffu};
}

}  // namespace detail
}  // namespace grouping
