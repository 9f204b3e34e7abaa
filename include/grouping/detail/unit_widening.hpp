// Text made as words of bytes, stored as UTF-16 or UTF-32 code units
// straight from the register: each byte of a word becomes one unit on its
// way to the buffer. Made as bytes in a buffer of its own and widened from
// there, a text is read back in loads that span several earlier stores, and
// each such load waits for all of them to finish.
//
// A word holds ASCII digits and, for the style's separator and point, their
// units: an ASCII unit as itself, any other as a stand-in byte of 1 to 4,
// which no text holds and which the widening replaces with the unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "grouping/detail/compiler_helpers.hpp"
#include "grouping/detail/text_templates.hpp"
#include "grouping/detail/utf8.hpp"
#include "grouping/style.hpp"

namespace grouping {
namespace detail {

// The separator's and the point's code units in `Char` (16 or 32 bits), and
// the bytes that stand for them in a word of text.
template <class Char>
struct UnitCharacters {
  GROUPING_ALWAYS_INLINE explicit UnitCharacters(const Style& style) noexcept {
    separator_units = Add(style.separator(), 1, separator_bytes);
    point_units = Add(style.point(), 3, point_bytes);
  }

  // The bytes of a character's units from byte 0 on; the count of units.
  // A one-byte character (the common case, and a constant where the style
  // is) is its own unit.
  GROUPING_ALWAYS_INLINE std::size_t Add(std::string_view character,
                                         unsigned first_stand_in,
                                         std::uint64_t& bytes) noexcept {
    if (character.size() == 1) {
      bytes = static_cast<unsigned char>(character[0]);
      return 1;
    }
    char32_t code = 0;
    Utf8CharacterAt(character, 0, code);
    const auto stand_in = [&](unsigned index, char32_t unit)
                              GROUPING_INLINE_LAMBDA {
                                stand_ins[index] = unit;
                                any_stand_in = true;
                                return std::uint64_t{index};
                              };
    if (sizeof(Char) == 2 && code >= 0x10000) {
      // A surrogate pair.
      bytes = stand_in(first_stand_in, 0xd800 + ((code - 0x10000) >> 10)) |
              stand_in(first_stand_in + 1, 0xdc00 + ((code - 0x10000) & 0x3ff))
                  << 8;
      return 2;
    }
    bytes = stand_in(first_stand_in, code);
    return 1;
  }

  // The unit of a byte of text.
  GROUPING_ALWAYS_INLINE char32_t UnitOf(unsigned byte) const noexcept {
    return byte <= 4 ? stand_ins[byte] : byte;
  }

  std::uint64_t separator_bytes = 0;
  std::uint64_t point_bytes = 0;
  std::size_t separator_units = 1;
  std::size_t point_units = 1;
  // Index 0 unused; 1 and 2 the separator's, 3 and 4 the point's.
  char32_t stand_ins[5] = {};
  bool any_stand_in = false;
};

// StoreUnits one unit at a time: the fallback where there is no SSE2, and
// the oracle of the tests. Any byte order.
template <std::size_t kCount, class Char>
GROUPING_ALWAYS_INLINE void StoreUnitsOneByOne(
    Char* to, std::uint64_t bytes,
    const UnitCharacters<Char>& characters) noexcept {
  for (std::size_t i = 0; i < kCount; ++i) {
    to[i] = static_cast<Char>(
        characters.UnitOf(static_cast<unsigned char>(bytes >> (8 * i))));
  }
}

#if GROUPING_SSE2
// The lanes of `units` equal to a stand-in byte replaced by its unit.
template <class Char>
GROUPING_ALWAYS_INLINE __m128i ReplaceStandIns(
    __m128i units, const UnitCharacters<Char>& characters) noexcept {
  if (!characters.any_stand_in) return units;
  for (unsigned index = 1; index <= 4; ++index) {
    const char32_t unit = characters.stand_ins[index];
    if (unit == 0) continue;
    if constexpr (sizeof(Char) == 2) {
      const __m128i same =
          _mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(index)));
      units = _mm_xor_si128(
          units,
          _mm_and_si128(same, _mm_set1_epi16(static_cast<short>(
                                  static_cast<char32_t>(index) ^ unit))));
    } else {
      const __m128i same =
          _mm_cmpeq_epi32(units, _mm_set1_epi32(static_cast<int>(index)));
      units = _mm_xor_si128(
          units,
          _mm_and_si128(same, _mm_set1_epi32(static_cast<int>(
                                  static_cast<char32_t>(index) ^ unit))));
    }
  }
  return units;
}
#endif

// The low kCount bytes (1, 2, 4 or 8) of the little-endian word `bytes` as
// kCount units at `to`: with SSE2 the bytes are spread to 16-bit lanes
// (punpcklbw with zeros), and to 32-bit lanes after that for UTF-32, and
// stored in one or two stores; a single unit too, from the same lanes as a
// wider store of the same word.
template <std::size_t kCount, class Char>
GROUPING_ALWAYS_INLINE void StoreUnits(
    Char* to, std::uint64_t bytes,
    const UnitCharacters<Char>& characters) noexcept {
  static_assert(kCount == 1 || kCount == 2 || kCount == 4 || kCount == 8);
  static_assert(sizeof(Char) == 2 || sizeof(Char) == 4);
#if GROUPING_SSE2
  {
    const __m128i zero = _mm_setzero_si128();
    const __m128i narrow = _mm_unpacklo_epi8(
        _mm_cvtsi64_si128(static_cast<long long>(bytes)), zero);
    if constexpr (sizeof(Char) == 2) {
      const __m128i units = ReplaceStandIns(narrow, characters);
      if constexpr (kCount == 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), units);
      } else if constexpr (kCount == 4) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to), units);
      } else {
        const auto pair = static_cast<std::uint32_t>(_mm_cvtsi128_si32(units));
        std::memcpy(to, &pair, 2 * kCount);
      }
    } else {
      const __m128i low =
          ReplaceStandIns(_mm_unpacklo_epi16(narrow, zero), characters);
      if constexpr (kCount == 8) {
        const __m128i high =
            ReplaceStandIns(_mm_unpackhi_epi16(narrow, zero), characters);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to) + 1, high);
      } else if constexpr (kCount == 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), low);
      } else if constexpr (kCount == 2) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to), low);
      } else {
        const auto unit = static_cast<std::uint32_t>(_mm_cvtsi128_si32(low));
        std::memcpy(to, &unit, 4);
      }
    }
  }
#else
  StoreUnitsOneByOne<kCount>(to, bytes, characters);
#endif
}

// The text from `begin` to `end`, of at most kLongest units, as the last
// end - begin bytes of `words` (kWords little-endian words that end with the
// longest text), widened: no branch depends on the text's length.
//
// The head, the word the text starts in shifted down to its start, is
// stored first: its first unit, its first four where the text has four, and
// the text's last four and last two from the last word, which cover every
// text of up to 7 units. From 8 units on, the head is stored whole at
// `begin`, its zeros past the word's end then covered by every later word
// at its own place, the last ones last. A store that the text is too short
// for goes to `discard`. Little-endian words; units in native order.
template <std::size_t kLongest, std::size_t kWords, class Char>
GROUPING_ALWAYS_INLINE void StoreUnitsTail(
    Char* begin, Char* end, const std::uint64_t (&words)[kWords],
    const UnitCharacters<Char>& characters) noexcept {
  static_assert(kLongest <= 8 * kWords);
  const std::ptrdiff_t length = end - begin;
  constexpr std::size_t kFirst = (8 * kWords - kLongest) / 8;
  const std::uint64_t head = HeadWord<kLongest>(words, length);
  const std::uint64_t tail = words[kWords - 1];
  // As integers, so that no pointer is formed outside the text.
  Char discard[8];
  const auto away = reinterpret_cast<std::uintptr_t>(discard);
  const auto first = reinterpret_cast<std::uintptr_t>(begin);
  const auto last = reinterpret_cast<std::uintptr_t>(end);
  const auto at = [](std::uintptr_t address) GROUPING_INLINE_LAMBDA {
    return reinterpret_cast<Char*>(address);
  };
  constexpr std::uintptr_t kUnit = sizeof(Char);
  StoreUnits<1>(begin, head, characters);
  StoreUnits<4>(at(ChooseIfAtLeast(length, 4, first, away)), head, characters);
  StoreUnits<4>(at(ChooseIfAtLeast(length, 4, last - 4 * kUnit, away)),
                tail >> 32, characters);
  StoreUnits<2>(at(ChooseIfAtLeast(length, 2, last - 2 * kUnit, away)),
                tail >> 48, characters);
  StoreUnits<8>(at(ChooseIfAtLeast(length, 8, first, away)), head, characters);
  constexpr auto kLater = static_cast<int>(kWords - 1 - kFirst);
  ForEachIndex(
      std::make_integer_sequence<int, kLater>(),
      [&](auto index) GROUPING_INLINE_LAMBDA {
        constexpr std::size_t k = kFirst + 1 + decltype(index)::value;
        constexpr std::size_t kFromEnd = 8 * (kWords - k);
        StoreUnits<8>(
            at(ChooseIfAtLeast(length, static_cast<std::ptrdiff_t>(kFromEnd),
                               last - kFromEnd * kUnit, away)),
            words[k], characters);
      });
}

}  // namespace detail
}  // namespace grouping
