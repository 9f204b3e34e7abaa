// Short grouped strings, four groups of three at the most with a one-byte
// separator, stored straight into the string's own buffer with stores of
// the sizes that the caller's copy reads back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "grouping/detail/compiler_helpers.hpp"
#include "grouping/detail/digit_tables.hpp"

namespace grouping {
namespace detail {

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

}  // namespace detail
}  // namespace grouping
