// What the fixed and the shortest paths share: a float's fields, and a
// decimal number's text put together from its digits in a style (the sign,
// the grouped integer digits, the point and the fraction) when the digits
// come as text.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "grouping/detail/any_grouping.hpp"
#include "grouping/detail/compiler_helpers.hpp"
#include "grouping/integer.hpp"
#include "grouping/style.hpp"

// Which way a fast path's test mostly goes, said where a compiler could not
// know it: taken for a cold path, the fast one would divide by constants in
// hardware. (What a fast path calls when it does not apply is kept out of
// line, GROUPING_NOINLINE, so that the fast path stays small enough to inline
// at every call.)
#if defined(__GNUC__)
#define GROUPING_LIKELY(condition) __builtin_expect(!!(condition), 1)
#else
#define GROUPING_LIKELY(condition) (condition)
#endif

namespace grouping {
namespace detail {

template <class T>
using EnableIfFloat =
    typename std::enable_if<std::is_same<T, float>::value ||
                                std::is_same<T, double>::value ||
                                std::is_same<T, long double>::value,
                            int>::type;

// The most digits in front of the point of any finite value: 309 for a
// double, whose largest value is below 10^309.
template <class Float>
constexpr int MaxIntegerDigits() noexcept {
  return std::numeric_limits<Float>::max_exponent10 + 1;
}

// Bytes of `digits` integer digits grouped in `style`.
constexpr std::size_t GroupedDigitsLength(int digits,
                                          const Style& style) noexcept {
  return static_cast<std::size_t>(digits) * style.digits().size() +
         static_cast<std::size_t>(style.SeparatorCount(digits)) *
             style.separator().size();
}

// A double or float split into its fields: the magnitude is
// significand * 2^exponent.
struct BinaryFloat {
  bool negative;
  bool finite;
  bool nan;
  std::uint64_t significand;
  int exponent;
};

template <class Float>
GROUPING_ALWAYS_INLINE BinaryFloat Decompose(Float value) noexcept {
  constexpr bool kDouble = std::is_same<Float, double>::value;
  static_assert(kDouble || std::is_same<Float, float>::value,
                "a double or a float");
  constexpr int kFractionBits = kDouble ? 52 : 23;
  constexpr int kExponentMask = kDouble ? 0x7ff : 0xff;
  constexpr int kBias = (kDouble ? 1023 : 127) + kFractionBits;
  using Bits =
      typename std::conditional<kDouble, std::uint64_t, std::uint32_t>::type;
  Bits bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>(bits >> kFractionBits) & kExponentMask;
  const std::uint64_t fraction = bits & ((Bits{1} << kFractionBits) - 1);
  BinaryFloat parts{};
  parts.negative = (bits >> (sizeof(Bits) * 8 - 1)) != 0;
  parts.finite = biased != kExponentMask;
  parts.nan = !parts.finite && fraction != 0;
  parts.significand =
      biased != 0 ? fraction | (std::uint64_t{1} << kFractionBits) : fraction;
  parts.exponent = (biased != 0 ? biased : 1) - kBias;
  return parts;
}

// The common text, made whole with a few fixed-size stores and no loop: a
// value below 10^12 with up to three decimals, in a style that puts a
// one-byte separator between every three digits and has a one-byte point.
// The four groups of three are stored whole, leading zeros and all, then the
// point and three decimals; the text is the part of that which counts, so
// that no digit count becomes a branch. It is copied out only once measured.
inline constexpr std::uint64_t kShortTextLimit = 1000000000000u;  // 10^12
inline constexpr int kShortTextDecimals = 3;

// Whether the integer digits are such (below `limit`): `separators` as the
// style counts them for `digits` digits.
GROUPING_ALWAYS_INLINE bool FitsGroupsOfThree(
    std::uint64_t whole, int digits, int separators, const Style& style,
    std::uint64_t limit = kShortTextLimit) noexcept {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // Thousands without a minimum always have a separator every three digits.
  return whole < limit && style.separator().size() == 1 &&
         style.point().size() == 1 &&
         (style.pattern() == Pattern::kThousands
              ? style.min_grouping_digits() == 1 ||
                    separators == (digits - 1) / 3
              : digits <= 3 && separators == 0);
#else
  static_cast<void>(whole);
  static_cast<void>(digits);
  static_cast<void>(separators);
  static_cast<void>(style);
  static_cast<void>(limit);
  return false;
#endif
}

GROUPING_ALWAYS_INLINE bool FitsShortText(std::uint64_t whole, int digits,
                                          int separators, int decimals,
                                          const Style& style) noexcept {
  return decimals <= kShortTextDecimals &&
         FitsGroupsOfThree(whole, digits, separators, style);
}

// Whether ShortText::MakeWide writes these integer digits (below 10^12) as
// the style does: a separator and point of any size, and either every group
// of the pattern present (thousands, or three then twos) or none at all.
// Not a style whose minimum leaves out a separator the stores would put in.
GROUPING_ALWAYS_INLINE bool FitsWideText(std::uint64_t whole, int digits,
                                         int separators,
                                         const Style& style) noexcept {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  int every_group = -1;
  switch (style.pattern()) {
    case Pattern::kThousands:
      every_group = (digits - 1) / 3;
      break;
    case Pattern::kIndian:
      every_group = digits <= 3 ? 0 : 1 + (digits - 4) / 2;
      break;
    case Pattern::kNone:
    case Pattern::kOther:
      every_group = digits <= 3 ? 0 : -1;
      break;
  }
  // Without a minimum, both patterns always have every group.
  const bool every =
      style.min_grouping_digits() == 1 && style.pattern() != Pattern::kNone &&
      style.pattern() != Pattern::kOther;
  return whole < kShortTextLimit && (every || separators == every_group);
#else
  static_cast<void>(whole);
  static_cast<void>(digits);
  static_cast<void>(separators);
  static_cast<void>(style);
  return false;
#endif
}

// The up to four bytes of `text` in the low bytes of a word, the rest 0.
// They are read whole: a Style keeps its separator and point in four bytes.
GROUPING_ALWAYS_INLINE std::uint64_t SmallTextWord(
    std::string_view text) noexcept {
  std::uint32_t word;
  std::memcpy(&word, text.data(), 4);
  return word & ((std::uint64_t{1} << (8 * text.size())) - 1);
}

// `lead` (its low `lead_bytes` bytes) followed by the last `count` of the
// three digits of `three` (< 1000), stored as 8 bytes at `at`: the bytes past
// them are overwritten by the next store.
GROUPING_ALWAYS_INLINE void StoreLeadAndDigits(char* at, std::uint64_t lead,
                                               std::size_t lead_bytes,
                                               std::uint64_t three,
                                               int count) noexcept {
  std::uint32_t digits;
  std::memcpy(&digits, kDigits.entries[three], 4);
  const std::uint64_t word =
      lead | std::uint64_t{digits >> (8 * (4 - count))} << (8 * lead_bytes);
  std::memcpy(at, &word, 8);
}

#if defined(__SIZEOF_INT128__)
// floor(n / 10^d) for n < 2^63 and d <= 19 without a division, and without a
// branch when d is not a constant: n * m / 2^shift with
// shift = 63 + ceil(log2(10^d)) and m = ceil(2^shift / 10^d) < 2^64. m * 10^d
// exceeds 2^shift by less than 10^d <= 2^(shift - 63), so n * m / 2^shift
// exceeds n / 10^d by less than n / 2^63 / 10^d < 1 / 10^d: too little to
// carry it past the next integer, as its fraction is at most 1 - 1 / 10^d.
inline constexpr int kMaxDivisorDigits = 19;

struct PowerOf10Divisors {
  std::uint64_t multipliers[kMaxDivisorDigits + 1];
  int shifts[kMaxDivisorDigits + 1];

  constexpr PowerOf10Divisors() : multipliers(), shifts() {
    Uint128 power = 1;
    for (int d = 0; d <= kMaxDivisorDigits; ++d) {
      int bits = 0;
      while ((Uint128{1} << bits) < power) ++bits;
      shifts[d] = 63 + bits;
      multipliers[d] = static_cast<std::uint64_t>(
          ((Uint128{1} << shifts[d]) + power - 1) / power);
      power *= 10;
    }
  }
};
inline constexpr PowerOf10Divisors kPowerOf10Divisors{};

GROUPING_ALWAYS_INLINE std::uint64_t DividePowerOf10(std::uint64_t n,
                                                     int d) noexcept {
  return static_cast<std::uint64_t>(
      (static_cast<Uint128>(n) * kPowerOf10Divisors.multipliers[d]) >>
      kPowerOf10Divisors.shifts[d]);
}
#endif

// "ddd" behind `lead`, as a little-endian word: a group behind its separator,
// or three decimals behind the point.
GROUPING_ALWAYS_INLINE std::uint32_t LeadAndThreeDigits(
    std::uint64_t three, char lead) noexcept {
  return kGroupWords.words[three] | static_cast<unsigned char>(lead);
}

// The four groups of three digits of a value below 10^12, each behind the
// separator, leading zeros and all, in the 16 bytes before `end`.
GROUPING_ALWAYS_INLINE void StoreFourGroups(char* end, std::uint64_t whole,
                                            char separator) noexcept {
  const std::uint64_t high = whole / 1000000;
  const std::uint64_t low = whole - high * 1000000;
  // Both below 10^6, where 1099511628 / 2^40 is 1/1000 near enough (off by
  // less than 2.1e-7) for the quotient: one multiplication each.
  const std::uint64_t group3 = (high * 1099511628) >> 40;
  const std::uint64_t group1 = (low * 1099511628) >> 40;
  const std::uint64_t head =
      LeadAndThreeDigits(group3, separator) |
      std::uint64_t{LeadAndThreeDigits(high - group3 * 1000, separator)} << 32;
  const std::uint64_t tail =
      LeadAndThreeDigits(group1, separator) |
      std::uint64_t{LeadAndThreeDigits(low - group1 * 1000, separator)} << 32;
  std::memcpy(end - 16, &head, 8);
  std::memcpy(end - 8, &tail, 8);
}

// Where the text starts, `digits` digits and `separators` separators before
// the point: the sign is stored either way, since whether there is one is a
// coin toss.
GROUPING_ALWAYS_INLINE char* SignedStart(char* point, bool negative,
                                         int digits,
                                         int separators) noexcept {
  char* start = point - digits - separators;
  start[-1] = '-';
  return start - (negative ? 1 : 0);
}

struct ShortText {
  // A sign, 12 digits with 3 separators, the point and 3 decimals.
  static constexpr std::size_t kMaxLength = 1 + 15 + 1 + 3;
  // The same with MakeWide: 12 digits with up to 5 separators of 4 bytes, a
  // point of 4 bytes.
  static constexpr std::size_t kMaxWideLength = 1 + 12 + 5 * 4 + 4 + 3;

  // Make: a sign, four groups with their separators, the point and three
  // decimals; at least 15 bytes from any start, so that a string can be made
  // from it with a copy of constant size.
  static constexpr std::size_t kShortBytes = 1 + 16 + 4 + 15;
  // MakeWide: the six groups of three then twos with 4-byte separators (37
  // bytes) before the point, the 8-byte store of the point and decimals and
  // 15 bytes readable from any start behind it.
  static constexpr std::size_t kWidePoint = 40;
  char bytes[kWidePoint + 16];
  const char* begin;
  std::size_t length;

  // Whether the style's short texts are Make's (one-byte characters in
  // thousands) rather than the wide writers'.
  static constexpr bool IsNarrow(const Style& style) noexcept {
    return style.separator().size() == 1 && style.point().size() == 1 &&
           style.pattern() == Pattern::kThousands;
  }
  // The fewest bytes of a text with `decimals`: a constant where the style
  // and the count of decimals are.
  static constexpr std::size_t MinLength(int decimals,
                                         const Style& style) noexcept {
    return 1 + (decimals > 0 ? style.point().size() +
                                   static_cast<std::size_t>(decimals)
                             : 0u);
  }

  // `thousandths` holds the decimals as the first `decimals` of three digits.
  GROUPING_ALWAYS_INLINE void Make(bool negative, std::uint64_t whole,
                                   int digits, int separators,
                                   std::uint64_t thousandths, int decimals,
                                   const Style& style) noexcept {
    char* const point = bytes + 1 + 16;
    StoreFourGroups(point, whole, style.separator()[0]);
    const std::uint32_t fraction =
        LeadAndThreeDigits(thousandths, style.point()[0]);
    std::memcpy(point, &fraction, 4);
    std::memset(point + 4, 0,
                kShortBytes - static_cast<std::size_t>(point + 4 - bytes));
    begin = SignedStart(point, negative, digits, separators);
    length = static_cast<std::size_t>(point - begin) +
             (decimals > 0 ? static_cast<std::size_t>(decimals) + 1 : 0u);
  }

  // The same for a style FitsWideText accepts: separator and point of 0 to
  // 4 bytes, groups of three or three then twos. Each group is stored with
  // its separator in front as one 8-byte word, from the leftmost on, each
  // store's spare bytes overwritten by the next; the point and decimals go
  // last. The leftmost group's separator and leading zeros fall before the
  // start, as in Make, which is right as long as every group is there.
  GROUPING_ALWAYS_INLINE void MakeWide(bool negative, std::uint64_t whole,
                                       int digits, int separators,
                                       std::uint64_t thousandths, int decimals,
                                       const Style& style) noexcept {
    char* const point = bytes + kWidePoint;
    const std::size_t sep_size = style.separator().size();
    const std::uint64_t separator = SmallTextWord(style.separator());
    // Split in halves first, as in StoreFourGroups, for a shorter chain of
    // dependent divisions.
    if (style.pattern() == Pattern::kIndian) {
      // Five pairs, the leftmost of one digit, then the last three.
      const std::uint64_t upper = whole / 10000000;  // the top 5 digits
      const std::uint64_t lower = whole - upper * 10000000;
      const std::uint64_t pair4 = upper / 10000;
      const std::uint64_t pairs32 = upper - pair4 * 10000;
      const std::uint64_t pair3 = pairs32 / 100;
      const std::uint64_t pair1 = lower / 100000;
      const std::uint64_t rest = lower - pair1 * 100000;
      const std::uint64_t pair0 = rest / 1000;
      const std::size_t width = sep_size + 2;
      char* at = point - (sep_size + 3) - 5 * width;
      StoreLeadAndDigits(at, separator, sep_size, pair4, 2);
      StoreLeadAndDigits(at += width, separator, sep_size, pair3, 2);
      StoreLeadAndDigits(at += width, separator, sep_size,
                         pairs32 - pair3 * 100, 2);
      StoreLeadAndDigits(at += width, separator, sep_size, pair1, 2);
      StoreLeadAndDigits(at += width, separator, sep_size, pair0, 2);
      StoreLeadAndDigits(at += width, separator, sep_size, rest - pair0 * 1000,
                         3);
    } else {
      const std::uint64_t high = whole / 1000000;
      const std::uint64_t low = whole - high * 1000000;
      const std::uint64_t group3 = high / 1000;
      const std::uint64_t group1 = low / 1000;
      const std::size_t width = sep_size + 3;
      char* at = point - 4 * width;
      StoreLeadAndDigits(at, separator, sep_size, group3, 3);
      StoreLeadAndDigits(at += width, separator, sep_size,
                         high - group3 * 1000, 3);
      StoreLeadAndDigits(at += width, separator, sep_size, group1, 3);
      StoreLeadAndDigits(at += width, separator, sep_size, low - group1 * 1000,
                         3);
    }
    const std::size_t point_size = style.point().size();
    StoreLeadAndDigits(point, SmallTextWord(style.point()), point_size,
                       thousandths, 3);
    std::memset(point + 8, 0, sizeof bytes - kWidePoint - 8);
    begin = SignedStart(point, negative, digits,
                        separators * static_cast<int>(sep_size));
    length = static_cast<std::size_t>(point - begin) +
             (decimals > 0 ? point_size + static_cast<std::size_t>(decimals)
                           : 0u);
  }
};

// The text of a value below 10^12 with up to three decimals, in a style
// FitsWideText accepts, written straight into the caller's buffer with no
// branch on the count of digits and no copy: a text put together in a buffer
// of its own and copied out is read back in wider loads than it was stored
// in, and each such load waits for the stores to finish.
//
// Every such text is the tail of one text: that of the value padded to
// twelve digits, every group behind its separator, then the point and
// decimals. That text is made as the five little-endian words that end 32,
// 24, 16, 8 and 0 bytes before the end, right-aligned; with a constant style
// every byte's place is a constant. The words are stored from the left; one
// that starts in front of the text is stored at its start instead, shifted
// right by as many bytes, so that it starts with the text's bytes there, and
// the words stored after it put the rest (one wholly in front puts wrong
// bytes there, stored over by a later word). A text shorter than a word
// sends the words to `discard`: the last word is also stored as two halves,
// the first of them clamped the same way, and a text of one to three bytes
// (no decimals) as its first byte and its last two. Little-endian only.
struct WideTextWords {
  static constexpr std::size_t kWords = 5;
  static constexpr std::size_t kBytes = 8 * kWords;
  std::uint64_t words[kWords] = {};
  std::size_t filled = 0;  // bytes put, from the right

  // Puts `size` (at most 8) bytes in front of those put so far. kBounded:
  // the sizes come from where the compiler does not follow them, and it is
  // told that no bytes go past the last word (they end there anyway).
  template <bool kBounded = false>
  GROUPING_ALWAYS_INLINE void Put(std::uint64_t bytes,
                                  std::size_t size) noexcept {
    filled += size;
    const std::size_t at = kBytes - filled;
    const std::size_t shift = 8 * (at % 8);
    words[at / 8] |= bytes << shift;
    if (shift + 8 * size > 64 && (!kBounded || at / 8 + 1 < kWords)) {
      words[at / 8 + 1] |= bytes >> (64 - shift);
    }
  }
};

// The bytes of a separator or point in the low bytes of a word, each byte on
// its own: a constant style folds them to a constant (copied with memcpy, or
// in a loop that g++ -O2 keeps, they would be loaded every time).
GROUPING_ALWAYS_INLINE std::uint64_t CharacterBytes(
    std::string_view text) noexcept {
  const auto byte = [&](std::size_t i) GROUPING_INLINE_LAMBDA {
    return i < text.size()
               ? std::uint64_t{static_cast<unsigned char>(text.data()[i])}
                     << (8 * i)
               : 0u;
  };
  return byte(0) | byte(1) | byte(2) | byte(3);
}

// The words of WriteWideText: the separator's `sep_size` bytes
// `separator`, the point's `point_size` bytes `point`, in the pattern.
// kBounded as for WideTextWords::Put.
template <bool kBounded = false>
GROUPING_ALWAYS_INLINE WideTextWords MakeWideTextWords(
    std::uint64_t whole, std::uint64_t thousandths, int decimals,
    std::uint64_t separator, std::size_t sep_size, std::uint64_t point,
    std::size_t point_size, Pattern pattern) noexcept {
  WideTextWords text;
  if (decimals > 0) {
    const std::size_t size = point_size + static_cast<std::size_t>(decimals);
    text.Put<kBounded>((point | GroupDigitBytes(static_cast<unsigned>(thousandths), 3)
                          << (8 * point_size)) &
                 ((std::uint64_t{1} << (8 * size)) - 1),
             size);
  }
  // Each quotient straight from `whole`, so that none waits for another.
  const std::uint64_t thousands = whole / 1000;
  text.Put<kBounded>(GroupDigitBytes(static_cast<unsigned>(whole - thousands * 1000), 3),
           3);
  const auto put_group = [&](std::uint64_t digits,
                             int size) GROUPING_INLINE_LAMBDA {
    text.Put<kBounded>(separator, sep_size);
    text.Put<kBounded>(GroupDigitBytes(static_cast<unsigned>(digits), size),
             static_cast<std::size_t>(size));
  };
  if (pattern == Pattern::kIndian) {
    // Four pairs, then the leftmost digit: two pairs from each four digits
    // in front of the last three.
    const std::uint64_t ten_millions = whole / 10000000;
    const std::uint64_t top = whole / 100000000000u;  // the twelfth digit
    const auto low_four =
        static_cast<unsigned>(thousands - ten_millions * 10000);
    const auto high_four = static_cast<unsigned>(ten_millions - top * 10000);
    const unsigned low_pair = low_four * 5243 >> 19;  // low_four / 100
    const unsigned high_pair = high_four * 5243 >> 19;
    put_group(low_four - low_pair * 100, 2);
    put_group(low_pair, 2);
    put_group(high_four - high_pair * 100, 2);
    put_group(high_pair, 2);
    put_group(top, 1);
  } else {
    const std::uint64_t millions = whole / 1000000;
    const std::uint64_t billions = whole / 1000000000;
    put_group(thousands - millions * 1000, 3);
    put_group(millions - billions * 1000, 3);
    put_group(billions, 3);
  }
  return text;
}

GROUPING_ALWAYS_INLINE void WriteWideText(char* begin, char* end,
                                          std::uint64_t whole,
                                          std::uint64_t thousandths,
                                          int decimals,
                                          const Style& style) noexcept {
  const WideTextWords text = MakeWideTextWords(
      whole, thousandths, decimals, CharacterBytes(style.separator()),
      style.separator().size(), CharacterBytes(style.point()),
      style.point().size(), style.pattern());
  const std::ptrdiff_t length = end - begin;
  const std::size_t longest = text.filled;
  // Room for a word, and for a half at up to three bytes past it.
  char discard[12];
  if (ShortText::MinLength(decimals, style) < 4) {
    begin[0] = static_cast<char>(text.words[4] >> ((8 * (8 - length)) & 63));
    char* const last_two = ChooseIfAtLeast(length, 2, end - 2, discard);
    const auto last_two_bytes = static_cast<std::uint16_t>(text.words[4] >> 48);
    std::memcpy(last_two, &last_two_bytes, 2);
  }
  char* const wide_end = ChooseIfAtLeast(length, 8, end, discard + 8);
  const std::ptrdiff_t wide_window =
      ChooseIfAtLeast(length, 8, length, std::ptrdiff_t{8});
  GROUPING_UNROLL
  for (std::size_t k = 0; k + 1 < WideTextWords::kWords; ++k) {
    const auto offset =
        static_cast<std::ptrdiff_t>(WideTextWords::kBytes - 8 * k);
    if (static_cast<std::size_t>(offset) - 8 >= longest) continue;
    const std::ptrdiff_t clamped =
        static_cast<std::size_t>(offset) > longest
            ? wide_window
            : ChooseIfAtLeast(wide_window, offset, offset, wide_window);
    const std::uint64_t word = text.words[k] >> ((8 * (offset - clamped)) & 63);
    std::memcpy(wide_end - clamped, &word, 8);
  }
  char* const narrow_end = ChooseIfAtLeast(length, 4, end, discard + 8);
  const std::ptrdiff_t narrow_window =
      ChooseIfAtLeast(length, 8, std::ptrdiff_t{8}, length);
  const auto low_half = static_cast<std::uint32_t>(
      text.words[4] >> ((8 * (8 - narrow_window)) & 63));
  std::memcpy(narrow_end - narrow_window, &low_half, 4);
  const auto high_half = static_cast<std::uint32_t>(text.words[4] >> 32);
  std::memcpy(narrow_end - 4, &high_half, 4);
}

// The eight digits of `value` < 10^8, as the bytes of a little-endian word,
// in four steps on all of them at once: two halves of four digits in 32-bit
// lanes, then hundreds and units of each in 16-bit lanes, then tens and
// units in bytes. In each step the quotients come from one multiplication by
// a rounded-up reciprocal (10486 / 2^20 for 1/100 below 10^4, 103 / 2^10 for
// 1/10 below 100; both exact there), small enough that no lane carries into
// the next; the mask drops what the shift brings in from the next lane. The
// halves themselves likewise (109951163 / 2^40 for 1/10^4 below 10^8, off by
// less than 2.1e-5 there), in one multiplication where a division by a
// constant of unknown range takes a 128-bit product.
GROUPING_ALWAYS_INLINE std::uint64_t EightDigits(std::uint64_t value) noexcept {
  const std::uint64_t high = (value * 109951163) >> 40;
  const std::uint64_t fours = high | (value - high * 10000) << 32;
  const std::uint64_t hundreds = (fours * 10486 >> 20) & 0x0000007f0000007f;
  const std::uint64_t twos = hundreds | (fours - hundreds * 100) << 16;
  const std::uint64_t tens = (twos * 103 >> 10) & 0x000f000f000f000f;
  // t | (v - 10t) << 8 in each lane is 256v - 2559t, never below 0.
  const std::uint64_t ones = (twos << 8) - tens * 2559;
  return ones + 0x3030303030303030;
}

#if GROUPING_SSE2
// The digits of `front` and `back`, each < 10^8, as 16 ASCII bytes, front's
// first: EightDigits' steps for both at once, two lanes of each width. The
// last step takes the tens t of each v < 100 as v * 6554 / 2^16 (exact
// there), and the pair of bytes t, v - 10t as 256v - 2559t, with no shifts
// and masks.
GROUPING_ALWAYS_INLINE __m128i SixteenDigits(std::uint64_t front,
                                             std::uint64_t back) noexcept {
  const __m128i values = _mm_set_epi64x(static_cast<long long>(back),
                                        static_cast<long long>(front));
  const __m128i high = _mm_srli_epi64(
      _mm_mul_epu32(values, _mm_set1_epi64x(109951163)), 40);
  const __m128i low =
      _mm_sub_epi64(values, _mm_mul_epu32(high, _mm_set1_epi64x(10000)));
  // Below 10^4 in the 16-bit lanes: 5243 / 2^19 is 1/100 near enough.
  const __m128i fours = _mm_or_si128(high, _mm_slli_epi64(low, 32));
  const __m128i hundreds =
      _mm_srli_epi16(_mm_mulhi_epu16(fours, _mm_set1_epi32(5243)), 3);
  const __m128i twos = _mm_or_si128(
      hundreds,
      _mm_slli_epi32(_mm_sub_epi16(fours, _mm_mullo_epi16(
                                              hundreds, _mm_set1_epi32(100))),
                     16));
  const __m128i tens = _mm_mulhi_epu16(twos, _mm_set1_epi16(6554));
  const __m128i ones = _mm_sub_epi16(
      _mm_slli_epi16(twos, 8), _mm_mullo_epi16(tens, _mm_set1_epi16(2559)));
  return _mm_add_epi8(ones, _mm_set1_epi8('0'));
}
#endif

// For each count of digits up to 20, their length with a separator before
// every group of three: a load where the division by 3 takes four steps.
struct ThousandsGroupedLengths {
  unsigned char lengths[21];
  constexpr ThousandsGroupedLengths() : lengths() {
    for (int digits = 1; digits <= 20; ++digits) {
      lengths[digits] = static_cast<unsigned char>(digits + (digits - 1) / 3);
    }
  }
  constexpr std::size_t operator[](unsigned digits) const {
    return lengths[digits];
  }
};
inline constexpr ThousandsGroupedLengths kThousandsGroupedLengths{};

// The shortest digits of a double or float below 10^15 with up to 25
// decimals, in a style ShortText writes: five groups, the point, and the
// fraction as a right-aligned block of 17 digits (the significand's most)
// behind eight zeros, all stored whole; the later stores put the groups and
// the point over the block's leading zeros.
inline constexpr std::uint64_t kLongTextLimit = 1000000000000000u;  // 10^15
inline constexpr int kLongTextDecimals = 25;

struct LongFractionText {
  // A sign, 15 digits with 4 separators, the point and 25 decimals.
  static constexpr std::size_t kMaxLength = 1 + 19 + 1 + kLongTextDecimals;

  char bytes[1 + 24 + 1 + kLongTextDecimals];
  const char* begin;
  std::size_t length;

  // `fraction` < 10^17 and < 10^decimals.
  GROUPING_ALWAYS_INLINE void Make(bool negative, std::uint64_t whole,
                                   int digits, int separators,
                                   std::uint64_t fraction, int decimals,
                                   const Style& style) noexcept {
    char* const point = bytes + 1 + 24;
    char* const end = point + 1 + decimals;
    std::memset(end - kLongTextDecimals, '0', 8);
    const std::uint64_t first = fraction / 10000000000000000u;
    const std::uint64_t rest = fraction - first * 10000000000000000u;
    const std::uint64_t middle = rest / 100000000;
    end[-17] = static_cast<char>('0' + first);
    const std::uint64_t middle_digits = EightDigits(middle);
    const std::uint64_t last_digits = EightDigits(rest - middle * 100000000);
    std::memcpy(end - 16, &middle_digits, 8);
    std::memcpy(end - 8, &last_digits, 8);
    const char separator = style.separator()[0];
    const std::uint64_t top = whole / 1000000000000u;
    const std::uint32_t top_group = LeadAndThreeDigits(top, separator);
    std::memcpy(point - 20, &top_group, 4);
    StoreFourGroups(point, whole - top * 1000000000000u, separator);
    *point = style.point()[0];
    begin = SignedStart(point, negative, digits, separators);
    length = static_cast<std::size_t>(end - begin) -
             (decimals > 0 ? 0u : 1u);
  }
};

// The digits of `value` < 10^8 as EightDigits has them, each byte 0 to 9.
GROUPING_ALWAYS_INLINE std::uint64_t EightDigitValues(
    std::uint64_t value) noexcept {
  return EightDigits(value) - 0x3030303030303030;
}

// The text of the shortest digits when they come untrimmed
// (ShortestDecimalUntrimmed), in the styles LongFractionText serves, made in
// one pass with every store at a fixed place but one. The point sits at a
// fixed byte. The significand's 17 digits, leading zeros and all, are
// stored so that they end where the fraction ends (behind eight zeros for
// more than 17 decimals); the integer part is then stored over those in
// front of the point, as its five groups behind their separators in three
// little-endian words that end 16, 8 and 0 bytes before the point, and the
// text starts where its digits do. The trailing zeros are counted in the
// significand's digit bytes, so that the length waits only for those, and
// the integer part, the value's integer, not for any division of the
// significand.
class UntrimmedFractionText {
 public:
  static constexpr std::size_t kMaxLength = LongFractionText::kMaxLength;
  // Room for the three words in front of the point.
  static constexpr std::size_t kPoint = 24;

  char bytes[kPoint + 1 + kLongTextDecimals];
  const char* begin;
  std::size_t length;

  // value == significand * 10^-decimals, untrimmed, with its integer
  // `whole` < 10^15 of `digits` digits, a separator before every group of
  // three; 0 < significand < 10^17 (kFloat: < 10^9, a float's, stored as 9
  // digits behind 16 zeros) and decimals <= kLongTextDecimals. (A whole
  // number may come as decimals 0 and any significand.)
  template <bool kFloat = false>
  GROUPING_ALWAYS_INLINE void Make(bool negative, std::uint64_t whole,
                                   int digits, std::uint64_t significand,
                                   int decimals, const Style& style) noexcept {
    const std::uint64_t trailing_zeros = Store<kFloat>(
        negative, whole, digits, significand, decimals, style);
    const auto fraction_digits =
        static_cast<std::int64_t>(decimals) -
        static_cast<std::int64_t>(trailing_zeros);
    // fraction_digits > 0, as one unsigned comparison: fraction_digits is
    // -17 or more (trailing_zeros <= 17).
    length =
        static_cast<std::size_t>(bytes + kPoint - begin) +
        static_cast<std::size_t>(ChooseIfAtLeast(
            fraction_digits + 32, 33, fraction_digits + 1, std::int64_t{0}));
  }

  // The same with every one of the decimals, zeros and all: a fixed-point
  // text, `scaled` / 10^decimals rounded already (scaled < 10^17).
  GROUPING_ALWAYS_INLINE void MakeFixed(bool negative, std::uint64_t whole,
                                        int digits, std::uint64_t scaled,
                                        int decimals,
                                        const Style& style) noexcept {
    Store<false>(negative, whole, digits, scaled, decimals, style);
    length = static_cast<std::size_t>(bytes + kPoint - begin) +
             (decimals > 0 ? static_cast<std::size_t>(decimals) + 1 : 0u);
  }

 private:
  // The significand's digits after the first into `at`: 16, `middle` then
  // `last`, each below 10^8 (kFloat: 8, `last`'s). Returns how many zeros
  // all of its digits end in, `first` among them (a double's, which Make
  // takes nonzero: at most 16).
  template <bool kFloat>
  GROUPING_ALWAYS_INLINE static std::uint64_t StoreDigitsAfterFirst(
      char* at, std::uint64_t first, std::uint64_t middle,
      std::uint64_t last) noexcept {
    // Digit i of a word is its byte i, so its trailing zeros are its
    // highest zero bytes.
    const auto zero_bytes = [](std::uint64_t word) GROUPING_INLINE_LAMBDA {
      return static_cast<std::uint64_t>(__builtin_clzll(word | 1) >> 3);
    };
    if constexpr (kFloat) {
      static_cast<void>(middle);
      const std::uint64_t digits = EightDigitValues(last);
      const std::uint64_t text = digits + 0x3030303030303030;
      std::memcpy(at, &text, 8);
      return Choose(digits != 0, zero_bytes(digits),
                    std::uint64_t{first != 0 ? 8u : 9u});
    } else {
#if GROUPING_SSE2
      // All 16 in one register, their trailing zeros from one comparison.
      const __m128i text = SixteenDigits(middle, last);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at), text);
      const auto zeros = static_cast<std::uint32_t>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(text, _mm_set1_epi8('0'))));
      // The digits other than '0' as the top 16 of 32 bits: its leading
      // zero bits, at most 16, are the trailing '0's.
      return static_cast<std::uint64_t>(
          __builtin_clz((~zeros << 16) | 0x8000u));
#else
      const std::uint64_t middle_digits = EightDigitValues(middle);
      const std::uint64_t last_digits = EightDigitValues(last);
      const std::uint64_t middle_text = middle_digits + 0x3030303030303030;
      const std::uint64_t last_text = last_digits + 0x3030303030303030;
      std::memcpy(at, &middle_text, 8);
      std::memcpy(at + 8, &last_text, 8);
      return Choose(last_digits != 0, zero_bytes(last_digits),
                    Choose(middle_digits != 0, 8 + zero_bytes(middle_digits),
                           std::uint64_t{first != 0 ? 16u : 17u}));
#endif
    }
  }

  // Stores the text; returns how many zeros the significand's 17 (kFloat:
  // 9) digits end in.
  template <bool kFloat>
  GROUPING_ALWAYS_INLINE std::uint64_t Store(bool negative,
                                             std::uint64_t whole, int digits,
                                             std::uint64_t significand,
                                             int decimals,
                                             const Style& style) noexcept {
    char* const point = bytes + kPoint;
    constexpr int kDigitCount = kFloat ? 9 : 17;
    std::memset(point + 1, '0', kFloat ? 16 : 8);
    // The first digit and two blocks of eight: the last eight, then the
    // others (below 10^9, so that the first takes a 32-bit division).
    const std::uint64_t leading = significand / 100000000;
    const std::uint64_t last = significand - leading * 100000000;
    const std::uint64_t first =
        kFloat ? leading : static_cast<std::uint32_t>(leading) / 100000000u;
    const std::uint64_t middle =
        kFloat ? 0 : leading - first * 100000000;  // a float has no middle
    char* const digits_at = point + 1 + decimals - kDigitCount;
    digits_at[0] = static_cast<char>('0' + first);
    const std::uint64_t trailing_zeros =
        StoreDigitsAfterFirst<kFloat>(digits_at + 1, first, middle, last);

    const std::uint64_t top = whole / 1000000000000u;
    const std::uint64_t low12 = whole - top * 1000000000000u;
    const std::uint64_t high = low12 / 1000000;
    const std::uint64_t low = low12 - high * 1000000;
    // Both below 10^6, where 1099511628 / 2^40 is 1/1000 near enough (off
    // by less than 2.1e-7) for the quotient: one multiplication each.
    const std::uint64_t group3 = (high * 1099511628) >> 40;
    const std::uint64_t group1 = (low * 1099511628) >> 40;
    const auto separator = static_cast<unsigned char>(style.separator()[0]);
    const std::uint64_t separators = separator * std::uint64_t{0x100000001};
    const std::uint64_t head =
        std::uint64_t{kGroupWords.words[top] | separator} << 32;
    const std::uint64_t middle_groups =
        (kGroupWords.words[group3] |
         std::uint64_t{kGroupWords.words[high - group3 * 1000]} << 32) |
        separators;
    const std::uint64_t last_groups =
        (kGroupWords.words[group1] |
         std::uint64_t{kGroupWords.words[low - group1 * 1000]} << 32) |
        separators;
    std::memcpy(point - 24, &head, 8);
    std::memcpy(point - 16, &middle_groups, 8);
    std::memcpy(point - 8, &last_groups, 8);
    *point = style.point()[0];
    const std::size_t integer_length =
        kThousandsGroupedLengths[static_cast<unsigned>(digits)];
    char* const start = point - integer_length;
    start[-1] = '-';
    begin = start - (negative ? 1 : 0);
    return trailing_zeros;
  }
};

// A string of the `length` bytes at `text`, of which at least 15 can be
// read. It is made with a copy of constant size, then cut or lengthened:
// within every library's inline buffer (15 characters or more), so no
// allocation for a short one and one for a longer one.
GROUPING_ALWAYS_INLINE std::string ShortString(const char* text,
                                               std::size_t length) {
  // One object returned on every path, so that it is made in place.
  std::string out(text, kInlineString);
  if (length <= kInlineString) {
    out.resize(length);
  } else {
    out.append(text + kInlineString, length - kInlineString);
  }
  return out;
}

// Plain decimal digits before the style is applied.
struct DecimalPieces {
  bool negative = false;
  std::string_view integer;        // "0" for values below 1
  std::string_view fraction;       // may be empty
  std::size_t trailing_zeros = 0;  // more fraction digits, all 0
};

// Splits a plain "-123.45" into its pieces.
inline DecimalPieces SplitPlainText(std::string_view text) noexcept {
  DecimalPieces pieces;
  pieces.negative = !text.empty() && text.front() == '-';
  if (pieces.negative) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  pieces.integer = text.substr(0, point);
  if (point != std::string_view::npos) pieces.fraction = text.substr(point + 1);
  return pieces;
}

inline std::size_t TextLength(const DecimalPieces& pieces, int separators,
                              const Style& style) noexcept {
  const std::size_t fraction = pieces.fraction.size() + pieces.trailing_zeros;
  return (pieces.negative ? 1u : 0u) + pieces.integer.size() +
         static_cast<std::size_t>(separators) * style.separator().size() +
         (fraction > 0 ? style.point().size() + fraction : 0u);
}

inline char* Append(char* out, std::string_view text) noexcept {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Writes the pieces from `out` on, all `length` bytes of them.
inline void WriteText(char* out, const DecimalPieces& pieces, int separators,
                      const Style& style) noexcept {
  if (pieces.negative) *out++ = '-';
  std::string_view digits = pieces.integer;
  if (separators > 0 && style.pattern() == Pattern::kOther) {
    out += digits.size() +
           static_cast<std::size_t>(separators) * style.separator().size();
    WriteGroupedText(out, digits, separators, style);
    digits.remove_prefix(digits.size());
  } else if (separators > 0) {
    const std::size_t tail = style.pattern() == Pattern::kThousands ? 3 : 2;
    // Every group after the first has `tail` digits but the last, which has 3.
    const std::size_t rest =
        3 + tail * static_cast<std::size_t>(separators - 1);
    out = Append(out, digits.substr(0, digits.size() - rest));
    digits.remove_prefix(digits.size() - rest);
    for (int i = 1; i < separators; ++i) {
      out = Append(out, style.separator());
      out = Append(out, digits.substr(0, tail));
      digits.remove_prefix(tail);
    }
    out = Append(out, style.separator());
  }
  out = Append(out, digits);
  if (pieces.fraction.size() + pieces.trailing_zeros == 0) return;
  out = Append(out, style.point());
  out = Append(out, pieces.fraction);
  std::memset(out, '0', pieces.trailing_zeros);
}

inline std::to_chars_result TextToChars(char* first, char* last,
                                        const DecimalPieces& pieces,
                                        const Style& style) noexcept {
  const int separators =
      style.SeparatorCount(static_cast<int>(pieces.integer.size()));
  const std::size_t length = TextLength(pieces, separators, style);
  if (static_cast<std::size_t>(last - first) < length) {
    return {last, std::errc::value_too_large};
  }
  WriteText(first, pieces, separators, style);
  return {first + length, std::errc{}};
}

// "inf", "-inf", "nan" or "-nan", never grouped.
inline std::to_chars_result SpecialToChars(char* first, char* last,
                                           bool negative, bool nan) noexcept {
  const std::string_view word = nan ? "-nan" : "-inf";
  const std::string_view text = negative ? word : word.substr(1);
  if (static_cast<std::size_t>(last - first) < text.size()) {
    return {last, std::errc::value_too_large};
  }
  return {Append(first, text), std::errc{}};
}

}  // namespace detail
}  // namespace grouping
