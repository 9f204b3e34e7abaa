// The fastest writers into a buffer, for groups of three and Indian groups
// with none held back: every text is the tail of one template that holds
// every group a value of its type can have, so that no count of digits is a
// branch, and it is stored in a few overlapping stores that lie inside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "grouping/detail/compiler_helpers.hpp"
#include "grouping/detail/digit_tables.hpp"

namespace grouping {
namespace detail {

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
                 [&](auto index) GROUPING_INLINE_LAMBDA {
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
    ForEachIndex(std::make_integer_sequence<int, kCount>(),
                 [&](auto index) GROUPING_INLINE_LAMBDA {
                   constexpr auto i =
                       static_cast<std::size_t>(decltype(index)::value);
                   if constexpr (kSeparatorSize > 0) {
                     OrIntoTemplate<GroupAt(i)>(words, separator);
                   }
                   // The digits behind a zero byte, which falls on the
                   // separator's last byte, or on the group before when there
                   // is none.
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

// The head of a text that is the last `length` bytes of `words`: the word
// the text starts in, shifted so that its first byte is the lowest. The
// word is chosen from the last word back: the first words hold the highest
// digits, the last to be ready, and so come last into the chain of choices.
// No text of at most kLongest bytes starts before the word kFirst.
template <std::size_t kLongest, std::size_t kWords>
GROUPING_ALWAYS_INLINE std::uint64_t HeadWord(
    const std::uint64_t (&words)[kWords], std::ptrdiff_t length) noexcept {
  const std::ptrdiff_t start =
      static_cast<std::ptrdiff_t>(8 * kWords) - length;
  constexpr std::size_t kFirst = (8 * kWords - kLongest) / 8;
  constexpr auto kChoices = static_cast<int>(kWords - 1 - kFirst);
  std::uint64_t head = words[kWords - 1];
  ForEachIndex(std::make_integer_sequence<int, kChoices>(),
               [&](auto index) GROUPING_INLINE_LAMBDA {
                 constexpr std::size_t k = kWords - 2 - decltype(index)::value;
                 head = ChooseIfAtLeast(
                     start, static_cast<std::ptrdiff_t>(8 * (k + 1)), head,
                     words[k]);
               });
  return head >> (8 * (static_cast<std::size_t>(start) % 8));
}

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
  const std::uint64_t head = HeadWord<kLongest>(words, length);
  const std::uint64_t tail = words[kWords - 1];
  // The addresses as integers, so that no pointer is formed outside the
  // text where it is shorter than a store.
  char discard[8];
  const auto away = reinterpret_cast<std::uintptr_t>(discard);
  const auto first = reinterpret_cast<std::uintptr_t>(begin);
  const auto last = reinterpret_cast<std::uintptr_t>(end);
  const auto at = [](std::uintptr_t address) GROUPING_INLINE_LAMBDA {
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
  ForEachIndex(
      std::make_integer_sequence<int, kTailWords>(),
      [&](auto index) GROUPING_INLINE_LAMBDA {
        constexpr std::size_t k = kTailWords - decltype(index)::value;
        StoreLowBytes<8>(
            at(words_at +
               kTailWordOffsets<kLongest>.at[k - 1]
                                            [static_cast<std::size_t>(length)]),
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

// The ThousandsTemplate of `value`, whose text is its last bytes: of
// kSeparatorSize-byte separators `separator_bytes`, or plain digits with 0.
template <int kMaxDigits, std::size_t kSeparatorSize, class Unsigned>
GROUPING_ALWAYS_INLINE
    ThousandsTemplate<kSeparatorSize, ThreeDigitGroups<kMaxDigits>::kCount>
    MakeThousandsTemplate(Unsigned value,
                          std::uint32_t separator_bytes) noexcept {
  const ThreeDigitGroups<kMaxDigits> split(value);
  constexpr std::size_t kGroups = ThreeDigitGroups<kMaxDigits>::kCount;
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
  return text;
}

// The longest text of a MakeThousandsTemplate.
template <int kMaxDigits, std::size_t kSeparatorSize>
inline constexpr std::size_t kLongestThousandsText =
    TopDigitsWord<kSeparatorSize, ThreeDigitGroups<kMaxDigits>::kCount,
                  kMaxDigits>::kLongest;

// As WriteGroupedDigitsWithoutBranches, where Pattern::kThousands has no
// separator held back, or the pattern is kNone (with kSeparatorSize 0): the
// text is the tail of the ThousandsTemplate.
template <int kMaxDigits, std::size_t kSeparatorSize, class Unsigned>
GROUPING_ALWAYS_INLINE void WriteThousandsText(char* begin, char* end,
                                               Unsigned value,
                                               const char* separator) noexcept {
  const auto separator_bytes =
      static_cast<std::uint32_t>(SeparatorBytes<kSeparatorSize>(separator));
  StoreTemplateTail<kLongestThousandsText<kMaxDigits, kSeparatorSize>,
                    kSeparatorSize == 0>(
      begin, end,
      MakeThousandsTemplate<kMaxDigits, kSeparatorSize>(value, separator_bytes)
          .words);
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
    ForEachIndex(
        std::make_integer_sequence<int, kCount>(),
        [&](auto index) GROUPING_INLINE_LAMBDA {
          constexpr auto i = static_cast<std::size_t>(decltype(index)::value);
          constexpr std::size_t kAt = GroupAt(i);
          if constexpr (i == 0) {
            OrIntoTemplate<kAt>(words,
                                kGroupWords.words[groups[i]] | separator);
          } else if constexpr (i % 2 == 1) {
            OrGroupIntoTemplate<kAt, SeparatorAfterFirst>(words, groups[i]);
            OrIntoTemplate<kAt + 1>(words, separator);
          } else {
            OrIntoTemplate<kAt - 1>(
                words,
                separator | std::uint64_t{separator} << 24 |
                    std::uint64_t{kSplitGroupWords.after_second[groups[i]]}
                        << 8);
          }
        });
  }

  std::uint64_t words[kWords];
};

// The IndianTemplate of `value` with a one-byte separator, whose text is
// its last bytes.
template <int kMaxDigits, class Unsigned>
GROUPING_ALWAYS_INLINE IndianTemplate<ThreeDigitGroups<kMaxDigits>::kCount>
MakeIndianTemplate(Unsigned value, std::uint32_t separator_byte) noexcept {
  const ThreeDigitGroups<kMaxDigits> split(value);
  return IndianTemplate<ThreeDigitGroups<kMaxDigits>::kCount>(split.groups,
                                                              separator_byte);
}

// The longest text of a MakeIndianTemplate.
template <int kMaxDigits>
inline constexpr std::size_t kLongestIndianText =
    kMaxDigits + (kMaxDigits < 4 ? 0 : kMaxDigits / 2 - 1);

// As WriteThousandsText for Pattern::kIndian with a one-byte separator and
// none held back: Indian groups stand at the same places counted from the
// right whatever the count of digits, so that every text is the tail of the
// IndianTemplate.
template <int kMaxDigits, class Unsigned>
GROUPING_ALWAYS_INLINE void WriteIndianText(char* begin, char* end,
                                            Unsigned value,
                                            const char* separator) noexcept {
  StoreTemplateTail<kLongestIndianText<kMaxDigits>, false>(
      begin, end,
      MakeIndianTemplate<kMaxDigits>(
          value, static_cast<std::uint32_t>(SeparatorBytes<1>(separator)))
          .words);
}

}  // namespace detail
}  // namespace grouping
