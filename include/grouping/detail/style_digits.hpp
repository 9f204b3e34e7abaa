// A style's own digits and minus sign, put into the text that the writers
// write with ASCII digits and '-'. No separator or point is an ASCII digit or
// '-', nor holds one of those bytes, so each digit byte is a digit and a '-'
// can only be the sign in front.
#pragma once

#include <charconv>
#include <cstddef>
#include <string>
#include <vector>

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

// An integer's text in `style`'s digits, written straight from its ASCII
// digits [ascii, ascii + digits) and the separator count: for styles whose
// digits differ_in_last_byte() and the thousands, Indian and no grouping.
std::to_chars_result GroupedInStyleDigits(char* first, char* last,
                                          const char* ascii, int digits,
                                          int separators, bool negative,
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
