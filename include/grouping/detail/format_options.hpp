// The format options of Styled values, one grammar for every formatting
// library that hosts them (grouping/fmt.hpp, grouping/format.hpp):
//
//   [[fill]align][sign][width][.precision][type]
//
// - fill: any one character but '{' and '}'; align: '<', '>' (the default)
//   or '^'.
// - sign: '-' (the default: only negative values), '+' (a '+' before every
//   value that is not negative) or a space (a space there instead).
// - width and precision: a number, or {} or {n}: the next or the n-th
//   argument, an integer.
// - type: 'd' for integers, the same as none. 'f' for floating point: Fixed
//   with the precision, 6 without one. None: Fixed with a precision, Shortest
//   without.
//
// Refused, with a message that names the option: a precision on an integer,
// '#', '0', 'L' and every other type. The host's own text formatter pads the
// finished text, so that the width counts columns as the host counts them.
//
// A host is a class with:
//   Char           its character type: char, or wchar_t (UTF-16 or UTF-32)
//   TextFormatter  the host's formatter of string views
//   ParseContext   its parse context of a string view
//   StringView     its string view
//   Monostate      the type an argument slot without an argument has
//   static void Raise(const char*)            throws the host's format error
//   static void CheckDynamicSpec(ctx, int)    checks a dynamic argument when
//                                             the host can while it parses
//   static int VisitArgument(visitor, ctx, int)
#pragma once

#include <climits>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "grouping/character_types.hpp"
#include "grouping/fixed.hpp"
#include "grouping/integer.hpp"
#include "grouping/shortest.hpp"
#include "grouping/style.hpp"
#include "grouping/styled.hpp"

namespace grouping {
namespace detail {

// Room for the shortest text of every double in every style, and a sign;
// longer texts are made as strings.
inline constexpr std::size_t kFormatterBufferSize = 1024;

inline constexpr int kMaxFormatNumber = 0x7fffffff;

struct FormatOptions {
  char fill[4] = {};
  std::size_t fill_size = 0;  // 0: a space
  char align = '>';           // numbers go right unless told
  char sign = '-';
  int width = 0;
  int width_argument = -1;  // the argument that holds the width, or -1
  int precision = -1;       // -1: none
  int precision_argument = -1;
  char type = '\0';
};

constexpr bool IsAlign(char c) noexcept {
  return c == '<' || c == '>' || c == '^';
}

constexpr bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// The byte length of the UTF-8 character that starts with `lead`; 1 for any
// other byte.
constexpr std::size_t CharacterSize(char lead) noexcept {
  const auto byte = static_cast<unsigned char>(lead);
  return byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 1;
}

// Not constexpr: reached while a host checks a format string at compile
// time, it makes the check fail there.
template <class Host>
[[noreturn]] void RaiseUnsupportedType(char type) {
  const std::string message = std::string("grouping: the type '") + type +
                              "' is not supported; the types are d for "
                              "integers and f for floating point";
  Host::Raise(message.c_str());
}

// Reads decimal digits into `number`; returns where they end.
template <class Host, class Iterator>
constexpr Iterator ParseFormatNumber(Iterator it, Iterator end, int& number) {
  number = 0;
  for (; it != end && IsDigit(*it); ++it) {
    const int digit = *it - '0';
    if (number > (kMaxFormatNumber - digit) / 10) {
      Host::Raise("grouping: the width or the precision is too big");
    }
    number = number * 10 + digit;
  }
  return it;
}

// A dynamic width or precision, `it` just past its '{': {} takes the next
// argument, {n} the n-th.
template <class Host, class ParseContext, class Iterator>
constexpr Iterator ParseFormatArgument(ParseContext& ctx, Iterator it,
                                       Iterator end, int& argument) {
  using Id = decltype(ctx.next_arg_id());
  if (it != end && *it == '}') {
    argument = static_cast<int>(ctx.next_arg_id());
  } else if (it != end && IsDigit(*it)) {
    it = ParseFormatNumber<Host>(it, end, argument);
    if (it == end || *it != '}') {
      Host::Raise("grouping: a dynamic width or precision is {} or {n}");
    }
    ctx.check_arg_id(static_cast<Id>(argument));
  } else {
    Host::Raise("grouping: a dynamic width or precision is {} or {n}");
  }
  Host::CheckDynamicSpec(ctx, argument);
  return it + 1;
}

// Parses the options of a StyledValue<T> from ctx.begin() into `options`;
// returns where they end: at the '}' that closes them, or at ctx.end().
template <class T, class Host, class ParseContext>
constexpr auto ParseFormatOptions(ParseContext& ctx, FormatOptions& options)
    -> decltype(ctx.begin()) {
  constexpr bool kInteger = IntegerTraits<T>::kGroupable;
  auto it = ctx.begin();
  const auto end = ctx.end();
  if (it == end || *it == '}') return it;

  const std::size_t fill_size = CharacterSize(*it);
  if (static_cast<std::size_t>(end - it) > fill_size && IsAlign(it[fill_size])) {
    if (*it == '{') Host::Raise("grouping: '{' cannot be the fill");
    for (std::size_t i = 0; i < fill_size; ++i) options.fill[i] = *it++;
    options.fill_size = fill_size;
    options.align = *it++;
  } else if (IsAlign(*it)) {
    options.align = *it++;
  }

  if (it != end && (*it == '+' || *it == '-' || *it == ' ')) {
    options.sign = *it++;
  }
  if (it != end && *it == '#') {
    Host::Raise("grouping: '#' (the alternate form) is not supported");
  }
  if (it != end && *it == '0') {
    Host::Raise("grouping: '0' (zero padding) is not supported; pad with a fill: {:0>8}");
  }

  if (it != end && IsDigit(*it)) {
    it = ParseFormatNumber<Host>(it, end, options.width);
  } else if (it != end && *it == '{') {
    it = ParseFormatArgument<Host>(ctx, it + 1, end, options.width_argument);
  }

  if (it != end && *it == '.') {
    if (kInteger) Host::Raise("grouping: an integer takes no precision");
    ++it;
    if (it != end && IsDigit(*it)) {
      it = ParseFormatNumber<Host>(it, end, options.precision);
    } else if (it != end && *it == '{') {
      it = ParseFormatArgument<Host>(ctx, it + 1, end, options.precision_argument);
    } else {
      Host::Raise("grouping: the precision after '.' is missing");
    }
  }

  if (it != end && *it == 'L') {
    Host::Raise("grouping: 'L' is not supported: the style, not a locale, sets the separators");
  }

  if (it != end && *it != '}') {
    const char type = *it;
    if (type == 'd') {
      if (!kInteger) Host::Raise("grouping: the type 'd' is for integers; floating point takes f");
    } else if (type == 'f') {
      if (kInteger) Host::Raise("grouping: the type 'f' is for floating point; integers take d");
    } else if ((type >= 'a' && type <= 'z') || (type >= 'A' && type <= 'Z')) {
      RaiseUnsupportedType<Host>(type);
    } else {
      Host::Raise("grouping: the format options are [[fill]align][sign][width][.precision][type]");
    }
    options.type = type;
    ++it;
  }
  if (it != end && *it != '}') {
    Host::Raise("grouping: the format options are [[fill]align][sign][width][.precision][type]");
  }
  return it;
}

// Reads a dynamic width or precision from its argument.
template <class Host>
struct FormatArgumentReader {
  bool is_width;

  template <class U>
  int operator()(U value) const {
    if constexpr (std::is_same<U, typename Host::Monostate>::value) {
      Host::Raise(is_width ? "grouping: no argument holds the width"
                           : "grouping: no argument holds the precision");
    } else if constexpr (IntegerTraits<U>::kGroupable) {
      using Unsigned = typename IntegerTraits<U>::Unsigned;
      if constexpr (IntegerTraits<U>::kSigned) {
        if (value < 0) {
          Host::Raise(is_width ? "grouping: the width is negative"
                               : "grouping: the precision is negative");
        }
      }
      if (static_cast<Unsigned>(value) >
          static_cast<Unsigned>(kMaxFormatNumber)) {
        Host::Raise("grouping: the width or the precision is too big");
      }
      return static_cast<int>(value);
    } else {
      Host::Raise(is_width ? "grouping: the width's argument is not an integer"
                           : "grouping: the precision's argument is not an integer");
    }
  }
};

// The code point of the character at `it` in a wide format string, and how
// many units it takes: UTF-16 where the units have 16 bits, else UTF-32. A
// unit that is no character stands for U+FFFD.
template <class Iterator>
constexpr char32_t WideCharacterAt(Iterator it, Iterator end, int& units) {
  const auto unit = static_cast<char32_t>(*it);
  units = 1;
  if (sizeof(*it) == 2 && unit >= 0xd800 && unit <= 0xdbff && end - it >= 2) {
    const auto low = static_cast<char32_t>(it[1]);
    if (low >= 0xdc00 && low <= 0xdfff) {
      units = 2;
      return 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
    }
  }
  if ((unit >= 0xd800 && unit <= 0xdfff) || unit > 0x10ffff) return 0xfffd;
  return unit;
}

constexpr std::size_t Utf8Size(char32_t code) noexcept {
  return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

// The options of a wide format string as UTF-8, for ParseFormatOptions: from
// the parse context's start to the '}' that closes them; the argument ids
// are the wide context's own.
template <class WideContext>
class NarrowedOptions {
 public:
  constexpr explicit NarrowedOptions(WideContext& wide) : wide_(wide) {
    auto it = wide.begin();
    const auto end = wide.end();
    int depth = 0;
    while (it != end && size_ + 4 <= sizeof bytes_) {
      int units = 1;
      const char32_t code = WideCharacterAt(it, end, units);
      const std::size_t size = Utf8Size(code);
      if (size == 1) {
        bytes_[size_] = static_cast<char>(code);
      } else {
        const int lead_bits = size == 2 ? 0xc0 : size == 3 ? 0xe0 : 0xf0;
        bytes_[size_] =
            static_cast<char>(lead_bits | (code >> (6 * (size - 1))));
        for (std::size_t i = 1; i < size; ++i) {
          bytes_[size_ + i] = static_cast<char>(
              0x80 | ((code >> (6 * (size - 1 - i))) & 0x3f));
        }
      }
      size_ += size;
      it += units;
      if (code == '{') ++depth;
      if (code == '}' && depth-- == 0) break;
    }
  }

  constexpr const char* begin() const noexcept { return bytes_; }
  constexpr const char* end() const noexcept { return bytes_ + size_; }
  constexpr auto next_arg_id() { return wide_.next_arg_id(); }
  template <class Id>
  constexpr void check_arg_id(Id id) {
    wide_.check_arg_id(id);
  }
  constexpr void check_dynamic_spec(int argument) {
    wide_.check_dynamic_spec(argument);
  }

  // Where `at` of the UTF-8 options is in the wide format string.
  constexpr typename WideContext::iterator WideAt(const char* at) const {
    auto it = wide_.begin();
    const auto end = wide_.end();
    for (std::size_t byte = 0; byte < static_cast<std::size_t>(at - bytes_);) {
      int units = 1;
      byte += Utf8Size(WideCharacterAt(it, end, units));
      it += units;
    }
    return it;
  }

 private:
  WideContext& wide_;
  char bytes_[64] = {};
  std::size_t size_ = 0;
};

// The formatter of StyledValue<T> in a host: the options, then the text
// padded by the host.
template <class T, class Host>
class StyledFormatter {
  using Char = typename Host::Char;

 public:
  template <class ParseContext>
  constexpr auto parse(ParseContext& ctx) -> decltype(ctx.begin()) {
    if constexpr (std::is_same<Char, char>::value) {
      const auto end = ParseFormatOptions<T, Host>(ctx, options_);
      if (options_.width_argument < 0) {
        ParsePadding(text_formatter_, options_.width);
      }
      return end;
    } else {
      NarrowedOptions<ParseContext> narrowed(ctx);
      const char* const end = ParseFormatOptions<T, Host>(narrowed, options_);
      if (options_.width_argument < 0) {
        ParsePadding(text_formatter_, options_.width);
      }
      return narrowed.WideAt(end);
    }
  }

  template <class FormatContext>
  auto format(const StyledValue<T>& styled, FormatContext& ctx) const
      -> decltype(ctx.out()) {
    if constexpr (IntegerTraits<T>::kGroupable) {
      char buffer[1 + MaxGroupedLengthOfAnyStyle<T>()];
      buffer[1] = '\0';  // GCC cannot tell that the writer writes it
      const auto result = GroupedToChars(buffer + 1, buffer + sizeof buffer,
                                         styled.value, styled.style);
      return Write(Signed(buffer, result.ptr, styled.style), result.ptr,
                   styled.style, ctx);
    } else {
      int precision = options_.precision;
      if (options_.precision_argument >= 0) {
        precision = Host::VisitArgument(FormatArgumentReader<Host>{false}, ctx,
                                        options_.precision_argument);
      }
      if (options_.type == 'f' && precision < 0) precision = 6;
      char buffer[kFormatterBufferSize];
      char* const first = buffer + 1;
      char* const last = buffer + sizeof buffer;
      const auto result =
          precision >= 0
              ? FixedToChars(first, last, styled.value, precision, styled.style,
                             styled.rounding)
              : ShortestToChars(first, last, styled.value, styled.style);
      if (result.ec == std::errc{}) {
        return Write(Signed(buffer, result.ptr, styled.style), result.ptr,
                     styled.style, ctx);
      }
      std::string text = precision >= 0
                             ? Fixed(styled.value, precision, styled.style,
                                     styled.rounding)
                             : Shortest(styled.value, styled.style);
      if (options_.sign != '-' &&
          text.compare(0, styled.style.minus().size(), styled.style.minus()) !=
              0) {
        text.insert(text.begin(), options_.sign);
      }
      return Write(text.data(), text.data() + text.size(), styled.style, ctx);
    }
  }

 private:
  // `buffer` holds the text from buffer + 1 on; returns where it starts once
  // the sign option has put its sign in front.
  char* Signed(char* buffer, const char* end,
               const Style& style) const noexcept {
    const std::string_view text(buffer + 1,
                                static_cast<std::size_t>(end - buffer - 1));
    if (options_.sign == '-' || text.empty() ||
        text.substr(0, style.minus().size()) == style.minus()) {
      return buffer + 1;
    }
    buffer[0] = options_.sign;
    return buffer;
  }

  // The fill, the alignment and the width, as options of the host's own
  // text formatter.
  constexpr void ParsePadding(typename Host::TextFormatter& formatter,
                              int width) const {
    Char padding[4 + 1 + 10] = {};
    std::size_t size = 0;
    if (options_.fill_size == 0) padding[size++] = ' ';
    if constexpr (std::is_same<Char, char>::value) {
      for (std::size_t i = 0; i < options_.fill_size; ++i) {
        padding[size++] = options_.fill[i];
      }
    } else if (options_.fill_size > 0) {
      // The fill's UTF-8 as one code point, then as the host's units.
      const auto lead = static_cast<unsigned char>(options_.fill[0]);
      char32_t code =
          options_.fill_size == 1 ? lead : lead & (0x7fu >> options_.fill_size);
      for (std::size_t i = 1; i < options_.fill_size; ++i) {
        code = code << 6 |
               (static_cast<unsigned char>(options_.fill[i]) & 0x3fu);
      }
      if (sizeof(Char) == 2 && code >= 0x10000) {
        padding[size++] = static_cast<Char>(0xd800 + ((code - 0x10000) >> 10));
        padding[size++] = static_cast<Char>(0xdc00 + ((code - 0x10000) & 0x3ff));
      } else {
        padding[size++] = static_cast<Char>(code);
      }
    }
    padding[size++] = options_.align;
    if (width > 0) {
      char digits[10] = {};
      std::size_t count = 0;
      for (; width > 0; width /= 10) {
        digits[count++] = static_cast<char>('0' + width % 10);
      }
      while (count > 0) padding[size++] = static_cast<Char>(digits[--count]);
    }
    typename Host::ParseContext context(
        typename Host::StringView(padding, size));
    formatter.parse(context);
  }

  // The marks that a minus may hold, which take no column; a host counts one
  // for each.
  static int ZeroWidthMarks(const char* first, const char* last,
                            const Style& style) noexcept {
    if (style.minus().size() == 1) return 0;
    int marks = 0;
    for (const char* text = first; last - text >= 2; ++text) {
      const auto byte = static_cast<unsigned char>(text[0]);
      const auto next = static_cast<unsigned char>(text[1]);
      if (byte == 0xd8 && next == 0x9c) ++marks;  // U+061C
      if (byte == 0xe2 && next == 0x80 && last - text >= 3 &&
          (static_cast<unsigned char>(text[2]) == 0x8e ||
           static_cast<unsigned char>(text[2]) == 0x8f)) {
        ++marks;  // U+200E, U+200F
      }
    }
    return marks;
  }

  template <class FormatContext>
  auto Write(const char* first, const char* last, const Style& style,
             FormatContext& ctx) const -> decltype(ctx.out()) {
    const int marks = ZeroWidthMarks(first, last, style);
    if constexpr (std::is_same<Char, char>::value) {
      return WriteUnits(first, last, marks, ctx);
    } else {
      // The text in the host's units: never more units than bytes.
      const auto bytes = static_cast<std::size_t>(last - first);
      if (bytes <= kFormatterBufferSize) {
        Char wide[kFormatterBufferSize];
        return WriteUnits(wide, WidenWritten(first, last, wide), marks, ctx);
      }
      std::basic_string<Char> wide(bytes, Char{});
      wide.resize(static_cast<std::size_t>(
          WidenWritten(first, last, wide.data()) - wide.data()));
      return WriteUnits(wide.data(), wide.data() + wide.size(), marks, ctx);
    }
  }

  template <class FormatContext>
  auto WriteUnits(const Char* first, const Char* last, int marks,
                  FormatContext& ctx) const -> decltype(ctx.out()) {
    const typename Host::StringView text(
        first, static_cast<std::size_t>(last - first));
    if (options_.width_argument < 0 && (marks == 0 || options_.width == 0)) {
      return text_formatter_.format(text, ctx);
    }
    int width = options_.width_argument < 0
                    ? options_.width
                    : Host::VisitArgument(FormatArgumentReader<Host>{true}, ctx,
                                          options_.width_argument);
    // The host counts a column for each mark: the width gets them back.
    if (width > 0) width = width > INT_MAX - marks ? INT_MAX : width + marks;
    typename Host::TextFormatter formatter;
    ParsePadding(formatter, width);
    return formatter.format(text, ctx);
  }

  FormatOptions options_;
  typename Host::TextFormatter text_formatter_;
};

}  // namespace detail
}  // namespace grouping
