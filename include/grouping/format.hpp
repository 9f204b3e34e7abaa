// Grouped numbers in std::format (C++20): std::format("{:>12.2f}",
// grouping::Styled(-1234.5, grouping::kGerman)) is "   -1.234,50".
//
// The format options are [[fill]align][sign][width][.precision][type], as in
// grouping/format_options.hpp; bad options are a std::format_error, and a
// compile error in a format string that std::format checks at compile time.
// The width counts columns as std::format counts them for its own text: a
// 3-byte U+202F separator is one column.
//
// Formatting through an output iterator allocates nothing, unless the text
// is longer than a kilobyte (a precision near a thousand, a long double past
// 1e700): such a text is made as a string first.
#pragma once

#include <cstddef>
#include <format>
#include <string_view>
#include <variant>

#include "grouping/detail/format_options.hpp"
#include "grouping/styled.hpp"

namespace grouping {
namespace detail {

template <class CharT>
struct StdFormatHostOf {
  using Char = CharT;
  using TextFormatter = std::formatter<std::basic_string_view<Char>, Char>;
  using ParseContext = std::basic_format_parse_context<Char>;
  using StringView = std::basic_string_view<Char>;
  using Monostate = std::monostate;

  [[noreturn]] static void Raise(const char* message) {
    throw std::format_error(message);
  }

  // The standard gives a formatter no way to check an argument's type while
  // it parses; VisitArgument checks it while formatting.
  template <class ParseContext>
  static constexpr void CheckDynamicSpec(ParseContext&, int) {}

  template <class Visitor, class FormatContext>
  static int VisitArgument(Visitor visitor, FormatContext& ctx, int argument) {
    const auto arg = ctx.arg(static_cast<std::size_t>(argument));
#if defined(__cpp_lib_format) && __cpp_lib_format >= 202306L
    return arg.visit(visitor);  // visit_format_arg is deprecated from C++26
#else
    return std::visit_format_arg(visitor, arg);
#endif
  }
};

using StdFormatHost = StdFormatHostOf<char>;

}  // namespace detail
}  // namespace grouping

template <class T>
struct std::formatter<grouping::StyledValue<T>, char>
    : grouping::detail::StyledFormatter<T, grouping::detail::StdFormatHost> {};

// std::format(L"{:.2f}", grouping::Styled(...)): the same text as UTF-16 or
// UTF-32, as wchar_t is wide.
template <class T>
struct std::formatter<grouping::StyledValue<T>, wchar_t>
    : grouping::detail::StyledFormatter<
          T, grouping::detail::StdFormatHostOf<wchar_t>> {};
