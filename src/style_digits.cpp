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
  const std::size_t size = lead >= 0xf0   ? 4
                           : lead >= 0xe0 ? 3
                           : lead >= 0xc0 ? 2
                                          : 1;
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

// The bytes of a separator or point, which a style keeps in four bytes, in
// a word: at its end (kRight), or its start with the other bytes after them.
template <bool kRight>
std::uint32_t WordOf(std::string_view bytes) noexcept {
  std::uint32_t word = 0;
  std::memcpy(&word, bytes.data(), 4);
  if constexpr (!kRight) return word;
  const auto shift = static_cast<unsigned>(8 * (4 - bytes.size()));
  return kLittleEndian ? word << shift : word >> shift;
}

// Three digits of `kSize` bytes that differ in their last byte only, made
// in registers from three ASCII digits and stored at once: kBytes bytes, of
// which the digits are the last (kRight, for a text written from the right,
// whose stores put spare bytes in front) or the first. Each of the ASCII
// bytes is a digit, '-', '.' or a '0' of the padding, so that no lane
// carries into another.
template <std::size_t kSize, bool kRight>
class DigitWords {
 public:
  static constexpr std::size_t kBytes = 3 * kSize > 8 ? 16 : 8;

  explicit DigitWords(const Digits& digits) noexcept {
    // A digit keeps four bytes; the zero's, less '0' in its last byte,
    // which the ASCII digit adds back with its value.
    std::uint32_t zero = 0;
    std::memcpy(&zero, digits.Utf8(0).data(), 4);
    if constexpr (kLittleEndian) {
      constexpr std::uint64_t kLane =
          kSize == 4 ? 0xffffffffu : (std::uint64_t{1} << (8 * kSize)) - 1;
      const std::uint64_t lane =
          (zero & kLane) - (std::uint64_t{'0'} << (8 * (kSize - 1)));
      Put<0>(lane);
      Put<1>(lane);
      Put<2>(lane);
    } else {
      char bytes[16] = {};
      for (std::size_t i = 0; i < 3; ++i) {
        char* const digit = bytes + kFirst + i * kSize;
        std::memcpy(digit, digits.Utf8(0).data(), kSize);
        digit[kSize - 1] = static_cast<char>(digit[kSize - 1] - '0');
      }
      std::memcpy(&low_, bytes, 8);
      std::memcpy(&high_, bytes + 8, 8);
    }
  }

  void Store(char* at, const char* ascii) const noexcept {
    std::uint64_t low = low_;
    std::uint64_t high = high_;
    Add<0>(ascii, low, high);
    Add<1>(ascii, low, high);
    Add<2>(ascii, low, high);
    std::memcpy(at, &low, 8);
    if constexpr (kBytes > 8) std::memcpy(at + 8, &high, 8);
  }

 private:
  static constexpr std::size_t kFirst = kRight ? kBytes - 3 * kSize : 0;

  // Little-endian: the lane's bytes at their place in the words.
  template <std::size_t kLane>
  void Put(std::uint64_t lane) noexcept {
    constexpr std::size_t kAt = kFirst + kLane * kSize;
    if constexpr (kAt < 8) low_ |= lane << (8 * kAt);
    if constexpr (kAt >= 8) {
      high_ |= lane << (8 * (kAt - 8));
    } else if constexpr (kAt + kSize > 8) {
      high_ |= lane >> (8 * (8 - kAt));
    }
  }

  template <std::size_t kLane>
  static void Add(const char* ascii, std::uint64_t& low,
                  std::uint64_t& high) noexcept {
    constexpr std::size_t kAt = kFirst + kLane * kSize + kSize - 1;
    constexpr unsigned kShift = 8 * (kLittleEndian ? kAt % 8 : 7 - kAt % 8);
    const std::uint64_t digit = static_cast<unsigned char>(ascii[kLane]);
    if constexpr (kAt < 8) {
      low += digit << kShift;
    } else {
      high += digit << kShift;
    }
  }

  std::uint64_t low_ = 0;
  std::uint64_t high_ = 0;
};

// The integer digits that end at `ascii_end`, in `groups` groups from the
// right (three digits, then `group`, the leftmost cut short or of digits in
// front), each behind a separator of `separator_size` bytes, written ending
// at `end`. Stores from the right: the bytes in front of the text are
// written too, up to a group and its separator in front of the groups.
// kGroups: a constant count, the loop unrolled.
template <std::size_t kSize, int kGroups>
void WriteIntegerFromTheRight(char* end, const char* ascii_end, int groups,
                              std::size_t group, std::uint32_t separator,
                              std::size_t separator_size,
                              const DigitWords<kSize, true>& words) noexcept {
  using Words = DigitWords<kSize, true>;
  words.Store(end - Words::kBytes, ascii_end - 3);
  end -= 3 * kSize;
  ascii_end -= 3;
  if constexpr (kGroups > 0) groups = kGroups;
  GROUPING_UNROLL
  for (int i = 1; i < groups; ++i) {
    std::memcpy(end - 4, &separator, 4);
    end -= separator_size;
    words.Store(end - Words::kBytes, ascii_end - 3);
    end -= group * kSize;
    ascii_end -= group;
  }
}

// The most groups that the unrolled writer writes: 21 digits.
constexpr int kUnrolledDigits = 21;

// A text of kPlain in `style`: made in a buffer of its own, the integer
// part ending at `point`, then copied to [first, first + length).
template <std::size_t kSize>
void WritePlainInStyleDigits(char* first, char* point, const char* integer,
                             std::size_t integer_digits, int separators,
                             bool negative, std::size_t decimal_digits,
                             std::size_t length, const Style& style) noexcept {
  const DigitWords<kSize, true> right_words(style.digits());
  const bool indian = style.pattern() == Pattern::kIndian;
  const std::size_t group = indian ? 2 : 3;
  const std::size_t separator_size =
      separators > 0 ? style.separator().size() : 0;
  const std::uint32_t separator = WordOf<true>(style.separator());
  const char* const integer_end = integer + integer_digits;
  if (integer_digits <= kUnrolledDigits) {
    if (indian) {
      WriteIntegerFromTheRight<kSize, 1 + (kUnrolledDigits - 3) / 2>(
          point, integer_end, 0, 2, separator, separator_size, right_words);
    } else {
      WriteIntegerFromTheRight<kSize, kUnrolledDigits / 3>(
          point, integer_end, 0, 3, separator, separator_size, right_words);
    }
  } else {
    const int groups =
        1 + static_cast<int>((integer_digits - 3 + group - 1) / group);
    WriteIntegerFromTheRight<kSize, 0>(point, integer_end, groups, group,
                                       separator, separator_size, right_words);
  }
  char* const text = point - integer_digits * kSize -
                     static_cast<std::size_t>(separators) * separator_size;
  if (decimal_digits > 0) {
    const DigitWords<kSize, false> words(style.digits());
    const std::uint32_t point_word = WordOf<false>(style.point());
    std::memcpy(point, &point_word, 4);
    char* out = point + style.point().size();
    const char* decimals = integer_end + 1;
    for (std::size_t done = 0; done < decimal_digits; done += 3) {
      words.Store(out, decimals + done);
      out += 3 * kSize;
    }
  }
  // The minus, then the text: stores of their sizes, nothing past them.
  const std::size_t minus_size = negative ? style.minus().size() : 0;
  if (minus_size > 0)
    CopyText<Style::kMaxMinusSize>(first, style.minus().data(), minus_size);
  const std::size_t text_length = length - minus_size;
  if (text_length <= 64) {
    CopyText<64>(first + minus_size, text, text_length);
  } else {
    std::memcpy(first + minus_size, text, text_length);
  }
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

std::to_chars_result PlainInStyleDigits(char* first, char* last,
                                        const char* plain,
                                        std::size_t plain_size,
                                        std::size_t decimal_digits,
                                        const Style& style) noexcept {
  const bool negative = plain[0] == '-';
  const char* const integer = plain + (negative ? 1 : 0);
  const std::size_t integer_digits =
      plain_size - (negative ? 1 : 0) -
      (decimal_digits > 0 ? decimal_digits + 1 : 0);
  const int separators = style.SeparatorCount(static_cast<int>(integer_digits));
  const std::size_t size = style.digits().size();
  const std::size_t length =
      (negative ? style.minus().size() : 0) +
      (integer_digits + decimal_digits) * size +
      static_cast<std::size_t>(separators) * style.separator().size() +
      (decimal_digits > 0 ? style.point().size() : 0);
  const auto room = static_cast<std::size_t>(last - first);
  if (room < length) return {last, std::errc::value_too_large};
  // The integer part from the right, up to `point`; the point and decimals
  // from the left after it; then the whole copied.
  constexpr std::size_t kFront = 2 * 16 + 4;
  constexpr std::size_t kInteger =
      kFront + kMaxPlainSize * Digits::kMaxSize + kMaxPlainSize / 2 * 4;
  char text[kInteger + 4 + (kMaxPlainSize + 3) * Digits::kMaxSize + 64];
  char* const point = text + kInteger;
  switch (size) {
    case 1:
      WritePlainInStyleDigits<1>(first, point, integer, integer_digits,
                                 separators, negative, decimal_digits, length,
                                 style);
      break;
    case 2:
      WritePlainInStyleDigits<2>(first, point, integer, integer_digits,
                                 separators, negative, decimal_digits, length,
                                 style);
      break;
    case 3:
      WritePlainInStyleDigits<3>(first, point, integer, integer_digits,
                                 separators, negative, decimal_digits, length,
                                 style);
      break;
    default:
      WritePlainInStyleDigits<4>(first, point, integer, integer_digits,
                                 separators, negative, decimal_digits, length,
                                 style);
      break;
  }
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
  const char* const* const found =
      std::lower_bound(first, first + size_, origin,
                       [](const char* a, const char* b) { return a < b; });
  return bytes() + (found - first);
}

}  // namespace detail
}  // namespace grouping
