// grouping::Styled in std::format: the cases every host passes, and the
// compile-time checks of the format string.
#include "grouping/format.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <format>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "format_cases.hpp"

// The cases every host passes, here through std::format; outside the anonymous
// namespace, so that the test names show its name.
struct StdFormat {
  using Error = std::format_error;
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
  static constexpr bool kMultiByteFill = false;
#else
  static constexpr bool kMultiByteFill = true;
#endif

  template <class... Args>
  static std::string Format(std::format_string<Args...> format,
                            Args&&... args) {
    return std::format(format, std::forward<Args>(args)...);
  }
  template <class Out, class... Args>
  static Out FormatTo(Out out, std::format_string<Args...> format,
                      Args&&... args) {
    return std::format_to(out, format, std::forward<Args>(args)...);
  }
  template <class Out, class... Args>
  static auto FormatToN(Out out, std::size_t n,
                        std::format_string<Args...> format, Args&&... args) {
    return std::format_to_n(out, static_cast<std::ptrdiff_t>(n), format,
                            std::forward<Args>(args)...);
  }
  template <class... Args>
  static std::size_t FormattedSize(std::format_string<Args...> format,
                                   Args&&... args) {
    return std::formatted_size(format, std::forward<Args>(args)...);
  }
  template <class... Args>
  static std::string VFormat(std::string_view format, const Args&... args) {
    return std::vformat(format, std::make_format_args(args...));
  }
};

namespace {

using grouping::Styled;

// The types the library groups, and never a character or a truth value.
template <class T>
concept Formattable = requires(T value) {
  std::format("{}", Styled(value));
};
static_assert(Formattable<signed char> && Formattable<unsigned char>);
static_assert(Formattable<std::size_t> && Formattable<long double>);
static_assert(!Formattable<char> && !Formattable<wchar_t>);
static_assert(!Formattable<char8_t> && !Formattable<bool>);

}  // namespace

namespace format_cases {
INSTANTIATE_TYPED_TEST_SUITE_P(StdFormat, FormatCases, StdFormat);
}  // namespace format_cases
