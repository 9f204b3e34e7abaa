// User code under the strictest common warnings: every public template
// instantiated for every type it takes, so that a warning anywhere in the
// headers shows up here. Compiled with -DGROUPING_WITH_FMT where fmt is there,
// and -DGROUPING_WITH_STD_FORMAT where the standard library has <format>.
#include "grouping/grouping.hpp"

#if defined(GROUPING_WITH_FMT)
#include "grouping/fmt.hpp"
#endif
#if defined(GROUPING_WITH_STD_FORMAT)
#include "grouping/format.hpp"
#endif

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

namespace {

// A one-byte separator and point given as plain characters, where the next style gives them as
// strings.
constexpr grouping::Style kApostrophe{'\'', '.'};
// The minimum of two leaves 1234 ungrouped, since only one digit stands in front of the last
// three, while 12345 becomes 12.345.
constexpr grouping::Style kSpanish{".", ",", grouping::Pattern::kThousands, 2};

// __extension__ keeps -Wpedantic quiet about __int128, which ISO C++ does not have.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 Uint128;

// Reading back what was written, strictly and leniently.
template <class Number>
std::size_t UseReading(const std::string& text, const grouping::Style& style) {
  Number value{};
  const auto result = grouping::FromChars(text.data(),
                                          text.data() + text.size(), value,
                                          style, grouping::Leniency::kLenient);
  const Number parsed = grouping::Parse<Number>(text, style);
  // Both readings flow into the returned size: the characters FromChars consumed, plus one if
  // Parse gave the same value. Neither result is then an unused variable, which would be a warning
  // of this file's own.
  return static_cast<std::size_t>(result.ptr - text.data()) +
         (parsed == value ? 1u : 0u);
}

template <class Integer>
std::size_t UseInteger(Integer value) {
  // An array bound must be a constant expression, so this line compiles only while
  // MaxGroupedLength can be evaluated at compile time for the type and style.
  char buffer[grouping::MaxGroupedLength<Integer>(grouping::kFrench)];
  const auto result = grouping::GroupedToChars(
      buffer, buffer + sizeof buffer, value, grouping::kFrench);
  std::size_t size = UseReading<Integer>(grouping::Grouped(value, kSpanish),
                                         kSpanish) +
                     grouping::Grouped(value).size() +
                     grouping::Grouped(value, kSpanish).size() +
                     static_cast<std::size_t>(result.ptr - buffer);
#if defined(GROUPING_WITH_FMT)
  // The three fields take a bare value, a right-aligned one and a centred one filled with
  // asterisks.
  size += fmt::format("{}|{:>20}|{:*^9}", grouping::Styled(value),
                      grouping::Styled(value, grouping::kSwiss),
                      grouping::Styled(value, kApostrophe))
              .size();
#endif
#if defined(GROUPING_WITH_STD_FORMAT)
  // The nested width takes the next argument after its value: the Swiss number is argument 1, its
  // width 20 is argument 2, and the last number is argument 3.
  size += std::format("{:+}|{:>{}d}|{:*^9}", grouping::Styled(value),
                      grouping::Styled(value, grouping::kSwiss), 20,
                      grouping::Styled(value, kApostrophe))
              .size();
#endif
  return size;
}

template <class Float>
std::size_t UseFloat(Float value) {
  char shortest[grouping::MaxShortestLength<Float>(grouping::kIndian)];
  char fixed[grouping::MaxFixedLength<Float>(3, grouping::kIndian)];
  const auto a = grouping::ShortestToChars(
      shortest, shortest + sizeof shortest, value, grouping::kIndian);
  const auto b = grouping::FixedToChars(fixed, fixed + sizeof fixed, value, 3,
                                        grouping::kIndian);
  // The buffer was sized for three decimals in kIndian. It also holds this text, which has one
  // decimal fewer and no more separators, since groups of three need at most as many as groups of
  // two.
  const auto c = grouping::FixedToChars(fixed, fixed + sizeof fixed, value, 2,
                                        grouping::kEnglish,
                                        grouping::Rounding::kHalfExpand);
  // Only the shortest text goes through the reading check, because Fixed may drop digits:
  // 1234567.891 with two decimals reads back as 1234567.89.
  std::size_t size = UseReading<Float>(grouping::Shortest(value, kApostrophe),
                                       kApostrophe) +
                     grouping::Shortest(value).size() +
                     grouping::Fixed(value, 2, kApostrophe).size() +
                     grouping::Fixed(value, 1, grouping::kFrench,
                                     grouping::Rounding::kFloor)
                         .size() +
                     static_cast<std::size_t>(c.ptr - fixed) +
                     static_cast<std::size_t>(a.ptr - shortest) +
                     static_cast<std::size_t>(b.ptr - fixed);
#if defined(GROUPING_WITH_FMT)
  size += fmt::format("{}|{:>20.2}|{:<9}|{:.2f}", grouping::Styled(value),
                      grouping::Styled(value, grouping::kGerman),
                      grouping::Styled(value, kSpanish),
                      grouping::Styled(value, grouping::kEnglish,
                                       grouping::Rounding::kHalfEven))
              .size();
#endif
#if defined(GROUPING_WITH_STD_FORMAT)
  size += std::format("{: }|{:>20.{}f}|{:<9f}", grouping::Styled(value),
                      grouping::Styled(value, grouping::kGerman), 2,
                      grouping::Styled(value, kSpanish))
              .size();
#endif
  return size;
}

}  // namespace

int main() {
  std::size_t size = 0;
  // The signed types get their minimum and the unsigned ones their maximum, each cast so that the
  // template deduces the narrow type and not int.
  size += UseInteger(static_cast<signed char>(-128));
  size += UseInteger(static_cast<unsigned char>(255));
  size += UseInteger(static_cast<short>(-32768));
  size += UseInteger(static_cast<unsigned short>(65535));
  // Written as a subtraction because 2147483648 does not fit an int: its negation would have a
  // wider type and instantiate another template.
  size += UseInteger(-2147483647 - 1);
  size += UseInteger(4294967295u);
  size += UseInteger(-9223372036854775807L - 1);
  // unsigned long and unsigned long long are distinct types even where both hold 64 bits, so each
  // needs its own call.
  size += UseInteger(18446744073709551615ul);
  size += UseInteger(-9223372036854775807LL - 1);
  size += UseInteger(18446744073709551615ull);
  // The shift comes before the negation, because shifting a negative value left is undefined in
  // C++17.
  size += UseInteger(-(static_cast<Int128>(1) << 100));
  size += UseInteger(static_cast<Uint128>(1) << 127);
  size += UseInteger(std::int8_t{-1});
  size += UseInteger(std::uint64_t{1});
  size += UseFloat(-1234.5f);
  size += UseFloat(1234567.891);
  size += UseFloat(-1e300L);
  size += grouping::IntString(4294967295u).size();
  size += grouping::DoubleString(-1234.5, 12, 3).size();
  // The exit code depends on the sum of all the sizes, so the work above has a visible result.
  return size > 0 ? 0 : 1;
}
