// Grouped numbers in fmt (9 or later): fmt::format("{:>12.2f}",
// grouping::Styled(-1234.5, grouping::kGerman)) is "   -1.234,50".
//
// The format options are [[fill]align][sign][width][.precision][type], as in
// grouping/format_options.hpp; bad options are a fmt::format_error, and a
// compile error where fmt checks format strings at compile time. The width
// counts what a terminal shows, the way fmt counts its own text: a 3-byte
// U+202F separator is one column.
//
// Formatting into a fmt::memory_buffer or through an output iterator
// allocates nothing but what fmt allocates, unless the text is longer than a
// kilobyte (a precision near a thousand, a long double past 1e700): such a
// text is made as a string first.
#pragma once

#include <fmt/format.h>
#include <fmt/xchar.h>  // wide format strings

#include "grouping/detail/format_options.hpp"
#include "grouping/styled.hpp"

#if FMT_VERSION < 90000
#error "grouping/fmt.hpp needs fmt 9 or later"
#endif

namespace grouping {
namespace detail {

template <class CharT>
struct FmtHostOf {
  using Char = CharT;
  using TextFormatter = fmt::formatter<fmt::basic_string_view<Char>, Char>;
  using ParseContext = fmt::basic_format_parse_context<Char>;
  using StringView = fmt::basic_string_view<Char>;
  using Monostate = fmt::monostate;

  [[noreturn]] static void Raise(const char* message) {
    FMT_THROW(fmt::format_error(message));
  }

  template <class ParseContext>
  static constexpr void CheckDynamicSpec(ParseContext& ctx, int argument) {
#if FMT_VERSION >= 90100
    ctx.check_dynamic_spec(argument);
#else
    static_cast<void>(ctx);
    static_cast<void>(argument);
#endif
  }

  template <class Visitor, class FormatContext>
  static int VisitArgument(Visitor visitor, FormatContext& ctx, int argument) {
    return fmt::visit_format_arg(visitor, ctx.arg(argument));
  }
};

using FmtHost = FmtHostOf<char>;

}  // namespace detail
}  // namespace grouping

template <class T>
struct fmt::formatter<grouping::StyledValue<T>, char>
    : grouping::detail::StyledFormatter<T, grouping::detail::FmtHost> {};

// fmt::format(L"{:>12}", grouping::Styled(...)): the same text as UTF-16 or
// UTF-32, as wchar_t is wide.
template <class T>
struct fmt::formatter<grouping::StyledValue<T>, wchar_t>
    : grouping::detail::StyledFormatter<
          T, grouping::detail::FmtHostOf<wchar_t>> {};
