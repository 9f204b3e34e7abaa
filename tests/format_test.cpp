// grouping::Styled in std::format: the cases every host passes, and the text
// and padding against std::format's own {:L} under the matching locales.
#include "grouping/format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <format>
#include <limits>
#include <locale>
#include <optional>
#include <random>
#include <stdexcept>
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
  // libc++ hands a formatter a 128-bit argument only as an opaque handle.
#if defined(_LIBCPP_VERSION)
  static constexpr bool kReads128BitArguments = false;
#else
  static constexpr bool kReads128BitArguments = true;
#endif

  // Args is deduced from the arguments alone, because std::format_string keeps its own parameter
  // out of deduction. The literal is then checked against those types while compiling.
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
    // std::format_to_n counts in the iterator's signed difference type, hence the cast; n must fit
    // in std::ptrdiff_t.
    return std::format_to_n(out, static_cast<std::ptrdiff_t>(n), format,
                            std::forward<Args>(args)...);
  }
  template <class... Args>
  static std::size_t FormattedSize(std::format_string<Args...> format,
                                   Args&&... args) {
    return std::formatted_size(format, std::forward<Args>(args)...);
  }
  // The format is parsed at run time, so a bad one throws Error instead of stopping the compiler.
  // The arguments are named references that outlive the call, as the argument store only refers to
  // them.
  template <class... Args>
  static std::string VFormat(std::string_view format, const Args&... args) {
    return std::vformat(format, std::make_format_args(args...));
  }
  template <class... Args>
  static std::wstring WideVFormat(std::wstring_view format,
                                  const Args&... args) {
    return std::vformat(format, std::make_wformat_args(args...));
  }
};

namespace {

using grouping::Styled;

// The types the library groups, and never a character or a truth value.
template <class T>
concept Formattable = requires(T value) {
  // A type that Styled or its formatter refuses makes the concept false instead of breaking the
  // build, which lets the assertions below test refusals.
  std::format("{}", Styled(value));
};
static_assert(Formattable<signed char> && Formattable<unsigned char>);
static_assert(Formattable<std::size_t> && Formattable<long double>);
static_assert(!Formattable<char> && !Formattable<wchar_t>);
static_assert(!Formattable<char8_t> && !Formattable<bool>);

// std::format's own {:L} under the locales whose numpunct<char> holds the
// separator: the same text and the same padding.
struct OracleLocale {
  const char* name;
  grouping::Style style;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in OracleLocale's namespace;
// otherwise a failure shows the parameter's raw bytes.
void PrintTo(const OracleLocale& locale, std::ostream* out) {
  *out << locale.name;
}

std::optional<std::locale> StdLocale(const char* name) {
  try {
    // The constructor throws for a name the host does not have; that becomes nullopt, and the test
    // skips instead of failing.
    return std::locale(name);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

class StdLocaleOracle : public testing::TestWithParam<OracleLocale> {};

TEST_P(StdLocaleOracle, IntegersAndFloatsEqualL) {
  const OracleLocale& oracle = GetParam();
  const auto locale = StdLocale(oracle.name);
  if (!locale) {
    GTEST_SKIP() << oracle.name << " is missing; make it with: echo '"
                 << oracle.name << " UTF-8' >>/etc/locale.gen && locale-gen";
  }
  // The fixed seed repeats the same values each run. Adding or moving a call to rng changes every
  // value after it.
  std::mt19937_64 rng(20261223);
  int mismatches = 0;
  const auto expect_equal = [&](const std::string& expected,
                                const std::string& got) {
    // Every mismatch is counted but only the first ten are shown; the check after the loop fails
    // on the total.
    if (got != expected && ++mismatches <= 10) {
      ADD_FAILURE() << "{:L} \"" << expected << "\", Styled \"" << got << '"';
    }
  };
  for (int i = 0; i < 5000; ++i) {
    // The shift is 1 to 63 bits, so the magnitude fits in a long long and can be negated without
    // overflow. Varying it spreads the values over short and long numbers.
    const auto magnitude = static_cast<long long>(rng() >> (1 + rng() % 63));
    const long long value = rng() & 1 ? -magnitude : magnitude;
    // Unsigned arithmetic wraps, so this also reaches values above the signed range: -1 becomes
    // 18446744073709551615.
    const auto wide = static_cast<unsigned long long>(value) * 2 + 1;
    const int width = static_cast<int>(rng() % 32);
    // L appears only on the expected side; Styled takes its separators from the style and refuses
    // L.
    expect_equal(std::format(*locale, "{:*^+30L}|{:<{}Ld}|{: L}", value, wide,
                             width, value),
                 std::format("{:*^+30}|{:<{}d}|{: }", Styled(value, oracle.style),
                             Styled(wide, oracle.style), width,
                             Styled(value, oracle.style)));
    // The top 53 bits scaled by 2^-53 give a fraction below 1, so the mantissa runs from 1 up to,
    // but not including, 10.
    const double mantissa = 1.0 + static_cast<double>(rng() >> 11) * 0x1p-53 * 9;
    // The binary exponent runs from -20 to 59, so sizes go from about 1e-6 to 5.8e18.
    const double x = (rng() & 1 ? -1 : 1) *
                     std::ldexp(mantissa, static_cast<int>(rng() % 80) - 20);
    const int decimals = static_cast<int>(rng() % 21);
    // Styled's second field has a precision but no type, and must still equal an explicit f; for a
    // plain float std::format would choose general notation there.
    expect_equal(std::format(*locale, "{:>+{}.{}Lf}|{:.{}Lf}", x, width,
                             decimals, static_cast<float>(x), decimals),
                 std::format("{:>+{}.{}f}|{:.{}}", Styled(x, oracle.style),
                             width, decimals,
                             Styled(static_cast<float>(x), oracle.style),
                             decimals));
  }
  EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(
    NumpunctHoldsTheSeparator, StdLocaleOracle,
    testing::Values(OracleLocale{"en_US.UTF-8", grouping::kEnglish},
                    OracleLocale{"de_DE.UTF-8", grouping::kGerman},
                    OracleLocale{"en_IN.UTF-8", grouping::kIndian}),
    [](const testing::TestParamInfo<OracleLocale>& info) {
      // Test names allow only letters, digits and underscores, so "en_US.UTF-8" is cut to "en_US".
      // A new locale must differ from the others in its first five characters.
      return std::string(info.param.name).substr(0, 5);
    });

}  // namespace

namespace format_cases {
// The macro uses names that the suite's registration declared in format_cases, so it must be
// expanded in that namespace. The first StdFormat is the test name's prefix, the last the type
// under test.
INSTANTIATE_TYPED_TEST_SUITE_P(StdFormat, FormatCases, StdFormat);
}  // namespace format_cases
