// Reading numbers back: FromChars and Parse, strict by default.
//
// A number is read as std::from_chars reads one, with the style's separators
// between its integer digits and the style's point. Strict reading takes the
// separators only where Grouped puts them; lenient reading takes them between
// any two digits. The text is read here, inline, and so are the numbers that
// Clinger's fast path converts exactly; parse.cpp converts the rest, exactly,
// whatever the length of the text.
#pragma once

#include <cfloat>
#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "grouping/detail/decimal_text.hpp"
#include "grouping/detail/style_digits.hpp"
#include "grouping/integer.hpp"
#include "grouping/style.hpp"

namespace grouping {

enum class Leniency {
  kStrict,   // separators absent, or exactly where Grouped puts them
  kLenient,  // a separator between any two integer digits
};

namespace detail {

GROUPING_ALWAYS_INLINE bool IsAsciiDigit(char c) noexcept {
  return static_cast<unsigned char>(c - '0') < 10;
}

// Four bytes at `text`, the first in the lowest byte.
GROUPING_ALWAYS_INLINE std::uint32_t LoadLittleEndian(
    const char* text) noexcept {
  std::uint32_t word;
  std::memcpy(&word, text, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap32(word);
#endif
  return word;
}

// The value of the three ASCII digits in the low three bytes of `word`, the
// first in the lowest byte.
GROUPING_ALWAYS_INLINE unsigned ThreeDigits(std::uint32_t word) noexcept {
  const std::uint32_t bcd = word & 0x000f0f0fu;
  return (bcd & 0x0fu) * 100 + ((bcd >> 8) & 0x0fu) * 10 + (bcd >> 16);
}

// Whether `text` starts with `what` and a digit follows it.
GROUPING_ALWAYS_INLINE bool StartsBeforeDigit(const char* text,
                                              const char* last,
                                              std::string_view what) noexcept {
  if (static_cast<std::size_t>(last - text) <= what.size() ||
      text[0] != what[0]) {
    return false;
  }
  for (std::size_t i = 1; i < what.size(); ++i) {
    if (text[i] != what[i]) return false;
  }
  return IsAsciiDigit(text[what.size()]);
}

// Characters that a reader types for one another: the four spaces, and the
// three apostrophes (U+0027 on a keyboard, U+2019 and U+02BC in print).
inline constexpr std::string_view kSpaces[] = {" ", "\xc2\xa0", "\xe2\x80\x89",
                                               "\xe2\x80\xaf"};
inline constexpr std::string_view kApostrophes[] = {"'", "\xe2\x80\x99",
                                                    "\xca\xbc"};

struct LookAlikes {
  const std::string_view* begin = nullptr;
  const std::string_view* end = nullptr;
};

// The family that `character` belongs to; empty when it has none.
constexpr LookAlikes LookAlikesOf(std::string_view character) noexcept {
  for (const std::string_view space : kSpaces) {
    if (character == space) return {std::begin(kSpaces), std::end(kSpaces)};
  }
  for (const std::string_view apostrophe : kApostrophes) {
    if (character == apostrophe) {
      return {std::begin(kApostrophes), std::end(kApostrophes)};
    }
  }
  return {};
}

// On the reading path: one byte tells most separators apart, without the
// comparisons.
GROUPING_ALWAYS_INLINE constexpr bool HasLookAlikes(
    std::string_view character) noexcept {
  const auto lead = static_cast<unsigned char>(character[0]);
  if (lead != ' ' && lead != '\'' && lead != 0xc2 && lead != 0xca &&
      lead != 0xe2) {
    return false;
  }
  return LookAlikesOf(character).begin != nullptr;
}

// The size of a look-alike of the style's separator at `text`, other than
// the separator itself, a digit after it; 0 when there is none. The style's
// point is never a separator.
GROUPING_NOINLINE std::size_t OtherLookAlikeAt(const char* text,
                                               const char* last,
                                               const Style& style) noexcept {
  const LookAlikes family = LookAlikesOf(style.separator());
  for (const std::string_view* other = family.begin; other != family.end;
       ++other) {
    if (*other != style.point() && *other != style.separator() &&
        StartsBeforeDigit(text, last, *other)) {
      return other->size();
    }
  }
  return 0;
}


// The integer digits of a number, as they were found.
template <class Accumulator>
struct IntegerDigits {
  const char* end = nullptr;  // one past the last digit
  std::size_t digits = 0;     // leading zeros included
  std::size_t separators = 0;
  // Bit k: a separator with k digits to its right; whole while the digits
  // are fewer than 64.
  std::uint64_t positions = 0;
  Accumulator value = 0;  // the digits, modulo 2^bits
};

// Reads digits and separators from `text`, which is at a digit. A separator
// belongs to the number only when a digit follows it.
template <class Accumulator>
GROUPING_ALWAYS_INLINE IntegerDigits<Accumulator> ScanIntegerDigits(
    const char* text, const char* last, const Style& style,
    Leniency leniency) noexcept {
  IntegerDigits<Accumulator> scan;
  const bool look_alikes =
      leniency == Leniency::kLenient && HasLookAlikes(style.separator());
  // A style that groups nothing reads no separator: "1.5" is never 15 there.
  const bool takes_separators = style.groups();
  const std::string_view separator = style.separator();
  Accumulator value = 0;
  std::uint64_t positions = 0;
  // Locals, not the result's members, so that they stay in registers.
  std::size_t digits = 0;
  std::size_t separators = 0;
  for (;;) {
    const char* const run = text;
    for (; text != last; ++text) {
      const unsigned digit = static_cast<unsigned char>(*text) - unsigned{'0'};
      if (digit > 9) break;
      value = static_cast<Accumulator>(value * 10 + digit);
    }
    const auto length = static_cast<std::size_t>(text - run);
    digits += length;
    positions = length < 64 ? positions << length : 0;
    if (text == last || !takes_separators) break;
    std::size_t size =
        StartsBeforeDigit(text, last, separator) ? separator.size() : 0;
    if (size == 0 && look_alikes) size = OtherLookAlikeAt(text, last, style);
    if (size == 0) break;
    positions |= 1;
    ++separators;
    text += size;
    // The common case whole: three digits, a one-byte separator and a digit,
    // in one load and without a branch per byte.
    if (separator.size() == 1) {
      const auto byte = static_cast<unsigned char>(separator[0]);
      const std::uint32_t pattern = std::uint32_t{byte} << 24 | 0x00303030u;
      while (last - text >= 5) {
        const std::uint32_t word = LoadLittleEndian(text);
        // Nonzero unless: three digits, the separator, and a digit after it.
        const std::uint32_t wrong =
            ((word & 0xfff0f0f0u) ^ pattern) |
            (((word + 0x00060606u) & 0x00f0f0f0u) ^ 0x00303030u) |
            static_cast<std::uint32_t>(!IsAsciiDigit(text[4]));
        if (wrong != 0) break;
        const unsigned group = ThreeDigits(word);
        value = static_cast<Accumulator>(value * 1000 + group);
        positions = positions << 3 | 1;
        digits += 3;
        ++separators;
        text += 4;
      }
    }
  }
  scan.digits = digits;
  scan.separators = separators;
  scan.positions = positions;
  scan.value = value;
  scan.end = text;
  return scan;
}

// Whether the style is the commonest shape, for which ScanThousands reads.
GROUPING_ALWAYS_INLINE bool ReadsAsThousands(const Style& style,
                                             Leniency leniency) noexcept {
  return style.separator().size() == 1 &&
         style.pattern() == Pattern::kThousands &&
         style.min_grouping_digits() == 1 &&
         !(leniency == Leniency::kLenient && HasLookAlikes(style.separator()));
}

// The commonest style whole (ReadsAsThousands: a one-byte separator,
// groups of three, min_grouping_digits 1), a group per 4-byte load. Grouped
// writes 1 to 3 digits and then only groups of the separator and three
// digits, so text of that shape, with nothing after it that goes on with the
// number, is a number as Grouped writes it: strict reading need not check its
// separators, and lenient reading reads it the same. Digits without
// separators are read one by one. Returns false for other text at `text`
// (which is at a digit), for the general scan; `scan` is then not to be used.
template <class Accumulator>
GROUPING_ALWAYS_INLINE bool ScanThousands(
    const char* text, const char* last, char separator,
    IntegerDigits<Accumulator>& scan) noexcept {
  const char* const begin = text;
  Accumulator value = static_cast<unsigned char>(*text++) - unsigned{'0'};
  // Written out: GCC at -O2 keeps a two-step loop's counter.
  if (text != last && IsAsciiDigit(*text)) {
    value = static_cast<Accumulator>(
        value * 10 + (static_cast<unsigned char>(*text++) - unsigned{'0'}));
    if (text != last && IsAsciiDigit(*text)) {
      value = static_cast<Accumulator>(
          value * 10 + (static_cast<unsigned char>(*text++) - unsigned{'0'}));
    }
  }
  std::size_t separators = 0;
  if (text != last && IsAsciiDigit(*text)) {
    // Four digits or more: a number without separators, or one for the
    // general scan if a separator follows.
    for (; text != last; ++text) {
      const unsigned digit = static_cast<unsigned char>(*text) - unsigned{'0'};
      if (digit > 9) break;
      value = static_cast<Accumulator>(value * 10 + digit);
    }
  } else {
    const auto byte = static_cast<unsigned char>(separator);
    while (last - text >= 4) {
      const std::uint32_t word = LoadLittleEndian(text);
      // Zero for the separator and three digits; the digit bytes' high
      // nibbles are checked before and after adding 6, which carries only
      // out of a byte whose high nibble the first check already refuses.
      const std::uint32_t wrong =
          ((word & 0xf0f0f0ffu) ^ (0x30303000u | byte)) |
          (((word + 0x06060600u) & 0xf0f0f000u) ^ 0x30303000u);
      if (wrong != 0) break;
      const unsigned group = ThreeDigits(word >> 8);
      value = static_cast<Accumulator>(value * 1000 + group);
      ++separators;
      text += 4;
    }
    // Not behind a leading zero: the general scan refuses it.
    if (separators != 0 && *begin == '0') return false;
  }
  // A digit, or a separator and a digit, would go on with the number in
  // another shape: a group too long or too short.
  if (text != last &&
      (IsAsciiDigit(*text) ||
       (*text == separator && last - text >= 2 && IsAsciiDigit(text[1])))) {
    return false;
  }
  scan.end = text;
  scan.digits = static_cast<std::size_t>(text - begin) - separators;
  scan.separators = separators;
  scan.value = value;
  return true;
}

// Eight bytes at `text`, the first in the lowest byte.
GROUPING_ALWAYS_INLINE std::uint64_t LoadLittleEndian64(
    const char* text) noexcept {
  std::uint64_t word;
  std::memcpy(&word, text, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  return word;
}

// The value of eight digits given as their values in bytes, the first in
// the lowest byte (SWAR: pairs, fours, then eight).
GROUPING_ALWAYS_INLINE std::uint64_t ValueOfEightDigits(
    std::uint64_t digits) noexcept {
  digits = (digits * (10 * 256 + 1)) >> 8 & 0x00ff00ff00ff00ffu;
  digits = (digits * (100 * 65536 + 1)) >> 16 & 0x0000ffff0000ffffu;
  return (digits * ((std::uint64_t{10000} << 32) + 1)) >> 32;
}

// The digits of two groups, each the separator and three digits, the first
// separator in the lowest byte, once the word is XORed with two groups of
// zeros: the separators zero, the digits their values (SWAR: pairs, then
// halves of four digits, joined as thousands).
GROUPING_ALWAYS_INLINE std::uint64_t SixDigits(std::uint64_t digits) noexcept {
  digits = (digits * (10 * 256 + 1)) >> 8 & 0x00ff00ff00ff00ffu;
  digits = (digits * (100 * 65536 + 1)) >> 16 & 0x0000ffff0000ffffu;
  return (digits * ((std::uint64_t{1000} << 32) + 1)) >> 32;
}

#if GROUPING_SSE2
// A bit per byte of `bytes`, set where it is at most that byte of `limits`.
GROUPING_ALWAYS_INLINE int BytesWithin(__m128i bytes, __m128i limits) noexcept {
  return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(bytes, limits), limits));
}

// Digit values in bytes, as two 64-bit lanes of two groups each (3 digits
// behind a zero byte, or 4 digits): each lane's value, its upper group times
// `scale` plus its lower one. Tens and units in 16-bit lanes, then hundreds
// in 32-bit lanes, then the lanes' pairs.
GROUPING_ALWAYS_INLINE __m128i JoinGroupPairs(__m128i bytes,
                                              int scale) noexcept {
  const __m128i twos = _mm_add_epi16(
      _mm_mullo_epi16(_mm_and_si128(bytes, _mm_set1_epi16(0x00ff)),
                      _mm_set1_epi16(10)),
      _mm_srli_epi16(bytes, 8));
  const __m128i groups = _mm_madd_epi16(twos, _mm_set1_epi32(0x00010064));
  return _mm_add_epi64(_mm_mul_epu32(groups, _mm_set1_epi64x(scale)),
                       _mm_srli_epi64(groups, 32));
}

// The low and the high 64-bit lane.
GROUPING_ALWAYS_INLINE std::uint64_t LowLane(__m128i lanes) noexcept {
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(lanes));
}
GROUPING_ALWAYS_INLINE std::uint64_t HighLane(__m128i lanes) noexcept {
  return static_cast<std::uint64_t>(
      _mm_cvtsi128_si64(_mm_unpackhi_epi64(lanes, lanes)));
}
#endif

// By the count of digits before the groups, 1 to 3: the multipliers of the
// first, middle and last of them, in 16-bit lanes from the top; for 4,
// which no such text has, a top bit that refuses it.
inline constexpr std::uint64_t kLeadScales[5] = {
    0, 1, std::uint64_t{10} << 32 | 1,
    std::uint64_t{100} << 32 | std::uint64_t{10} << 16 | 1,
    std::uint64_t{1} << 63};

// 1000^g, the place of the digits before g groups; the odd group's, behind
// them, is one group lower.
inline constexpr std::uint64_t kLeadPowers[7] = {
    1, 1000, 1000000, 1000000000, 1000000000000, 1000000000000000,
    1000000000000000000};

// The commonest style's fast path, where the text to `last` is the number
// alone, as the end of a field is: a text of L bytes that Grouped wrote has
// g = (L - 1) / 4 groups and L - 4g digits before them, so every byte's
// place is known before any is read, and the text is read without a branch
// on its length. Groups in pairs, in 8-byte loads from the right; a pair or
// group that the text has not, from a word of zero groups; the 1 to 3 digits
// before the groups as bytes, the first, middle and last of them. `text` is
// at a digit. Whatever else the text is (followed by more, a leading zero
// before a separator, more than 27 bytes) is left to ScanThousands: false,
// `scan` not to be used.
template <class Accumulator>
GROUPING_ALWAYS_INLINE bool ScanWholeThousands(
    const char* text, const char* last, char separator,
    IntegerDigits<Accumulator>& scan) noexcept {
  const std::ptrdiff_t length = last - text;
  if (length > 27) return false;
  const char zeros[8] = {separator, '0', '0', '0', separator, '0', '0', '0'};
  // Addresses as integers: a group that the text has not would lie before
  // it, and is read from `zeros` instead.
  const auto end = reinterpret_cast<std::uintptr_t>(last);
  const auto zero_pair = reinterpret_cast<std::uintptr_t>(zeros + 0);
  // Plain digits, and most other text, show at the last group's separator.
  if (*reinterpret_cast<const char*>(
          ChooseIfAtLeast(length, 4, end - 4, zero_pair)) != separator) {
    return false;
  }
  const std::ptrdiff_t groups = (length - 1) >> 2;
  const std::ptrdiff_t lead = length - 4 * groups;  // 1 to 4
  const std::uint64_t pattern = LoadLittleEndian64(zeros);
  // The digits before the groups: the first, middle and last of them, in
  // 16-bit lanes, the last at the top; their value in the third lane of the
  // product with the multipliers.
  const auto byte_at = [text](std::ptrdiff_t at) GROUPING_INLINE_LAMBDA {
    return std::uint64_t{static_cast<unsigned char>(text[at])};
  };
  const std::uint64_t lead_digits =
      (byte_at(0) | byte_at(lead >> 1) << 16 | byte_at(lead - 1) << 32) ^
      0x0000003000300030u;
  const std::uint64_t scales = kLeadScales[lead];
  const std::uint64_t lead_value = (lead_digits * scales) >> 32 & 0xffffu;
  // The group after those digits when the groups are odd in number.
  const bool odd = (groups & 1) != 0;
  const std::uint32_t odd_group =
      LoadLittleEndian(Choose(odd, text + lead, zeros + 0)) ^
      static_cast<std::uint32_t>(pattern);
  // A first digit of 0 before a separator: less 1, it borrows from every
  // lane.
  const std::uint64_t lead_checked =
      lead_digits - static_cast<std::uint64_t>(groups != 0);
  const std::uint64_t lead_bytes =
      lead_checked | (lead_checked + 0x0000000600060006u);
  const std::uint64_t lead_wrong =
      (lead_bytes & 0x0000fff0fff0fff0u) | (scales >> 63);
  // The pairs from the right.
  const auto pair_address = [&](std::ptrdiff_t bound,
                                std::uintptr_t back) GROUPING_INLINE_LAMBDA {
    return reinterpret_cast<const char*>(
        ChooseIfAtLeast(groups, bound, end - back, zero_pair));
  };
  const char* const pair0_at = pair_address(2, 8);
  const char* const pair1_at = pair_address(4, 16);
  const char* const pair2_at = pair_address(6, 24);
#if GROUPING_SSE2
  // The four words in two registers, the odd group in the top four bytes,
  // so that each 64-bit lane ends as the thousands of its upper group plus
  // its lower one: separators 0 and digits at most 9, byte by byte; then
  // tens and units in 16-bit lanes, groups in 32-bit lanes, pairs in 64.
  const __m128i pattern_pairs =
      _mm_set1_epi64x(static_cast<long long>(pattern));
  const __m128i low_pairs = _mm_xor_si128(
      _mm_unpacklo_epi64(
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pair0_at)),
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pair1_at))),
      pattern_pairs);
  const __m128i high_pairs = _mm_xor_si128(
      _mm_unpacklo_epi64(
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pair2_at)),
          _mm_cvtsi64_si128(
              static_cast<long long>(std::uint64_t{odd_group} << 32))),
      _mm_set_epi64x(0, static_cast<long long>(pattern)));
  const __m128i limits = _mm_set1_epi64x(0x0909090009090900);
  if ((lead_wrong |
       static_cast<std::uint64_t>(
           (BytesWithin(low_pairs, limits) & BytesWithin(high_pairs, limits)) ^
           0xffff)) != 0) {
    return false;
  }
  const __m128i low_values = JoinGroupPairs(low_pairs, 1000);
  const __m128i high_values = JoinGroupPairs(high_pairs, 1000);
  const std::uint64_t odd_value = HighLane(high_values);
  const std::uint64_t below = LowLane(low_values) +
                              HighLane(low_values) * 1000000u +
                              LowLane(high_values) * 1000000000000u;
#else
  const std::uint64_t pair0 = LoadLittleEndian64(pair0_at) ^ pattern;
  const std::uint64_t pair1 = LoadLittleEndian64(pair1_at) ^ pattern;
  const std::uint64_t pair2 = LoadLittleEndian64(pair2_at) ^ pattern;
  // Each separator zero and each digit at most 9: adding 6 carries only out
  // of a byte whose high nibble is already wrong.
  const std::uint64_t bytes = odd_group | (odd_group + 0x06060600u) | pair0 |
                              (pair0 + 0x0606060006060600u) | pair1 |
                              (pair1 + 0x0606060006060600u) | pair2 |
                              (pair2 + 0x0606060006060600u);
  if (((bytes & 0xf0f0f0fff0f0f0ffu) | lead_wrong) != 0) return false;
  // The odd group's three digits: pairs, then the pair below times 100.
  const std::uint32_t odd_pairs =
      (odd_group * (10 * 256 + 1)) >> 8 & 0x00ff00ffu;
  const std::uint32_t odd_value =
      static_cast<std::uint32_t>(odd_pairs * (100 * 65536 + 1)) >> 16;
  const std::uint64_t below = SixDigits(pair0) + SixDigits(pair1) * 1000000u +
                              SixDigits(pair2) * 1000000000000u;
#endif
  const auto at = static_cast<std::size_t>(groups);
  scan.value = static_cast<Accumulator>(
      static_cast<Accumulator>(lead_value) * kLeadPowers[at] +
      static_cast<Accumulator>(odd_value) * kLeadPowers[at - odd] + below);
  scan.end = last;
  scan.digits = static_cast<std::size_t>(length - groups);
  scan.separators = static_cast<std::size_t>(groups);
  return true;
}

// Four zero digits, twice: the groups a shorter text has not.
inline constexpr char kZeroDigits[8] = {'0', '0', '0', '0', '0', '0', '0', '0'};

// Plain digits as the whole field, read as ScanWholeThousands reads grouped
// ones: a text of L bytes is g = L / 4 groups of four digits behind L % 4
// digits, in places known before any is read. Groups in pairs, in 8-byte
// loads from the right, a pair or group the text has not from zeros; the 0
// to 3 digits in front as their first, middle and last bytes. `text` is at
// a digit. False, `scan` not to be used, for anything but 1 to 20 digits to
// `last`.
template <class Accumulator>
GROUPING_ALWAYS_INLINE bool ScanWholeDigits(
    const char* text, const char* last,
    IntegerDigits<Accumulator>& scan) noexcept {
  const std::ptrdiff_t length = last - text;
  if (length > 20) return false;
  const std::ptrdiff_t groups = length >> 2;
  const std::ptrdiff_t lead = length & 3;
  const auto end = reinterpret_cast<std::uintptr_t>(last);
  const auto zeros = reinterpret_cast<std::uintptr_t>(kZeroDigits);
  // No digits in front: their bytes from the zeros, times 0.
  const char* const lead_text = Choose(lead != 0, text, kZeroDigits + 0);
  const std::ptrdiff_t lead_last = Choose(lead != 0, lead - 1, lead);
  const auto byte_at = [lead_text](std::ptrdiff_t at) GROUPING_INLINE_LAMBDA {
    return std::uint64_t{static_cast<unsigned char>(lead_text[at])};
  };
  const std::uint64_t lead_digits =
      (byte_at(0) | byte_at(lead >> 1) << 16 | byte_at(lead_last) << 32) ^
      0x0000003000300030u;
  const std::uint64_t lead_value =
      (lead_digits * kLeadScales[lead]) >> 32 & 0xffffu;
  const std::uint64_t lead_wrong =
      (lead_digits | (lead_digits + 0x0000000600060006u)) & 0x0000fff0fff0fff0u;
  const bool odd = (groups & 1) != 0;
  const std::uint32_t odd_group =
      LoadLittleEndian(Choose(odd, text + lead, kZeroDigits + 0)) ^ 0x30303030u;
  const char* const pair0_at =
      reinterpret_cast<const char*>(ChooseIfAtLeast(groups, 2, end - 8, zeros));
  const char* const pair1_at = reinterpret_cast<const char*>(
      ChooseIfAtLeast(groups, 4, end - 16, zeros));
#if GROUPING_SSE2
  // The pairs in one register; the odd group, as the last four of eight
  // digits, in another.
  const __m128i zero_digits = _mm_set1_epi8('0');
  const __m128i pairs = _mm_xor_si128(
      _mm_unpacklo_epi64(
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pair0_at)),
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pair1_at))),
      zero_digits);
  const __m128i odd_lanes =
      _mm_cvtsi64_si128(static_cast<long long>(std::uint64_t{odd_group} << 32));
  const __m128i limits = _mm_set1_epi8(9);
  if ((lead_wrong |
       static_cast<std::uint64_t>(
           (BytesWithin(pairs, limits) & BytesWithin(odd_lanes, limits)) ^
           0xffff)) != 0) {
    return false;
  }
  const __m128i pair_values = JoinGroupPairs(pairs, 10000);
  const std::uint64_t odd_value = LowLane(JoinGroupPairs(odd_lanes, 10000));
  const std::uint64_t below =
      LowLane(pair_values) + HighLane(pair_values) * 100000000u;
#else
  const std::uint64_t pair0 =
      LoadLittleEndian64(pair0_at) ^ 0x3030303030303030u;
  const std::uint64_t pair1 =
      LoadLittleEndian64(pair1_at) ^ 0x3030303030303030u;
  // Each digit at most 9: adding 6 carries only out of a byte whose high
  // nibble is already wrong.
  const std::uint64_t bytes = odd_group | (odd_group + 0x06060606u) | pair0 |
                              (pair0 + 0x0606060606060606u) | pair1 |
                              (pair1 + 0x0606060606060606u);
  if (((bytes & 0xf0f0f0f0f0f0f0f0u) | lead_wrong) != 0) return false;
  const std::uint64_t odd_value =
      ValueOfEightDigits(std::uint64_t{odd_group} << 32);
  const std::uint64_t below =
      ValueOfEightDigits(pair0) + ValueOfEightDigits(pair1) * 100000000u;
#endif
  // 10^(4g), that of the digits in front of g groups; none lead 5 groups.
  static constexpr std::uint64_t kGroupPowers[6] = {
      1, 10000, 100000000, 1000000000000, 10000000000000000, 0};
  const auto at = static_cast<std::size_t>(groups);
  scan.value = static_cast<Accumulator>(
      static_cast<Accumulator>(lead_value) * kGroupPowers[at] +
      static_cast<Accumulator>(odd_value) * kGroupPowers[at - odd] + below);
  scan.end = last;
  scan.digits = static_cast<std::size_t>(length);
  scan.separators = 0;
  return true;
}

// Style::SeparatorCount for any number of digits, also beyond INT_MAX.
inline std::size_t SeparatorCountOf(const Style& style,
                                    std::size_t digits) noexcept {
  if (digits <= static_cast<std::size_t>(INT_MAX)) {
    return static_cast<std::size_t>(
        style.SeparatorCount(static_cast<int>(digits)));
  }
  if (style.pattern() == Pattern::kNone) return 0;
  // So many digits pass any min_grouping_digits: count group by group, then
  // the repeating last size.
  std::size_t count = 0;
  for (int i = 0; i < Grouping::kMaxSizes; ++i) {
    const int group = style.GroupSize(i);
    if (group < 1 || group == INT_MAX) return count;
    digits -= static_cast<std::size_t>(group);
    ++count;
  }
  const int tail = style.GroupSize(INT_MAX);  // past every size
  if (tail < 1 || tail == INT_MAX) return count;
  return count + (digits - 1) / static_cast<std::size_t>(tail);
}

// The size of the `index`-th group from the right, for any index: past the
// grouping's sizes every group has the last size.
inline int GroupSizeOf(const Style& style, std::size_t index) noexcept {
  return style.GroupSize(index < std::size_t{Grouping::kMaxSizes}
                             ? static_cast<int>(index)
                             : INT_MAX);
}

// For long numbers: walks from the right over the groups that Grouped writes.
// The text between `begin` and `end` is digits and exactly `count`
// separators.
GROUPING_NOINLINE bool GroupsMatchFromTheRight(const char* begin,
                                               const char* end,
                                               const Style& style,
                                               std::size_t count) noexcept {
  const std::string_view separator = style.separator();
  const char* text = end;
  for (std::size_t i = 0; i < count; ++i) {
    const int group = GroupSizeOf(style, i);
    if (group < 1 || text - begin <= group) return false;
    for (const char* digit = text - group; digit != text; ++digit) {
      if (!IsAsciiDigit(*digit)) return false;
    }
    text -= group;
    if (static_cast<std::size_t>(text - begin) <= separator.size() ||
        std::memcmp(text - separator.size(), separator.data(),
                    separator.size()) != 0) {
      return false;
    }
    text -= separator.size();
  }
  return true;
}

// Bit r: Grouped puts a separator with r digits to its right, when it puts
// that many; r < 64.
GROUPING_ALWAYS_INLINE std::uint64_t SeparatorPlaces(
    const Style& style) noexcept {
  std::uint64_t places = 0;
  int right = 0;
  if (style.pattern() != Pattern::kOther) {
    // Unrolled, so that it folds to a constant for a constant style; the
    // three patterns' group sizes are no table that the unrolled indices
    // could run past.
#if defined(__clang__)
#pragma unroll
#elif defined(__GNUC__)
#pragma GCC unroll 64
#endif
    for (int i = 0; i < 63; ++i) {
      const int group = style.GroupSize(i);
      if (group < 1 || group >= 64 - right) break;
      right += group;
      places |= std::uint64_t{1} << right;
    }
    return places;
  }
  for (int i = 0; i < 63; ++i) {
    const int group = style.GroupSize(i);
    if (group < 1 || group >= 64 - right) break;
    right += group;
    places |= std::uint64_t{1} << right;
  }
  return places;
}

// Strict reading: no separator at all, or each where Grouped puts one for
// this many digits. Without a loop on the count: the separators found must be
// the rightmost of the style's places, and as many as Grouped writes.
// kLong: the digits may be 64 or more.
template <class Accumulator, bool kLong = true>
GROUPING_ALWAYS_INLINE bool SeparatorsAsGrouped(
    const IntegerDigits<Accumulator>& scan, const char* begin,
    const Style& style) noexcept {
  if (scan.separators == 0) return true;
  const std::size_t count =
      kLong ? SeparatorCountOf(style, scan.digits)
            : static_cast<std::size_t>(
                  style.SeparatorCount(static_cast<int>(scan.digits)));
  if (scan.separators != count) return false;
  if (kLong && scan.digits >= 64) {
    return GroupsMatchFromTheRight(begin, scan.end, style, count);
  }
  const int highest = 63 - __builtin_clzll(scan.positions);
  const std::uint64_t below =
      highest == 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << highest) - 1;
  return scan.positions == (SeparatorPlaces(style) & below);
}

// Grouped never writes a separator behind a leading zero: "0,250" and
// "0.500" are decimals of another convention, not 250 and 500.
template <class Accumulator>
GROUPING_ALWAYS_INLINE bool SeparatorAfterLeadingZero(
    const IntegerDigits<Accumulator>& scan, const char* digits) noexcept {
  return scan.separators != 0 && *digits == '0';
}

// The exact magnitude of a number's digits, when it fits `Unsigned`.
template <class Unsigned>
GROUPING_NOINLINE bool ExactMagnitude(const char* begin, const char* end,
                                      Unsigned& magnitude) noexcept {
  Unsigned value = 0;
  for (const char* text = begin; text != end; ++text) {
    if (!IsAsciiDigit(*text)) continue;
    const auto digit = static_cast<Unsigned>(*text - '0');
    if (__builtin_mul_overflow(value, Unsigned{10}, &value) ||
        __builtin_add_overflow(value, digit, &value)) {
      return false;
    }
  }
  magnitude = value;
  return true;
}

template <class T>
using EnableIfReadable = typename std::enable_if<
    IntegerTraits<T>::kGroupable || std::is_same<T, float>::value ||
        std::is_same<T, double>::value || std::is_same<T, long double>::value,
    int>::type;

template <class T>
constexpr bool IsUnsignedInteger() noexcept {
  if constexpr (IntegerTraits<T>::kGroupable) {
    return !IntegerTraits<T>::kSigned;
  } else {
    return false;
  }
}

// A floating-point number's text, once its separators are known to be right.
struct FloatDigits {
  const char* digits;       // the first integer digit
  const char* integer_end;  // one past the last integer digit
  const char* fraction;     // the first fraction digit, or nullptr
  const char* end;          // one past the number
  std::size_t count;        // integer and fraction digits
  std::size_t decimals;     // fraction digits
  std::uint64_t mantissa;   // all the digits, modulo 2^64
  bool negative;
};

// The conversions beyond the fast path, and inf and nan, in parse.cpp.
std::from_chars_result ConvertDigits(const FloatDigits& number,
                                     float& value) noexcept;
std::from_chars_result ConvertDigits(const FloatDigits& number,
                                     double& value) noexcept;
std::from_chars_result ConvertDigits(const FloatDigits& number,
                                     long double& value) noexcept;
std::from_chars_result ReadSpecial(const char* first, const char* text,
                                   const char* last, bool negative,
                                   float& value) noexcept;
std::from_chars_result ReadSpecial(const char* first, const char* text,
                                   const char* last, bool negative,
                                   double& value) noexcept;
std::from_chars_result ReadSpecial(const char* first, const char* text,
                                   const char* last, bool negative,
                                   long double& value) noexcept;

// The commonest style's fast path for a float's text that is the whole
// field, as ScanWholeThousands and ScanWholeDigits are for an integer: the
// decimals are the digits that end the text, found in the 8 bytes before
// `last` at once, and the point must stand in front of them; the integer
// digits before it are then a whole text that one of those two reads. The
// decimals' value comes from the same word, the bytes before them zeroed.
// False, `number` not to be used, for any other text: no point in those
// bytes, 8 decimals or more, fewer than 8 bytes from `first`, or integer
// digits of another shape; the general scan reads those.
GROUPING_ALWAYS_INLINE bool ScanWholeDecimal(const char* first,
                                             const char* text, const char* last,
                                             char separator, char point,
                                             FloatDigits& number) noexcept {
  if (last - first < 8) return false;
  const std::uint64_t word = LoadLittleEndian64(last - 8);
  const std::uint64_t values = word ^ 0x3030303030303030u;
  // Bit 7 of each byte that is not a digit: a high nibble other than 3, or
  // a low one above 9 (adding 6 carries into bit 4; the low nibbles alone,
  // so that nothing carries into the next byte).
  const std::uint64_t wrong =
      (values & 0xf0f0f0f0f0f0f0f0u) |
      (((values & 0x0f0f0f0f0f0f0f0fu) + 0x0606060606060606u) &
       0x1010101010101010u);
  const std::uint64_t not_digit =
      (((wrong & 0x7f7f7f7f7f7f7f7fu) + 0x7f7f7f7f7f7f7f7fu) | wrong) &
      0x8080808080808080u;
  if (not_digit == 0) return false;
  // The last byte that is not a digit, and the decimals after it.
  const int at = (63 - __builtin_clzll(not_digit)) >> 3;
  const int decimals = 7 - at;
  if (decimals == 0 || static_cast<char>(word >> (8 * at)) != point) {
    return false;
  }
  const char* const point_at = last - 8 + at;
  IntegerDigits<std::uint64_t> scan;
  if (!ScanWholeThousands(text, point_at, separator, scan) &&
      !ScanWholeDigits(text, point_at, scan)) {
    return false;
  }
  // The decimals as the last digits of eight, the bytes before them zero.
  const std::uint64_t fraction =
      ValueOfEightDigits(values & (~std::uint64_t{0} << (8 * at) << 8));
  const auto count = static_cast<std::size_t>(decimals);
  number.digits = text;
  number.integer_end = point_at;
  number.fraction = point_at + 1;
  number.end = last;
  number.count = scan.digits + count;
  number.decimals = count;
  number.mantissa = scan.value * kPowersOf10[count] + fraction;
  return true;
}

// Any float's text at `text`, which is at a digit, into `number` (whose sign
// is set): false where a separator is out of place. kGeneral: without the
// commonest style's fast path.
template <bool kGeneral>
GROUPING_ALWAYS_INLINE bool ScanFloatDigits(const char* text, const char* last,
                                            const Style& style,
                                            Leniency leniency,
                                            FloatDigits& number) noexcept {
  IntegerDigits<std::uint64_t> scan;
  const bool as_thousands =
      !kGeneral && ReadsAsThousands(style, leniency) &&
      ScanThousands(text, last, style.separator()[0], scan);
  if (!as_thousands) {
    scan = ScanIntegerDigits<std::uint64_t>(text, last, style, leniency);
    if (SeparatorAfterLeadingZero(scan, text)) return false;
    if (leniency == Leniency::kStrict &&
        !SeparatorsAsGrouped(scan, text, style)) {
      return false;
    }
  }
  number.digits = text;
  number.integer_end = scan.end;
  number.fraction = nullptr;
  number.end = scan.end;
  number.count = scan.digits;
  number.decimals = 0;
  number.mantissa = scan.value;
  const std::string_view point = style.point();
  if (StartsBeforeDigit(scan.end, last, point)) {
    const char* const fraction = scan.end + point.size();
    const char* end = fraction;
    std::uint64_t mantissa = scan.value;
    for (; end != last; ++end) {
      const unsigned digit = static_cast<unsigned char>(*end) - unsigned{'0'};
      if (digit > 9) break;
      mantissa = mantissa * 10 + digit;
    }
    number.fraction = fraction;
    number.end = end;
    number.decimals = static_cast<std::size_t>(end - fraction);
    number.count += number.decimals;
    number.mantissa = mantissa;
  }
  return true;
}

// Clinger's fast path: a mantissa and a power of ten that are both exact, so
// that the one rounding is the division's.
template <class Float>
struct ExactPowers;
template <>
struct ExactPowers<double> {
  static constexpr std::uint64_t kMaxMantissa = std::uint64_t{1} << 53;
  static constexpr std::size_t kMaxDecimals = 22;
  static constexpr double kPowers[23] = {
      1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
};
template <>
struct ExactPowers<float> {
  static constexpr std::uint64_t kMaxMantissa = std::uint64_t{1} << 24;
  static constexpr std::size_t kMaxDecimals = 10;
  static constexpr float kPowers[11] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                        1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
};

// The fast path rounds as the thread does; only rounding to nearest is what
// std::from_chars gives.
inline bool RoundsToNearest() noexcept {
  static volatile float smallest = 1.17549435e-38f;
  const float tiny = smallest;
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfloat-equal"
#endif
  return tiny + 1.0f == 1.0f - tiny;
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
}

// The value of the digits read: by Clinger's fast path, or exactly by
// ConvertDigits.
template <class Float>
GROUPING_ALWAYS_INLINE std::from_chars_result FloatOfDigits(
    const FloatDigits& number, Float& value) noexcept {
  // Where arithmetic is done wider than the type (x87), the division would
  // round twice.
  if constexpr (!std::is_same<Float, long double>::value &&
                FLT_EVAL_METHOD == 0) {
    using Powers = ExactPowers<Float>;
    if (number.count <= 19 && number.mantissa <= Powers::kMaxMantissa &&
        number.decimals <= Powers::kMaxDecimals && RoundsToNearest()) {
      const Float magnitude = static_cast<Float>(number.mantissa) /
                              Powers::kPowers[number.decimals];
      // Times 1 or -1, exact, where a choice would be a jump.
      static constexpr Float kSigns[2] = {Float{1}, Float{-1}};
      value = magnitude * kSigns[number.negative ? 1 : 0];
      return {number.end, std::errc{}};
    }
  }
  return ConvertDigits(number, value);
}

// Any text at `text`, a digit, after the sign. kGeneral: by the general scan
// alone, which the fast paths read as.
template <class Float, bool kGeneral>
GROUPING_NOINLINE std::from_chars_result ReadAnyFloat(
    const char* first, const char* text, const char* last, bool negative,
    Float& value, const Style& style, Leniency leniency) noexcept {
  FloatDigits number;  // every field set by the scan
  number.negative = negative;
  if (!ScanFloatDigits<kGeneral>(text, last, style, leniency, number)) {
    return {first, std::errc::invalid_argument};
  }
  return FloatOfDigits(number, value);
}

// The commonest style's whole field inline, anything else out of line.
template <class Float, bool kGeneral = false>
GROUPING_ALWAYS_INLINE std::from_chars_result ReadFloat(
    const char* first, const char* last, Float& value, const Style& style,
    Leniency leniency) noexcept {
  // The sign without a branch: half the numbers of a column may be negative.
  if (first == last) return {first, std::errc::invalid_argument};
  const bool negative = *first == '-';
  const char* const text = first + (negative ? 1 : 0);
  if (text == last) return {first, std::errc::invalid_argument};
  if (!IsAsciiDigit(*text))
    return ReadSpecial(first, text, last, negative, value);
  if (!kGeneral && ReadsAsThousands(style, leniency) &&
      style.point().size() == 1) {
    FloatDigits number;  // every field set when the scan takes the text
    number.negative = negative;
    if (ScanWholeDecimal(first, text, last, style.separator()[0],
                         style.point()[0], number)) {
      return FloatOfDigits(number, value);
    }
  }
  return ReadAnyFloat<Float, kGeneral>(first, text, last, negative, value,
                                       style, leniency);
}

// What Parse throws when FromChars did not read the whole text.
[[noreturn]] void ThrowParseError(std::string_view text, const Style& style,
                                  Leniency leniency,
                                  std::from_chars_result result,
                                  bool integer_type, bool unsigned_type);

}  // namespace detail

namespace detail {

template <class Number>
std::from_chars_result FromCharsInStyleDigits(const char* first,
                                              const char* last, Number& value,
                                              const Style& style,
                                              Leniency leniency) noexcept;

}  // namespace detail

// Reads one number at `first`, as std::from_chars does: no white space
// skipped, no '+', '-' only for signed and floating-point types, no exponent;
// the style's separators between integer digits, its point before the
// fraction. {one past the number, errc{}} on success; {first,
// errc::invalid_argument} when there is no number, a separator follows a
// leading zero or, strictly, a separator is out of place; {one past the number, errc::result_out_of_range} when the
// type cannot hold it. `value` is written only on success. Never reads at or
// past `last`, never reads a locale, never allocates (but for a number of
// more than 128 bytes in a style of digits or a minus of its own).
namespace detail {

template <class Integer>
std::from_chars_result ReadLongInteger(const char* first, const char* last,
                                       Integer& value, const Style& style,
                                       Leniency leniency) noexcept;

// kLong: the text has more digits than the accumulator holds exactly, and
// perhaps 64 or more. Otherwise such a text is passed on to ReadLongInteger,
// so that the common path keeps no state across a call.
template <class Integer, bool kLong>
GROUPING_ALWAYS_INLINE std::from_chars_result ReadInteger(
    const char* first, const char* last, Integer& value, const Style& style,
    Leniency leniency) noexcept {
  using Traits = IntegerTraits<Integer>;
  using Unsigned = typename Traits::Unsigned;
  // 64 bits for the narrow types: no digit count of theirs needs a check in
  // the loop.
  using Accumulator = typename std::conditional<(sizeof(Unsigned) <= 8),
                                                std::uint64_t, Unsigned>::type;
  constexpr std::size_t kExactDigits = sizeof(Accumulator) == 8 ? 19 : 38;
  const char* text = first;
  bool negative = false;
  if (text != last && *text == '-') {
    if constexpr (!Traits::kSigned) return {first, std::errc::invalid_argument};
    negative = true;
    ++text;
  }
  if (text == last || !IsAsciiDigit(*text)) {
    return {first, std::errc::invalid_argument};
  }
  IntegerDigits<Accumulator> scan;
  const bool as_thousands =
      !kLong && ReadsAsThousands(style, leniency) &&
      (ScanWholeThousands(text, last, style.separator()[0], scan) ||
       ScanWholeDigits(text, last, scan) ||
       ScanThousands(text, last, style.separator()[0], scan));
  if (!as_thousands) {
    scan = ScanIntegerDigits<Accumulator>(text, last, style, leniency);
  }
  if (!as_thousands && SeparatorAfterLeadingZero(scan, text)) {
    return {first, std::errc::invalid_argument};
  }
  if constexpr (!kLong) {
    if (scan.digits > kExactDigits + 1) {
      return ReadLongInteger(first, last, value, style, leniency);
    }
  }
  if (leniency == Leniency::kStrict && !as_thousands &&
      !SeparatorsAsGrouped<Accumulator, kLong>(scan, text, style)) {
    return {first, std::errc::invalid_argument};
  }
  Accumulator magnitude = scan.value;
  if (scan.digits == kExactDigits + 1) {
    // The digits after the first are below 10^kExactDigits, so they are
    // what the accumulator holds less the first digit's part.
    const auto lead = static_cast<unsigned>(*text - '0');
    const Accumulator power =
        kPowersOf10[19] *
        (kExactDigits == 19 ? Accumulator{1} : Accumulator{kPowersOf10[19]});
    const Accumulator rest =
        static_cast<Accumulator>(scan.value - lead * power);
    const auto most = static_cast<Accumulator>(~Accumulator{0});
    if (lead > most / power || rest > most - lead * power) {
      return {scan.end, std::errc::result_out_of_range};
    }
  } else if (kLong && scan.digits > kExactDigits &&
             !ExactMagnitude(text, scan.end, magnitude)) {
    return {scan.end, std::errc::result_out_of_range};
  }
  const auto largest = static_cast<Unsigned>(~Unsigned{0});
  const Accumulator limit =
      Traits::kSigned
          ? static_cast<Accumulator>(largest / 2) + (negative ? 1u : 0u)
          : static_cast<Accumulator>(largest);
  if (magnitude > limit) return {scan.end, std::errc::result_out_of_range};
  const auto bits = static_cast<Unsigned>(magnitude);
  value =
      static_cast<Integer>(negative ? static_cast<Unsigned>(0u - bits) : bits);
  return {scan.end, std::errc{}};
}

template <class Integer>
GROUPING_NOINLINE std::from_chars_result ReadLongInteger(
    const char* first, const char* last, Integer& value, const Style& style,
    Leniency leniency) noexcept {
  return ReadInteger<Integer, true>(first, last, value, style, leniency);
}

}  // namespace detail

template <class Integer, detail::EnableIfInteger<Integer> = 0>
GROUPING_ALWAYS_INLINE std::from_chars_result FromChars(
    const char* first, const char* last, Integer& value,
    const Style& style = kEnglish,
    Leniency leniency = Leniency::kStrict) noexcept {
  if (!style.ascii_digits_and_minus()) {
    return detail::FromCharsInStyleDigits(first, last, value, style,
                                          leniency);
  }
  return detail::ReadInteger<Integer, false>(first, last, value, style,
                                             leniency);
}

// Floating-point numbers: the integer digits as above, then optionally the
// style's point and one or more digits; or inf, infinity or nan in any case.
// The value is exactly the one std::from_chars gives for the same digits
// without separators and with '.' as the point, at any length.
template <class Float, detail::EnableIfFloat<Float> = 0>
GROUPING_ALWAYS_INLINE std::from_chars_result FromChars(
    const char* first, const char* last, Float& value,
    const Style& style = kEnglish,
    Leniency leniency = Leniency::kStrict) noexcept {
  if (!style.ascii_digits_and_minus()) {
    return detail::FromCharsInStyleDigits(first, last, value, style,
                                          leniency);
  }
  return detail::ReadFloat(first, last, value, style, leniency);
}

namespace detail {

// The text in ASCII digits, read, and its end found in the text given.
template <class Number>
GROUPING_NOINLINE std::from_chars_result FromCharsInStyleDigits(
    const char* first, const char* last, Number& value, const Style& style,
    Leniency leniency) noexcept {
  const AsciiDigitsText text(first, last, style,
                             leniency == Leniency::kLenient, false);
  if (!text.complete()) return {first, std::errc::not_enough_memory};
  const std::from_chars_result read = FromChars(
      text.begin(), text.end(), value, WithAsciiDigits(style), leniency);
  return {text.Origin(read.ptr), read.ec};
}

}  // namespace detail

// The whole text as one number. Throws std::invalid_argument, saying what is
// wrong and at which byte, when the text is not exactly one number, and
// std::out_of_range when `Number` cannot hold it.
template <class Number, detail::EnableIfReadable<Number> = 0>
inline Number Parse(std::string_view text, const Style& style = kEnglish,
                    Leniency leniency = Leniency::kStrict) {
  Number value{};
  const char* const last = text.data() + text.size();
  const std::from_chars_result result =
      FromChars(text.data(), last, value, style, leniency);
  if (result.ec != std::errc{} || result.ptr != last) {
    detail::ThrowParseError(text, style, leniency, result,
                            detail::IntegerTraits<Number>::kGroupable,
                            detail::IsUnsignedInteger<Number>());
  }
  return value;
}

}  // namespace grouping
