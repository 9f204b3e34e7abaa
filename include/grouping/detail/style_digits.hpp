// A style's own digits and minus sign, in three ways: Arabic's kind (digits,
// separator and point of two bytes each) a group to a word, made in
// registers; other digits that differ in their last byte from the text in
// kPlain, three digits to a word; any other text converted from its ASCII
// digits and '-', in place. No separator or point is an ASCII digit or '-',
// nor holds one of those bytes, so each digit byte is a digit and a '-' can
// only be the sign in front.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "grouping/detail/compiler_helpers.hpp"
#include "grouping/detail/digit_tables.hpp"
#include "grouping/style.hpp"

namespace grouping {
namespace detail {

// The bytes that [first, end), written with ASCII digits and '-', takes in
// `style`'s digits and minus.
std::size_t StyleDigitsLength(const char* first, const char* end,
                              const Style& style) noexcept;

// Puts `style`'s digits and minus into [first, end) in place; the text grows
// to [first, first + StyleDigitsLength(first, end, style)), which the caller
// has made sure is its own.
void PutStyleDigits(char* first, char* end, const Style& style) noexcept;

// For the *ToChars forms: `ascii` is the result of writing into
// [first, last) with WithAsciiDigits(style). The text in `style`'s digits, or
// {last, errc::value_too_large} when it no longer fits.
std::to_chars_result WithStyleDigits(char* first, char* last,
                                     std::to_chars_result ascii,
                                     const Style& style) noexcept;

// For the string forms.
std::string WithStyleDigits(std::string ascii, const Style& style);

// Whether TwoByteGroupedToChars writes `style`'s short texts: Arabic's
// kind, digits of two bytes that differ_in_last_byte(), a separator and
// point of two bytes, groups of three from four digits on.
constexpr bool WritesTwoByteThousands(const Style& style) noexcept {
  return kLittleEndian && style.digits().size() == 2 &&
         style.digits().differ_in_last_byte() &&
         style.separator().size() == 2 && style.point().size() == 2 &&
         style.pattern() == Pattern::kThousands &&
         style.min_grouping_digits() == 1;
}

// The leftmost group's 1 to 3 two-byte digits, the low bytes of `word`, in
// stores of their size: the first two bytes, the first four where there
// are two digits or more, and bytes 2 to 5 where there are three; the
// stores that a group has no digits for go to `scratch`.
GROUPING_ALWAYS_INLINE void StoreLead(char* at, std::uint64_t word, int digits,
                                      char* scratch) noexcept {
  const auto two = static_cast<std::uint16_t>(word);
  const auto four = static_cast<std::uint32_t>(word);
  const auto last_four = static_cast<std::uint32_t>(word >> 16);
  std::memcpy(at, &two, 2);
  // (digits is at most 3: at least 3 is exactly 3.)
  std::memcpy(ChooseIfAtLeast(digits, 2, at, scratch), &four, 4);
  std::memcpy(ChooseIfAtLeast(digits, 3, at + 2, scratch), &last_four, 4);
}

// `whole`, of `digits` digits, in groups behind `separators` separators,
// after `minus_size` bytes of `style`'s minus; then, unless `decimals` (0 to
// 3) is 0, the point and the first `decimals` of the three digits of
// `thousandths`: into `out`, with no byte written past the text. Each group
// of three with the separator in front, and the point with the decimals, is
// one 8-byte word made in registers.
GROUPING_ALWAYS_INLINE void WriteTwoByteGrouped(char* out, std::uint64_t whole,
                                                int digits, int separators,
                                                std::size_t minus_size,
                                                std::uint64_t thousandths,
                                                int decimals,
                                                const Style& style) noexcept {
  const std::size_t integer_length =
      2 * static_cast<std::size_t>(digits + separators);
  // A digit's two bytes as a 16-bit lane, its last less '0'; the separator's
  // and the point's. A word: the separator or point, then three digits.
  const auto lane = [](std::string_view character,
                       char ascii) GROUPING_INLINE_LAMBDA {
    return static_cast<std::uint64_t>(
        static_cast<unsigned char>(character[0]) |
        static_cast<unsigned char>(character[1] - ascii) << 8);
  };
  const std::uint64_t digit = lane(style.digits().Utf8(0), '0');
  const std::uint64_t digits_word = digit << 16 | digit << 32 | digit << 48;
  const auto word = [&](std::uint64_t front,
                        std::uint64_t group) GROUPING_INLINE_LAMBDA {
    // "000" to "999" behind a spare byte: each digit to its lane's last byte.
    std::uint32_t ascii = 0;
    std::memcpy(&ascii, kDigits.entries[group], 4);
    return front + digits_word + ((ascii & 0xff00u) << 16) +
           (std::uint64_t{ascii & 0xff0000u} << 24) +
           (std::uint64_t{ascii & 0xff000000u} << 32);
  };

  // Every store within the text: the minus in stores of its size (the same
  // for every text of the style, so the choice of them is learned).
  if (minus_size > 0)
    CopyText<Style::kMaxMinusSize>(out, style.minus().data(), minus_size);
  // The leftmost group; then the others from the right, each where it goes,
  // and the ones past the leftmost where the leftmost goes, stored before
  // it.
  char* const integer_end = out + minus_size + integer_length;
  // Each quotient straight from `whole` or from its last nine digits, so
  // that none waits for another.
  const std::uint64_t billions = whole / 1000000000u;
  const auto units = static_cast<std::uint32_t>(whole - billions * 1000000000u);
  const std::uint64_t quotients[7] = {units,
                                      units / 1000u,
                                      units / 1000000u,
                                      billions,
                                      billions / 1000u,
                                      billions / 1000000u,
                                      billions / 1000000000u};
  std::uint64_t groups[7];
  GROUPING_UNROLL
  for (int i = 0; i < 6; ++i) {
    groups[i] = quotients[i] - (i == 2 ? 0 : quotients[i + 1] * 1000u);
  }
  groups[6] = quotients[6];
  // Where group i goes: its place, or the leftmost's, without a jump on the
  // count.
  const auto end_address = reinterpret_cast<std::uintptr_t>(integer_end);
  // Where there are none, a scratch word.
  char scratch[8];
  const std::uintptr_t leftmost = ChooseIfAtLeast(
      separators, 1, end_address - 8 * static_cast<std::uintptr_t>(separators),
      reinterpret_cast<std::uintptr_t>(scratch));
  const auto group_at = [&](int i) GROUPING_INLINE_LAMBDA {
    const std::uintptr_t place =
        end_address - 8 * static_cast<std::uintptr_t>(i + 1);
    return reinterpret_cast<char*>(
        ChooseIfAtLeast(separators, i + 1, place, leftmost));
  };
  const int lead_digits = digits - 3 * separators;
#if GROUPING_SSE2
  // Two groups at once: their ASCII digits interleaved with the digits'
  // lead byte, then each byte moved to its own; the spare '0' in front of
  // each group's digits becomes the separator.
  const auto byte = [](char c) GROUPING_INLINE_LAMBDA {
    return std::uint64_t{static_cast<unsigned char>(c)};
  };
  const char digit_lead = style.digits().Utf8(0)[0];
  const std::uint64_t digit_move =
      byte(static_cast<char>(style.digits().Utf8(0)[1] - '0'));
  const auto move_word = static_cast<std::int64_t>(
      byte(static_cast<char>(style.separator()[0] - digit_lead)) |
      byte(static_cast<char>(style.separator()[1] - '0')) << 8 |
      digit_move << 24 | digit_move << 40 | digit_move << 56);
  const __m128i move = _mm_set1_epi64x(move_word);
  // From a 32-bit register: g++ makes _mm_set1_epi8 of a char a byte
  // stored and four loaded, which waits for the store.
  const __m128i leads = _mm_set1_epi32(static_cast<int>(
      static_cast<std::uint32_t>(byte(digit_lead)) * 0x01010101u));
  const auto pair = [&](std::uint64_t right,
                        std::uint64_t left) GROUPING_INLINE_LAMBDA {
    int right_ascii = 0;
    int left_ascii = 0;
    std::memcpy(&right_ascii, kDigits.entries[right], 4);
    std::memcpy(&left_ascii, kDigits.entries[left], 4);
    const __m128i ascii = _mm_unpacklo_epi32(_mm_cvtsi32_si128(right_ascii),
                                             _mm_cvtsi32_si128(left_ascii));
    return _mm_add_epi8(_mm_unpacklo_epi8(leads, ascii), move);
  };
  // The leftmost group's 1 to 3 digits, the last of a word, moved to its
  // start.
  const auto lead_word = static_cast<std::uint64_t>(
                             _mm_cvtsi128_si64(pair(groups[separators], 0))) >>
                         (64 - 16 * lead_digits);
  StoreLead(out + minus_size, lead_word, lead_digits, scratch);
  GROUPING_UNROLL
  for (int i = 4; i >= 0; i -= 2) {
    const __m128i words = pair(groups[i], groups[i + 1]);
    // movq stores: of any alignment (movhpd's intrinsic is a store of a
    // double).
    _mm_storel_epi64(reinterpret_cast<__m128i*>(group_at(i + 1)),
                     _mm_unpackhi_epi64(words, words));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(group_at(i)), words);
  }
#else
  const std::uint64_t lead_word =
      word(0, groups[separators]) >> (64 - 16 * lead_digits);
  StoreLead(out + minus_size, lead_word, lead_digits, scratch);
  const std::uint64_t separator = lane(style.separator(), 0);
  GROUPING_UNROLL
  for (int i = 5; i >= 0; --i) {
    const std::uint64_t group_word = word(separator, groups[i]);
    std::memcpy(group_at(i), &group_word, 8);
  }
#endif
  if (decimals > 0) {
    const std::uint64_t decimals_word =
        word(lane(style.point(), 0), thousandths);
    // The point and one to three digits: 4 to 8 bytes, in two stores of
    // four.
    const auto front = static_cast<std::uint32_t>(decimals_word);
    const auto back = static_cast<std::uint32_t>(
        decimals_word >> (16 * static_cast<unsigned>(decimals) - 16));
    std::memcpy(integer_end, &front, 4);
    std::memcpy(integer_end + 2 * decimals - 2, &back, 4);
  }
}

// The text of WriteTwoByteGrouped into [first, last), behind `style`'s
// minus when `negative`. For the styles that WritesTwoByteThousands.
GROUPING_ALWAYS_INLINE std::to_chars_result TwoByteGroupedToChars(
    char* first, char* last, std::uint64_t whole, int digits, bool negative,
    std::uint64_t thousandths, int decimals, const Style& style) noexcept {
  const int separators =
      static_cast<int>(static_cast<unsigned>(digits - 1) / 3u);
  const std::size_t minus_size = negative ? style.minus().size() : 0;
  const std::size_t length =
      minus_size + 2 * static_cast<std::size_t>(digits + separators) +
      (decimals > 0 ? 2 + 2 * static_cast<std::size_t>(decimals) : 0);
  const auto room = static_cast<std::size_t>(last - first);
  if (room < length) return {last, std::errc::value_too_large};
  WriteTwoByteGrouped(first, whole, digits, separators, minus_size, thousandths,
                      decimals, style);
  return {first + length, std::errc{}};
}

// Whether PlainInStyleDigits writes `style`'s texts: digits that
// differ_in_last_byte() and the thousands, Indian or no grouping.
constexpr bool WritesPlainInStyleDigits(const Style& style) noexcept {
  return style.digits().differ_in_last_byte() &&
         style.pattern() != Pattern::kOther;
}

// Whether a text that a writer wrote with kPlain is a number: not inf or
// nan.
constexpr bool IsPlainNumber(const char* plain) noexcept {
  const char lead = plain[plain[0] == '-' ? 1 : 0];
  return lead >= '0' && lead <= '9';
}

// The longest text that PlainInStyleDigits takes.
constexpr std::size_t kMaxPlainSize = 128;

// The longest text that PlainInStyleDigits writes.
constexpr std::size_t kMaxPlainInStyleDigitsSize =
    Style::kMaxMinusSize + kMaxPlainSize * Digits::kMaxSize +
    kMaxPlainSize / 2 * 4 + 4;

// The '0's in front of a text that PlainInStyleDigits takes.
constexpr std::size_t kPlainPadding = 24;

// A number's text in `style`'s digits, minus, separators and point, written
// straight from its text in kPlain: [plain, plain + plain_size), at most
// kMaxPlainSize bytes, is a '-' or none, the integer digits, and a '.' with
// `decimal_digits` decimals unless that is 0. The kPlainPadding bytes in
// front of it and the three after it are '0', so that groups of three are
// read whole. For the styles that WritesPlainInStyleDigits.
std::to_chars_result PlainInStyleDigits(char* first, char* last,
                                        const char* plain,
                                        std::size_t plain_size,
                                        std::size_t decimal_digits,
                                        const Style& style) noexcept;

// For the readers: a text in `style`'s digits and minus with ASCII's in their
// place, and where each of its bytes came from. Strictly only the style's
// digits and minus are taken; leniently also ASCII digits, '-' and U+2212,
// but never both kinds of digit in one number: a digit of the other kind, or
// a sign that is not taken, becomes a byte that no number holds. Without
// `whole`, only as far as a number can reach: the digits and what stands
// between them, and the two characters after them.
class AsciiDigitsText {
 public:
  AsciiDigitsText(const char* first, const char* last, const Style& style,
                  bool lenient, bool whole) noexcept;
  AsciiDigitsText(const AsciiDigitsText&) = delete;
  AsciiDigitsText& operator=(const AsciiDigitsText&) = delete;

  const char* begin() const noexcept { return bytes(); }
  const char* end() const noexcept { return bytes() + size_; }
  // False when there was no memory for a long text.
  bool complete() const noexcept { return complete_; }

  // Where the byte at `at`, or end(), came from.
  const char* Origin(const char* at) const noexcept;
  // The byte that came from `origin`, or the first after it.
  const char* At(const char* origin) const noexcept;

 private:
  static constexpr std::size_t kStackSize = 128;

  const char* bytes() const noexcept {
    return heap_bytes_.empty() ? stack_bytes_ : heap_bytes_.data();
  }
  const char* const* origins() const noexcept {
    return heap_origins_.empty() ? stack_origins_ : heap_origins_.data();
  }
  void Push(char byte, const char* origin);

  char stack_bytes_[kStackSize];
  const char* stack_origins_[kStackSize + 1];
  std::vector<char> heap_bytes_;
  std::vector<const char*> heap_origins_;
  std::size_t size_ = 0;
  const char* end_origin_ = nullptr;
  bool complete_ = true;
};

}  // namespace detail
}  // namespace grouping
