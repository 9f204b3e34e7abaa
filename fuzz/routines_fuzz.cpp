// Every routine against an independent reference with arbitrary values and
// arbitrary styles: IntString and DoubleString against printf, the general
// entry points against printf's or std::to_chars' plain digits put in the
// style the obvious way, the roundings' text in a style against their plain
// text. An invalid style must throw std::invalid_argument; any difference,
// or any other failure, aborts.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "grouping/grouping.hpp"
#include "tests/plain_reference.hpp"
#include "tests/printf_oracle.hpp"

namespace {

[[noreturn]] void Mismatch(const char* what, const std::string& expected,
                           const std::string& got) {
  std::fprintf(stderr, "%s: expected \"%s\", got \"%s\"\n", what,
               expected.c_str(), got.c_str());
  std::abort();
}

void Expect(const char* what, const std::string& expected,
            const std::string& got) {
  if (got != expected) Mismatch(what, expected, got);
}

// The buffer call in a buffer of `size` bytes, guarded: the text when it
// fits, else a refusal; never a byte written past the end.
template <typename Call>
void ExpectInBuffer(const char* what, const std::string& expected,
                    std::size_t size, Call call) {
  std::string buffer(size + 8, '#');
  const auto result = call(buffer.data(), buffer.data() + size);
  if (buffer.compare(size, 8, "########") != 0) {
    Mismatch(what, "nothing past the end", buffer);
  }
  if (size >= expected.size()) {
    if (result.ec != std::errc{}) Mismatch(what, expected, "a refusal");
    Expect(what, expected, std::string(buffer.data(), result.ptr));
  } else if (result.ec != std::errc::value_too_large ||
             result.ptr != buffer.data() + size) {
    Mismatch(what, "a refusal", std::string(buffer.data(), result.ptr));
  }
}

std::string PlainFixed(double value, int decimals) {
  return testing_support::Printf("%.*f", decimals, value);
}

std::string PlainShortest(double value) {
  char plain[400];
  const auto end = std::to_chars(plain, plain + sizeof plain, value,
                                 std::chars_format::fixed)
                       .ptr;
  return std::string(plain, end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  static const testing_support::OracleLocale locale;
  if (!locale.available()) {
    std::fprintf(stderr, "%s\n", testing_support::kMissingOracleLocale.c_str());
    std::abort();
  }
  double value = 0;
  std::int16_t width = 0;
  std::int16_t decimals = 0;
  if (size < sizeof value + sizeof width + sizeof decimals) return 0;
  std::memcpy(&value, data, sizeof value);
  std::memcpy(&width, data + 8, sizeof width);
  std::memcpy(&decimals, data + 10, sizeof decimals);
  std::uint32_t integer = 0;
  std::memcpy(&integer, data, sizeof integer);

  Expect("IntString", testing_support::PrintfGrouped(integer),
         grouping::IntString(integer));
  Expect("DoubleString", testing_support::PrintfGrouped(value, width, decimals),
         grouping::DoubleString(value, width, decimals));

  // The rest, if any, makes a style: a byte of pattern and minimum grouping,
  // a byte of lengths, then the separator and the point.
  if (size < 14) return 0;
  const std::uint8_t shape = data[12];
  const std::size_t separator_size = data[13] & 7u;
  const std::size_t point_size = (data[13] >> 3) & 7u;
  if (size < 14 + separator_size + point_size) return 0;
  const std::string_view separator(reinterpret_cast<const char*>(data) + 14,
                                   separator_size);
  const std::string_view point(
      reinterpret_cast<const char*>(data) + 14 + separator_size, point_size);
  const auto pattern = static_cast<grouping::Pattern>(shape % 3);
  const int min_grouping_digits = (shape >> 2) % 4;  // 0 is invalid
  std::optional<grouping::Style> made;
  try {
    made.emplace(separator, point, pattern, min_grouping_digits);
  } catch (const std::invalid_argument&) {
    return 0;
  }
  const grouping::Style& style = *made;
  const std::size_t buffer_size = data[12] ^ data[13];

  std::int64_t signed_integer = 0;
  std::memcpy(&signed_integer, data, sizeof signed_integer);
  const std::string grouped =
      testing_support::InStyle(std::to_string(signed_integer), style);
  Expect("Grouped", grouped, grouping::Grouped(signed_integer, style));
  ExpectInBuffer(
      "GroupedToChars", grouped, buffer_size, [&](char* first, char* last) {
        return grouping::GroupedToChars(first, last, signed_integer, style);
      });

  __extension__ unsigned __int128 wide = 0;
  std::memcpy(&wide, data, std::min<std::size_t>(size, sizeof wide));
  Expect("Grouped 128",
         testing_support::InsertSeparators(testing_support::PlainDigits(wide),
                                           style),
         grouping::Grouped(wide, style));

  const int fixed_decimals = static_cast<std::uint16_t>(decimals) % 64;
  const std::string fixed =
      testing_support::InStyle(PlainFixed(value, fixed_decimals), style);
  Expect("Fixed", fixed, grouping::Fixed(value, fixed_decimals, style));
  ExpectInBuffer("FixedToChars", fixed, buffer_size,
                 [&](char* first, char* last) {
                   return grouping::FixedToChars(first, last, value,
                                                 fixed_decimals, style);
                 });

  // The other roundings in any style: their plain text with the style's
  // separators and point (the plain text itself is checked against node's
  // Intl.NumberFormat by the tests).
  const auto rounding = static_cast<grouping::Rounding>(
      static_cast<std::uint8_t>(data[10] ^ data[11]) % 10);
  const std::string rounded = testing_support::InStyle(
      grouping::Fixed(value, fixed_decimals, grouping::kPlain, rounding),
      style);
  Expect("Fixed, rounded", rounded,
         grouping::Fixed(value, fixed_decimals, style, rounding));
  ExpectInBuffer("FixedToChars, rounded", rounded, buffer_size,
                 [&](char* first, char* last) {
                   return grouping::FixedToChars(first, last, value,
                                                 fixed_decimals, style,
                                                 rounding);
                 });

  const std::string shortest =
      testing_support::InStyle(PlainShortest(value), style);
  Expect("Shortest", shortest, grouping::Shortest(value, style));
  ExpectInBuffer("ShortestToChars", shortest, buffer_size,
                 [&](char* first, char* last) {
                   return grouping::ShortestToChars(first, last, value, style);
                 });
  float narrow = 0;
  std::memcpy(&narrow, data, sizeof narrow);
  char plain[64];
  const auto end = std::to_chars(plain, plain + sizeof plain, narrow,
                                 std::chars_format::fixed)
                       .ptr;
  Expect("Shortest float",
         testing_support::InStyle(std::string_view(plain, end - plain), style),
         grouping::Shortest(narrow, style));
  return 0;
}
