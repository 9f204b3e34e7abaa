#include "grouping/detail/style_digits.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "grouping/detail/compiler_helpers.hpp"

namespace grouping {
namespace detail {
namespace {

constexpr bool IsAsciiDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// From the right, so that no byte is overwritten before it is read: the
// text only grows. `kSize` is the digits' UTF-8 size.
template <std::size_t kSize>
void PutDigitsFromTheRight(char* first, char* end, char* out,
                           const Style& style) noexcept {
  char bytes[10][kSize];
  for (int digit = 0; digit < 10; ++digit) {
    std::memcpy(bytes[digit], style.digits().Utf8(digit).data(), kSize);
  }
  while (end != first) {
    const char c = *--end;
    if (IsAsciiDigit(c)) {
      out -= kSize;
      std::memcpy(out, bytes[c - '0'], kSize);
    } else {
      *--out = c;
    }
  }
}

bool StartsWith(const char* text, const char* last,
                std::string_view what) noexcept {
  return static_cast<std::size_t>(last - text) >= what.size() &&
         std::memcmp(text, what.data(), what.size()) == 0;
}

// The size of the style's digit at `text`, its value in `digit`; 0 when
// there is none.
std::size_t StyleDigitAt(const char* text, const char* last,
                         const Digits& digits, int& digit) noexcept {
  for (int d = 0; d < 10; ++d) {
    if (StartsWith(text, last, digits.Utf8(d))) {
      digit = d;
      return digits.size();
    }
  }
  return 0;
}

// The size of the UTF-8 character at `text`, as its first byte says; 1 for
// a byte that starts none.
std::size_t CharacterSizeAt(const char* text, const char* last) noexcept {
  const auto lead = static_cast<unsigned char>(*text);
  const std::size_t size = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
  return std::min(size, static_cast<std::size_t>(last - text));
}

// The marks that CLDR puts around a minus sign: U+200E, U+200F, U+061C.
std::size_t DirectionMarkAt(const char* text, const char* last) noexcept {
  for (const std::string_view mark :
       {std::string_view("\xe2\x80\x8e"), std::string_view("\xe2\x80\x8f"),
        std::string_view("\xd8\x9c")}) {
    if (StartsWith(text, last, mark)) return mark.size();
  }
  return 0;
}

// The size of a minus sign that lenient reading takes besides the style's:
// '-' or U+2212, with a mark before or after it or none.
std::size_t LenientMinusAt(const char* text, const char* last) noexcept {
  const char* at = text + DirectionMarkAt(text, last);
  if (StartsWith(at, last, "-")) {
    at += 1;
  } else if (StartsWith(at, last, "\xe2\x88\x92")) {
    at += 3;
  } else {
    return 0;
  }
  return static_cast<std::size_t>(at + DirectionMarkAt(at, last) - text);
}

bool IsAsciiLetter(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Up to four bytes in a word, in memory order.
std::uint32_t WordOf(std::string_view bytes) noexcept {
  char padded[4] = {};
  for (std::size_t i = 0; i < bytes.size() && i < 4; ++i) padded[i] = bytes[i];
  std::uint32_t word = 0;
  std::memcpy(&word, padded, 4);
  return word;
}

// Writes digits of `kSize` bytes that differ in their last byte only, each
// as one store of four bytes: the bytes past a digit are written over by
// what follows, or lie in the room the caller leaves after the text.
template <std::size_t kSize>
struct DigitStores {
  // Where a digit's last byte lies in its word.
  static constexpr int kShift = kLittleEndian ? 8 * (kSize - 1) : 8 * (4 - kSize);

  explicit DigitStores(const Style& style) noexcept
      : zero(WordOf(style.digits().Utf8(0)) -
             (static_cast<std::uint32_t>('0') << kShift)),
        separator(WordOf(style.separator())),
        separator_size(style.separator().size()) {}

  char* Digit(char* out, char ascii) const noexcept {
    const std::uint32_t word =
        zero + (static_cast<std::uint32_t>(static_cast<unsigned char>(ascii))
                << kShift);
    std::memcpy(out, &word, 4);
    return out + kSize;
  }

  // Without a branch on how many of the first group's three places hold a
  // digit: the empty ones write the first digit where it goes anyway.
  char* FirstGroup(char* out, const char* ascii, int count) const noexcept {
    const int missing = 3 - count;
    for (int place = 0; place < 3; ++place) {
      const int at = place < missing ? 0 : place - missing;
      Digit(out + static_cast<std::size_t>(at) * kSize, ascii[at]);
    }
    return out + static_cast<std::size_t>(count) * kSize;
  }

  template <int kCount>
  char* Group(char* out, const char* ascii) const noexcept {
    std::memcpy(out, &separator, 4);
    out += separator_size;
    for (int i = 0; i < kCount; ++i) Digit(out + i * kSize, ascii[i]);
    return out + kCount * kSize;
  }

  std::uint32_t zero;
  std::uint32_t separator;
  std::size_t separator_size;
};

// The text into `out`, which has 3 bytes of room past it.
template <std::size_t kSize>
void WriteGroupedInStyleDigits(char* out, const char* ascii, int digits,
                               int separators, bool negative,
                               const Style& style) noexcept {
  const DigitStores<kSize> stores(style);
  if (negative) {
    const std::string_view minus = style.minus();
    if (minus.size() <= 4) {
      // A digit follows: the room past the text covers the store.
      const std::uint32_t word = WordOf(minus);
      std::memcpy(out, &word, 4);
    } else {
      std::memcpy(out, minus.data(), minus.size());
    }
    out += minus.size();
  }
  // Groups of three from the right, or of two past the first in Indian.
  const bool indian = style.pattern() == Pattern::kIndian;
  const int group = indian ? 2 : 3;
  const int grouped =
      separators == 0 ? 0 : 3 + (separators - 1) * group;
  int lead = digits - grouped;
  // The lead group is at most three digits, or more where none is grouped.
  while (lead > 3) {
    out = stores.Digit(out, *ascii++);
    --lead;
  }
  out = stores.FirstGroup(out, ascii, lead);
  ascii += lead;
  for (int i = 1; i < separators; ++i) {
    out = indian ? stores.template Group<2>(out, ascii)
                 : stores.template Group<3>(out, ascii);
    ascii += group;
  }
  if (separators > 0) stores.template Group<3>(out, ascii);
}

// In place of what no number may hold here.
constexpr char kNotANumber = '\x01';

}  // namespace

std::size_t StyleDigitsLength(const char* first, const char* end,
                              const Style& style) noexcept {
  std::size_t digits = 0;
  for (const char* text = first; text != end; ++text) {
    digits += IsAsciiDigit(*text) ? 1 : 0;
  }
  const bool negative = first != end && *first == '-';
  return static_cast<std::size_t>(end - first) +
         digits * (style.digits().size() - 1) +
         (negative ? style.minus().size() - 1 : 0);
}

void PutStyleDigits(char* first, char* end, const Style& style) noexcept {
  const bool negative = first != end && *first == '-';
  char* const out = first + StyleDigitsLength(first, end, style);
  char* const digits = first + (negative ? 1 : 0);
  switch (style.digits().size()) {
    case 1:
      PutDigitsFromTheRight<1>(digits, end, out, style);
      break;
    case 2:
      PutDigitsFromTheRight<2>(digits, end, out, style);
      break;
    case 3:
      PutDigitsFromTheRight<3>(digits, end, out, style);
      break;
    default:
      PutDigitsFromTheRight<4>(digits, end, out, style);
      break;
  }
  if (negative) std::memcpy(first, style.minus().data(), style.minus().size());
}

std::to_chars_result WithStyleDigits(char* first, char* last,
                                     std::to_chars_result ascii,
                                     const Style& style) noexcept {
  if (ascii.ec != std::errc{}) return ascii;
  const std::size_t length = StyleDigitsLength(first, ascii.ptr, style);
  if (static_cast<std::size_t>(last - first) < length) {
    return {last, std::errc::value_too_large};
  }
  PutStyleDigits(first, ascii.ptr, style);
  return {first + length, std::errc{}};
}

std::string WithStyleDigits(std::string ascii, const Style& style) {
  const std::size_t written = ascii.size();
  ascii.resize(StyleDigitsLength(ascii.data(), ascii.data() + written, style));
  PutStyleDigits(ascii.data(), ascii.data() + written, style);
  return ascii;
}

std::to_chars_result GroupedInStyleDigits(char* first, char* last,
                                          const char* ascii, int digits,
                                          int separators, bool negative,
                                          const Style& style) noexcept {
  const std::size_t size = style.digits().size();
  const std::size_t length =
      (negative ? style.minus().size() : 0) +
      static_cast<std::size_t>(digits) * size +
      static_cast<std::size_t>(separators) * style.separator().size();
  const auto room = static_cast<std::size_t>(last - first);
  if (room < length) return {last, std::errc::value_too_large};
  // Room for the last store's bytes past the text, else a copy.
  char buffer[Style::kMaxMinusSize + 39 * Digits::kMaxSize + 38 * 4 + 3];
  char* const out = room >= length + 3 ? first : buffer;
  switch (size) {
    case 1:
      WriteGroupedInStyleDigits<1>(out, ascii, digits, separators, negative,
                                   style);
      break;
    case 2:
      WriteGroupedInStyleDigits<2>(out, ascii, digits, separators, negative,
                                   style);
      break;
    case 3:
      WriteGroupedInStyleDigits<3>(out, ascii, digits, separators, negative,
                                   style);
      break;
    default:
      WriteGroupedInStyleDigits<4>(out, ascii, digits, separators, negative,
                                   style);
      break;
  }
  if (out == buffer) std::memcpy(first, buffer, length);
  return {first + length, std::errc{}};
}

AsciiDigitsText::AsciiDigitsText(const char* first, const char* last,
                                 const Style& style, bool lenient,
                                 bool whole) noexcept {
  const char* text = first;
  try {
    std::size_t minus = 0;
    if (StartsWith(text, last, style.minus())) {
      minus = style.minus().size();
    } else if (lenient) {
      minus = LenientMinusAt(text, last);
    }
    if (minus > 0) {
      Push('-', text);
      text += minus;
    }
    // inf, infinity and nan, and nan's parenthesis.
    if (text != last && IsAsciiLetter(*text)) {
      for (int count = 0; text != last && count < 64; ++count, ++text) {
        const char c = *text;
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_' && c != '(' &&
            c != ')') {
          break;
        }
        Push(c, text);
      }
      if (!whole) {
        end_origin_ = text;
        return;
      }
    }
    enum Kind { kNone, kStyle, kAscii } kind = kNone;
    int non_digits = 0;
    while (text != last) {
      int digit = 0;
      std::size_t size = StyleDigitAt(text, last, style.digits(), digit);
      Kind found = size > 0 ? kStyle : kNone;
      if (found == kNone && lenient && IsAsciiDigit(*text)) {
        size = 1;
        digit = *text - '0';
        found = kAscii;
      }
      if (found != kNone && (kind == kNone || kind == found)) {
        kind = found;
        Push(static_cast<char>('0' + digit), text);
        text += size;
        non_digits = 0;
        continue;
      }
      if (found != kNone || IsAsciiDigit(*text) || *text == '-') {
        // A digit of the other kind, or a sign inside the number.
        Push(kNotANumber, text);
        text += found != kNone ? size : 1;
      } else {
        const std::size_t character = CharacterSizeAt(text, last);
        for (std::size_t i = 0; i < character; ++i, ++text) Push(*text, text);
      }
      if (!whole && ++non_digits == 2) break;
    }
  } catch (...) {
    complete_ = false;
  }
  end_origin_ = text;
}

void AsciiDigitsText::Push(char byte, const char* origin) {
  if (size_ < kStackSize) {
    stack_bytes_[size_] = byte;
    stack_origins_[size_] = origin;
  } else {
    if (heap_bytes_.empty()) {
      heap_bytes_.assign(stack_bytes_, stack_bytes_ + size_);
      heap_origins_.assign(stack_origins_, stack_origins_ + size_);
    }
    heap_bytes_.push_back(byte);
    heap_origins_.push_back(origin);
  }
  ++size_;
}

const char* AsciiDigitsText::Origin(const char* at) const noexcept {
  const auto index = static_cast<std::size_t>(at - bytes());
  return index < size_ ? origins()[index] : end_origin_;
}

const char* AsciiDigitsText::At(const char* origin) const noexcept {
  const char* const* const first = origins();
  const char* const* const found = std::lower_bound(
      first, first + size_, origin,
      [](const char* a, const char* b) { return a < b; });
  return bytes() + (found - first);
}

}  // namespace detail
}  // namespace grouping
