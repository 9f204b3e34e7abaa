// Text in every character type: the writers and readers for wchar_t,
// char8_t, char16_t and char32_t buffers and strings, as UTF-8 (char8_t),
// UTF-16 (char16_t, and wchar_t where it has 16 bits, as on Windows) or
// UTF-32 (char32_t, and wchar_t elsewhere).
//
// The text is the one the char forms write. The common integers and short
// decimals are written as units straight away (detail/unit_texts.hpp); any
// other text is made by the char forms on the stack and then widened: a text
// of ASCII characters (digits, '-', a one-byte separator and point) unit for
// unit, a wider separator or point as its one or two code units. A UTF-8
// character becomes fewer code units of any wider type than it has bytes, so
// the Max*Length sizes, which count chars, are enough units for every type.
//
// The buffer forms allocate nothing unless the text is longer than
// kStackText bytes (thousands of decimals, a long double beyond 1e800);
// then they make it as a string first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "grouping/detail/unit_texts.hpp"
#include "grouping/fixed.hpp"
#include "grouping/integer.hpp"
#include "grouping/parse.hpp"
#include "grouping/shortest.hpp"
#include "grouping/style.hpp"

namespace grouping {

// What the buffer forms return for a character type other than char: as
// std::to_chars_result and std::from_chars_result, with a pointer of that
// type.
template <class Char>
struct ToCharsResult {
  Char* ptr;
  std::errc ec;
};
template <class Char>
struct FromCharsResult {
  const Char* ptr;
  std::errc ec;
};

namespace detail {

template <class Char>
struct IsOtherCharacter : std::false_type {};
template <>
struct IsOtherCharacter<wchar_t> : std::true_type {};
template <>
struct IsOtherCharacter<char16_t> : std::true_type {};
template <>
struct IsOtherCharacter<char32_t> : std::true_type {};
#if defined(__cpp_char8_t)
template <>
struct IsOtherCharacter<char8_t> : std::true_type {};
#endif

template <class Char>
using EnableIfOtherCharacter =
    typename std::enable_if<IsOtherCharacter<Char>::value, int>::type;

// The bits of one code unit: 8 for UTF-8, 16 for UTF-16, 32 for UTF-32.
template <class Char>
constexpr int kUnitBits = static_cast<int>(sizeof(Char)) * 8;

// Room for the texts that nearly every call writes.
inline constexpr std::size_t kStackText = 1024;

// Room for any text of an integer type, and at least the widest block that
// WidenAscii reads, so that no compiler sees a read past the buffer on a
// path that texts of that type never take.
template <class Integer>
constexpr std::size_t kIntegerTextRoom =
    MaxGroupedLengthOfAnyStyle<Integer>() < 32
        ? 32
        : MaxGroupedLengthOfAnyStyle<Integer>();

// The code point of the well-formed UTF-8 character at `text`, and its size.
inline char32_t DecodeWritten(const char* text, std::size_t& size) noexcept {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) {
    size = 1;
    return lead;
  }
  size = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
  char32_t code = lead & (0x7fu >> size);
  for (std::size_t i = 1; i < size; ++i) {
    code = code << 6 | (static_cast<unsigned char>(text[i]) & 0x3fu);
  }
  return code;
}

// How many code units of `Char` the UTF-8 text [begin, end) takes.
template <class Char>
std::size_t UnitsOf(const char* begin, const char* end) noexcept {
  if constexpr (kUnitBits<Char> == 8) {
    return static_cast<std::size_t>(end - begin);
  } else {
    std::size_t units = 0;
    for (const char* text = begin; text != end;) {
      std::size_t size = 0;
      const char32_t code = DecodeWritten(text, size);
      units += kUnitBits<Char> == 16 && code >= 0x10000 ? 2 : 1;
      text += size;
    }
    return units;
  }
}

// Writes the UTF-8 text [begin, end) as code units of `Char` from `out` on;
// the room is known to be there. Returns one past the last unit.
template <class Char>
Char* WidenWritten(const char* begin, const char* end, Char* out) noexcept {
  for (const char* text = begin; text != end;) {
    const auto lead = static_cast<unsigned char>(*text);
    if (lead < 0x80 || kUnitBits<Char> == 8) {
      *out++ = static_cast<Char>(lead);
      ++text;
      continue;
    }
    std::size_t size = 0;
    const char32_t code = DecodeWritten(text, size);
    text += size;
    if (kUnitBits<Char> == 16 && code >= 0x10000) {
      *out++ = static_cast<Char>(0xd800 + ((code - 0x10000) >> 10));
      *out++ = static_cast<Char>(0xdc00 + ((code - 0x10000) & 0x3ff));
    } else {
      *out++ = static_cast<Char>(code);
    }
  }
  return out;
}

// Whether every character the style writes is ASCII: then the text is one
// unit per byte.
inline bool AsciiStyle(const Style& style) noexcept {
  return style.separator().size() == 1 && style.point().size() == 1 &&
         style.ascii_digits_and_minus();
}

// `kCount` ASCII bytes as as many units: a loop of a constant count, which
// compilers make a few vector instructions.
template <std::size_t kCount, class Char>
GROUPING_ALWAYS_INLINE void WidenBlock(const char* in, Char* out) noexcept {
  for (std::size_t i = 0; i < kCount; ++i) {
    out[i] = static_cast<Char>(static_cast<unsigned char>(in[i]));
  }
}

// `length` ASCII bytes as units, in blocks that overlap at the end rather
// than a loop on the length, whose end a branch predictor misses on texts
// of every length.
template <class Char>
GROUPING_ALWAYS_INLINE void WidenAscii(const char* in, std::size_t length,
                                       Char* out) noexcept {
  if (length >= 16) {
    std::size_t done = 0;
    for (; done + 16 < length; done += 16) WidenBlock<16>(in + done, out + done);
    WidenBlock<16>(in + length - 16, out + length - 16);
  } else if (length >= 8) {
    WidenBlock<8>(in, out);
    WidenBlock<8>(in + length - 8, out + length - 8);
  } else if (length >= 4) {
    WidenBlock<4>(in, out);
    WidenBlock<4>(in + length - 4, out + length - 4);
  } else if (length > 0) {
    out[0] = static_cast<Char>(static_cast<unsigned char>(in[0]));
    out[length / 2] =
        static_cast<Char>(static_cast<unsigned char>(in[length / 2]));
    out[length - 1] =
        static_cast<Char>(static_cast<unsigned char>(in[length - 1]));
  }
}

// The UTF-8 text [begin, end) into [first, last) as `Char`, or a refusal
// when it does not fit, as the char forms refuse.
template <class Char>
GROUPING_ALWAYS_INLINE ToCharsResult<Char> WidenInto(const char* begin,
                                                     const char* end,
                                                     Char* first, Char* last,
                                                     const Style& style) noexcept {
  const std::size_t units = AsciiStyle(style)
                                ? static_cast<std::size_t>(end - begin)
                                : UnitsOf<Char>(begin, end);
  if (static_cast<std::size_t>(last - first) < units) {
    return {last, std::errc::value_too_large};
  }
  if (AsciiStyle(style)) {
    const auto length = static_cast<std::size_t>(end - begin);
    WidenAscii(begin, length, first);
    return {first + length, std::errc{}};
  }
  return {WidenWritten(begin, end, first), std::errc{}};
}

template <class Char>
std::basic_string<Char> Widened(const char* begin, const char* end,
                                const Style& style) {
  std::basic_string<Char> text(
      AsciiStyle(style) ? static_cast<std::size_t>(end - begin)
                        : UnitsOf<Char>(begin, end),
      Char{});
  WidenInto(begin, end, text.data(), text.data() + text.size(), style);
  return text;
}

// Whether the unit writers may write the style's texts: they make ASCII
// digits and '-'. For a style of digits or a minus of its own the char text
// is widened.
GROUPING_ALWAYS_INLINE constexpr bool WritesUnitsDirectly(
    const Style& style) noexcept {
  return style.ascii_digits_and_minus();
}

// A unit writer's text as the result, or nothing where it left the text to
// the widening.
template <class Char>
GROUPING_ALWAYS_INLINE bool TakeUnitText(UnitText<Char> text, Char* last,
                                         ToCharsResult<Char>& result) noexcept {
  if (!text.handled) return false;
  result = text.fits ? ToCharsResult<Char>{text.end, std::errc{}}
                     : ToCharsResult<Char>{last, std::errc::value_too_large};
  return true;
}

// Room for the texts that most calls write, made inline.
inline constexpr std::size_t kShortText = 64;

// WriteWidened for a text longer than kShortText bytes.
template <class Char, class Write>
GROUPING_NOINLINE ToCharsResult<Char> WriteLongWidened(Char* first, Char* last,
                                                       const Style& style,
                                                       Write write) noexcept {
  char text[kStackText];
  const std::to_chars_result written = write(text, text + sizeof text);
  if (written.ec == std::errc{}) {
    return WidenInto(text, written.ptr, first, last, style);
  }
  try {
    std::string long_text;
    long_text.resize(sizeof text * 64);
    for (;;) {
      const std::to_chars_result again =
          write(long_text.data(), long_text.data() + long_text.size());
      if (again.ec == std::errc{}) {
        return WidenInto(long_text.data(), again.ptr, first, last, style);
      }
      long_text.resize(long_text.size() * 8);
    }
  } catch (...) {
    return {last, std::errc::value_too_large};
  }
}

// `write(first, last)` is a char form; its text as `Char` units.
template <class Char, class Write>
GROUPING_ALWAYS_INLINE ToCharsResult<Char> WriteWidened(Char* first,
                                                        Char* last,
                                                        const Style& style,
                                                        Write write) noexcept {
  char text[kShortText];
  const std::to_chars_result written = write(text, text + sizeof text);
  if (written.ec == std::errc{}) {
    return WidenInto(text, written.ptr, first, last, style);
  }
  return WriteLongWidened(first, last, style, write);
}

// The code point of the UTF-16 or UTF-32 character at `at`, and how many
// units it takes; false for a unit that is not part of a well-formed
// character (a lone surrogate, a value beyond U+10FFFF).
template <class Char>
bool DecodeUnits(const Char* at, const Char* last, char32_t& code,
                 std::size_t& units) noexcept {
  code = static_cast<typename std::make_unsigned<Char>::type>(*at);
  units = 1;
  if constexpr (kUnitBits<Char> == 16) {
    if (code >= 0xd800 && code <= 0xdbff && last - at >= 2) {
      const char32_t low =
          static_cast<typename std::make_unsigned<Char>::type>(at[1]);
      if (low >= 0xdc00 && low <= 0xdfff) {
        code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
        units = 2;
        return true;
      }
    }
  }
  return !(code >= 0xd800 && code <= 0xdfff) && code <= 0x10ffff;
}

// The first character of a one-character UTF-8 text.
inline char32_t CodeOf(std::string_view character) noexcept {
  std::size_t size = 0;
  return DecodeWritten(character.data(), size);
}

// Whether a number's text may hold the character: digits, the sign, the
// letters and brackets of inf and nan(...), the style's separator and point
// and the look-alikes that lenient reading takes; a style's own digits, and
// the minus signs and marks of its minus and of lenient reading.
inline bool MayBeInNumber(char32_t code, const Style& style) noexcept {
  if (code < 0x80) {
    return (code >= '0' && code <= '9') || (code >= 'a' && code <= 'z') ||
           (code >= 'A' && code <= 'Z') || code == '-' || code == '(' ||
           code == ')' || code == '_' || code == ' ' || code == '\'' ||
           code == CodeOf(style.separator()) || code == CodeOf(style.point());
  }
  if (code == CodeOf(style.separator()) || code == CodeOf(style.point()) ||
      code == 0xa0 || code == 0x2009 || code == 0x202f || code == 0x2019 ||
      code == 0x2bc || code == 0x2212 || code == 0x200e || code == 0x200f ||
      code == 0x61c) {
    return true;
  }
  if (style.ascii_digits_and_minus()) return false;
  for (int digit = 0; digit < 10; ++digit) {
    if (style.digits()[digit] == code) return true;
  }
  const std::string_view minus = style.minus();
  for (std::size_t at = 0; at < minus.size();) {
    std::size_t size = 0;
    if (DecodeWritten(minus.data() + at, size) == code) return true;
    at += size;
  }
  return false;
}

// The start of a UTF-16 or UTF-32 text as UTF-8, for the char readers, up to
// the first character that no number holds: on the stack, unless the number
// is longer than kStackText bytes.
template <class Char>
class NarrowedText {
 public:
  NarrowedText(const Char* first, const Char* last, const Style& style)
      : first_(first) {
    for (const Char* at = first; at != last;) {
      char32_t code = 0;
      std::size_t units = 0;
      if (!DecodeUnits(at, last, code, units) || !MayBeInNumber(code, style)) {
        break;
      }
      char encoded[4];
      const std::size_t size = EncodeUtf8(code, encoded);
      if (heap_.empty() && size_ + size > sizeof stack_) {
        heap_.assign(stack_, size_);
      }
      if (heap_.empty()) {
        std::memcpy(stack_ + size_, encoded, size);
      } else {
        heap_.append(encoded, size);
      }
      size_ += size;
      at += units;
    }
  }

  const char* begin() const noexcept { return bytes(); }
  const char* end() const noexcept { return bytes() + size_; }

  // The unit of the source text where byte `at` of the narrowed one begins.
  const Char* SourceAt(const char* at) const noexcept {
    const Char* unit = first_;
    for (const char* byte = bytes(); byte < at;) {
      std::size_t size = 0;
      const char32_t code = DecodeWritten(byte, size);
      unit += kUnitBits<Char> == 16 && code >= 0x10000 ? 2 : 1;
      byte += size;
    }
    return unit;
  }

 private:
  const char* bytes() const noexcept {
    return heap_.empty() ? stack_ : heap_.data();
  }

  const Char* first_;
  char stack_[kStackText];
  std::string heap_;
  std::size_t size_ = 0;
};

template <class Char, class Number>
FromCharsResult<Char> ReadNarrowed(const Char* first, const Char* last,
                                   Number& value, const Style& style,
                                   Leniency leniency) noexcept {
  if constexpr (kUnitBits<Char> == 8) {
    // Already UTF-8: the char reader reads the same bytes.
    const auto* const bytes = reinterpret_cast<const char*>(first);
    const std::from_chars_result read =
        grouping::FromChars(bytes, bytes + (last - first), value, style,
                            leniency);
    return {first + (read.ptr - bytes), read.ec};
  } else {
    try {
      const NarrowedText<Char> text(first, last, style);
      const std::from_chars_result read =
          grouping::FromChars(text.begin(), text.end(), value, style,
                              leniency);
      return {text.SourceAt(read.ptr), read.ec};
    } catch (...) {  // no memory for a number beyond kStackText bytes
      return {first, std::errc::not_enough_memory};
    }
  }
}

// A whole text as UTF-8, for a message: a unit that is no character as
// U+FFFD.
template <class Char>
std::string Utf8Of(std::basic_string_view<Char> text) {
  if constexpr (kUnitBits<Char> == 8) {
    return std::string(reinterpret_cast<const char*>(text.data()),
                       text.size());
  } else {
    std::string bytes;
    const Char* const last = text.data() + text.size();
    for (const Char* at = text.data(); at != last;) {
      char32_t code = 0;
      std::size_t units = 0;
      if (!DecodeUnits(at, last, code, units)) code = 0xfffd;
      char encoded[4];
      bytes.append(encoded, EncodeUtf8(code, encoded));
      at += units;
    }
    return bytes;
  }
}

template <class Number, class Char>
Number ParseUnits(std::basic_string_view<Char> text, const Style& style,
                  Leniency leniency) {
  Number value{};
  const Char* const last = text.data() + text.size();
  const FromCharsResult<Char> result =
      ReadNarrowed(text.data(), last, value, style, leniency);
  if (result.ec == std::errc::not_enough_memory) throw std::bad_alloc();
  if (result.ec != std::errc{} || result.ptr != last) {
    // The char reader's message, from the same text as UTF-8.
    return grouping::Parse<Number>(std::string_view(Utf8Of(text)), style,
                                   leniency);
  }
  return value;
}

}  // namespace detail

// GroupedToChars, FixedToChars and ShortestToChars into buffers of other
// character types: the same text, the same refusal when it does not fit.
template <class Char, class Integer, detail::EnableIfOtherCharacter<Char> = 0,
          detail::EnableIfInteger<Integer> = 0>
GROUPING_ALWAYS_INLINE ToCharsResult<Char> GroupedToChars(
    Char* first, Char* last, Integer value,
    const Style& style = kEnglish) noexcept {
  ToCharsResult<Char> result;
  if (detail::WritesUnitsDirectly(style) &&
      detail::TakeUnitText(detail::GroupedUnits(first, last, value, style),
                           last, result)) {
    return result;
  }
  char text[detail::kIntegerTextRoom<Integer>];
  const std::to_chars_result written =
      GroupedToChars(text, text + sizeof text, value, style);
  return detail::WidenInto(text, written.ptr, first, last, style);
}

template <class Char, class Float, detail::EnableIfOtherCharacter<Char> = 0,
          detail::EnableIfFloat<Float> = 0>
GROUPING_ALWAYS_INLINE ToCharsResult<Char> FixedToChars(
    Char* first, Char* last, Float value, int decimals,
    const Style& style = kEnglish, Rounding rounding = Rounding::kExact) {
  detail::CheckDecimals(decimals);
#if defined(__SIZEOF_INT128__)
  ToCharsResult<Char> result;
  if (detail::WritesUnitsDirectly(style) &&
      detail::TakeUnitText(detail::FixedUnits(first, last, value, decimals,
                                              style, rounding),
                           last, result)) {
    return result;
  }
#endif
  return detail::WriteWidened(
      first, last, style, [&](char* begin, char* end) GROUPING_INLINE_LAMBDA {
        return FixedToChars(begin, end, value, decimals, style, rounding);
      });
}

template <class Char, class Float, detail::EnableIfOtherCharacter<Char> = 0,
          detail::EnableIfFloat<Float> = 0>
ToCharsResult<Char> ShortestToChars(Char* first, Char* last, Float value,
                                    const Style& style = kEnglish) noexcept {
  return detail::WriteWidened(
      first, last, style, [&](char* begin, char* end) GROUPING_INLINE_LAMBDA {
        return ShortestToChars(begin, end, value, style);
      });
}

// The string forms, named by the character type: Grouped<wchar_t>(n) is a
// std::wstring, Fixed<char16_t>(x, 2) a std::u16string.
template <class Char, class Integer, detail::EnableIfOtherCharacter<Char> = 0,
          detail::EnableIfInteger<Integer> = 0>
std::basic_string<Char> Grouped(Integer value, const Style& style = kEnglish) {
  char text[detail::kIntegerTextRoom<Integer>];
  const std::to_chars_result written =
      GroupedToChars(text, text + sizeof text, value, style);
  return detail::Widened<Char>(text, written.ptr, style);
}

template <class Char, class Float, detail::EnableIfOtherCharacter<Char> = 0,
          detail::EnableIfFloat<Float> = 0>
std::basic_string<Char> Fixed(Float value, int decimals,
                              const Style& style = kEnglish,
                              Rounding rounding = Rounding::kExact) {
  detail::CheckDecimals(decimals);
  char text[detail::kStackText];
  const std::to_chars_result written =
      FixedToChars(text, text + sizeof text, value, decimals, style, rounding);
  if (written.ec == std::errc{}) {
    return detail::Widened<Char>(text, written.ptr, style);
  }
  const std::string long_text = Fixed(value, decimals, style, rounding);
  return detail::Widened<Char>(long_text.data(),
                               long_text.data() + long_text.size(), style);
}

template <class Char, class Float, detail::EnableIfOtherCharacter<Char> = 0,
          detail::EnableIfFloat<Float> = 0>
std::basic_string<Char> Shortest(Float value, const Style& style = kEnglish) {
  char text[detail::kStackText];
  const std::to_chars_result written =
      ShortestToChars(text, text + sizeof text, value, style);
  if (written.ec == std::errc{}) {
    return detail::Widened<Char>(text, written.ptr, style);
  }
  const std::string long_text = Shortest(value, style);
  return detail::Widened<Char>(long_text.data(),
                               long_text.data() + long_text.size(), style);
}

// FromChars from other character types, strict or lenient, exactly as from
// char: the style's characters as their code units. A unit that is not part
// of a well-formed character ends the text. Allocates only for a number
// longer than kStackText bytes as UTF-8; errc::not_enough_memory when that
// fails.
template <class Char, class Number, detail::EnableIfOtherCharacter<Char> = 0,
          detail::EnableIfReadable<Number> = 0>
FromCharsResult<Char> FromChars(const Char* first, const Char* last,
                                Number& value, const Style& style = kEnglish,
                                Leniency leniency = Leniency::kStrict) noexcept {
  return detail::ReadNarrowed(first, last, value, style, leniency);
}

// Parse from other character types: Parse<int>(u"1,234"). A message names
// the byte of the text as UTF-8, which it quotes (a unit that is no
// character as U+FFFD).
template <class Number, detail::EnableIfReadable<Number> = 0>
Number Parse(std::wstring_view text, const Style& style = kEnglish,
             Leniency leniency = Leniency::kStrict) {
  return detail::ParseUnits<Number>(text, style, leniency);
}
template <class Number, detail::EnableIfReadable<Number> = 0>
Number Parse(std::u16string_view text, const Style& style = kEnglish,
             Leniency leniency = Leniency::kStrict) {
  return detail::ParseUnits<Number>(text, style, leniency);
}
template <class Number, detail::EnableIfReadable<Number> = 0>
Number Parse(std::u32string_view text, const Style& style = kEnglish,
             Leniency leniency = Leniency::kStrict) {
  return detail::ParseUnits<Number>(text, style, leniency);
}
#if defined(__cpp_char8_t)
template <class Number, detail::EnableIfReadable<Number> = 0>
Number Parse(std::u8string_view text, const Style& style = kEnglish,
             Leniency leniency = Leniency::kStrict) {
  return detail::ParseUnits<Number>(text, style, leniency);
}
#endif

}  // namespace grouping
