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
#include <string>
#include <vector>

#include "grouping/detail/compiler_helpers.hpp"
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

// `whole`, of `digits` digits, grouped, behind `style`'s minus when
// `negative`; then, unless `decimals` (0 to 3) is 0, the point and the first
// `decimals` of the three digits of `thousandths`. Each group of three with
// the separator in front, and the point with the decimals, is one 8-byte
// word made in registers. For the styles that WritesTwoByteThousands.
std::to_chars_result TwoByteGroupedToChars(
    char* first, char* last, std::uint64_t whole, int digits, bool negative,
    std::uint64_t thousandths, int decimals, const Style& style) noexcept;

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
