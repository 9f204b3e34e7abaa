#include "grouping/grouping.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace grouping {
namespace {

__extension__ using Uint128 = unsigned __int128;

// ",000" to ",999": one 4-byte copy writes a whole group, comma included.
constexpr auto kGroups = [] {
  std::array<std::array<char, 4>, 1000> table{};
  for (int i = 0; i < 1000; ++i) {
    table[i] = {',', static_cast<char>('0' + i / 100),
                static_cast<char>('0' + i / 10 % 10),
                static_cast<char>('0' + i % 10)};
  }
  return table;
}();

constexpr auto kPowersOf10 = [] {
  std::array<std::uint64_t, 20> table{};
  std::uint64_t power = 1;
  for (auto& entry : table) {
    entry = power;
    power *= 10;
  }
  return table;
}();

// 10^19 is the largest power of ten below 2^64.
constexpr int kMaxFastPrecision = 19;

// The exact decimal expansion of a double never has more fraction digits than
// this (2^-1074 has exactly 1074); every digit after them is 0.
constexpr int kMaxExactFractionDigits = 1074;

// DBL_MAX has 309 integer digits.
constexpr std::size_t kMaxIntegerDigits = 309;

// Below 10^12 a value is at most four groups, written without a branch.
constexpr std::uint64_t kFourGroupsLimit = 1000000000000;

std::size_t DigitCount(std::uint64_t value) {
  value |= 1;  // 0 has one digit, like 1
  const int guess = (std::bit_width(value) * 1233) >> 12;
  return static_cast<std::size_t>(guess) +
         (value >= kPowersOf10[guess] ? 1 : 0);
}

constexpr std::size_t GroupedLength(std::size_t digits) {
  return digits + (digits - 1) / 3;
}

std::size_t FieldWidth(int width) {
  return static_cast<std::size_t>(width < 0 ? -width : width);
}

// The whole result, allocated once: room for `body` characters in a field
// of `width`, all spaces until the body is written.
std::string Field(std::size_t body, int width) {
  return std::string(std::max(body, FieldWidth(width)), ' ');
}

// One past where the body ends in a field made by Field.
char* BodyEnd(std::string& field, std::size_t body, int width) {
  return width < 0 ? field.data() + body : field.data() + field.size();
}

// The text from `begin` to `end` in a field of `width`, allocated once.
inline std::string Padded(const char* begin, const char* end, int width) {
  const auto length = static_cast<std::size_t>(end - begin);
  if (FieldWidth(width) <= length) return std::string(begin, end);
  std::string out = Field(length, width);
  std::memcpy(BodyEnd(out, length, width) - length, begin, length);
  return out;
}

// Writes `value`, below 10^12, grouped so that it ends at `end`; returns
// where it begins. Always stores four whole groups, 16 characters, and then
// skips the leading zeros and comma: the digit count never becomes a branch
// that mispredicts.
template <typename Unsigned>
char* WriteFourGroups(char* end, Unsigned value) {
  const Unsigned high = value / 1000000;
  const Unsigned low = value - high * 1000000;
  const Unsigned group3 = high / 1000;
  const Unsigned group1 = low / 1000;
  std::memcpy(end - 16, kGroups[group3].data(), 4);
  std::memcpy(end - 12, kGroups[high - group3 * 1000].data(), 4);
  std::memcpy(end - 8, kGroups[group1].data(), 4);
  std::memcpy(end - 4, kGroups[low - group1 * 1000].data(), 4);
  return end - GroupedLength(DigitCount(value));
}

// Writes any `value` grouped so that it ends at `end`; returns where it
// begins.
char* WriteGroupedDigits(char* end, std::uint64_t value) {
  if (value < kFourGroupsLimit) return WriteFourGroups(end, value);
  while (value >= 1000) {
    const std::uint64_t rest = value / 1000;
    end -= 4;
    std::memcpy(end, kGroups[value - rest * 1000].data(), 4);
    value = rest;
  }
  if (value >= 100) {
    end -= 3;
    std::memcpy(end, kGroups[value].data() + 1, 3);
  } else if (value >= 10) {
    end -= 2;
    std::memcpy(end, kGroups[value].data() + 2, 2);
  } else {
    *--end = static_cast<char>('0' + value);
  }
  return end;
}

// Writes exactly `count` digits of `value`, with leading zeros, ending at
// `end`.
char* WriteFractionDigits(char* end, std::uint64_t value, int count) {
  for (; count >= 3; count -= 3) {
    const std::uint64_t rest = value / 1000;
    end -= 3;
    std::memcpy(end, kGroups[value - rest * 1000].data() + 1, 3);
    value = rest;
  }
  if (count == 2) {
    end -= 2;
    std::memcpy(end, kGroups[value].data() + 2, 2);
  } else if (count == 1) {
    *--end = static_cast<char>('0' + value);
  }
  return end;
}

// product / 2^shift, rounded to the nearest integer with ties to even.
// Without a branch on the outcome: which way a value rounds is a coin toss.
template <typename Wide>
Wide ShiftAndRound(Wide product, int shift) {
  const Wide quotient = product >> shift;
  const Wide remainder = product - (quotient << shift);
  const Wide half = static_cast<Wide>(1) << (shift - 1);
  return quotient + (static_cast<unsigned>(remainder > half) |
                     (static_cast<unsigned>(remainder == half) &
                      static_cast<unsigned>(quotient & 1)));
}

// significand * 2^exponent * 10^precision, rounded to the nearest integer with
// ties to even, as printf rounds the exact binary value. False when the
// result does not fit 64 bits.
bool ScaleAndRound(std::uint64_t significand, int exponent, int precision,
                   std::uint64_t& scaled) {
  if (exponent < 0 && precision <= 3) {
    // significand < 2^53 and 10^precision <= 1000 < 2^10: 64 bits suffice.
    const std::uint64_t product = significand * kPowersOf10[precision];
    const int shift = -exponent;
    scaled = shift < 64 ? ShiftAndRound(product, shift) : 0;  // 0: below 1/2
    return true;
  }
  // significand < 2^53 and 10^precision < 2^64, so the product is below 2^117.
  Uint128 product = static_cast<Uint128>(significand) * kPowersOf10[precision];
  if (exponent >= 0) {
    if (exponent > 10) return false;
    product <<= exponent;
    if (product >> 64) return false;
    scaled = static_cast<std::uint64_t>(product);
    return true;
  }
  const int shift = -exponent;
  if (shift > 117) {  // below one half
    scaled = 0;
    return true;
  }
  const Uint128 rounded = ShiftAndRound(product, shift);
  if (rounded >> 64) return false;
  scaled = static_cast<std::uint64_t>(rounded);
  return true;
}

// value / 10^decimals, with a constant divisor for each count so that no
// hardware division is needed.
std::uint64_t DropDecimals(std::uint64_t value, int decimals) {
  // clang-format off
  switch (decimals) {
#define GROUPING_DROP(n) case n: return value / kPowersOf10[n];
    GROUPING_DROP(1)  GROUPING_DROP(2)  GROUPING_DROP(3)  GROUPING_DROP(4)
    GROUPING_DROP(5)  GROUPING_DROP(6)  GROUPING_DROP(7)  GROUPING_DROP(8)
    GROUPING_DROP(9)  GROUPING_DROP(10) GROUPING_DROP(11) GROUPING_DROP(12)
    GROUPING_DROP(13) GROUPING_DROP(14) GROUPING_DROP(15) GROUPING_DROP(16)
    GROUPING_DROP(17) GROUPING_DROP(18) GROUPING_DROP(19)
#undef GROUPING_DROP
    default: return value;
  }
  // clang-format on
}

// The longest fast-path text: a sign, 20 digits with 6 commas, the point
// and 19 decimals.
constexpr std::size_t kMaxScaledLength = 1 + 26 + 1 + kMaxFastPrecision;

std::string FormatScaled(bool negative, std::uint64_t scaled, int precision,
                         int width) {
  const std::uint64_t whole = DropDecimals(scaled, precision);
  char buffer[kMaxScaledLength];
  char* const end = buffer + sizeof buffer;
  char* begin = end;
  if (precision > 0) {
    begin = WriteFractionDigits(begin, scaled - whole * kPowersOf10[precision],
                                precision);
    *--begin = '.';
  }
  begin = WriteGroupedDigits(begin, whole);
  *--begin = '-';
  begin += negative ? 0 : 1;  // no branch on the sign
  return Padded(begin, end, width);
}

std::string FormatWord(bool negative, std::string_view word, int width) {
  char buffer[4] = {'-'};
  std::memcpy(buffer + 1, word.data(), word.size());
  return Padded(buffer + (negative ? 0 : 1), buffer + 1 + word.size(), width);
}

// Any finite value at any precision: the exact digits from std::to_chars,
// which never depends on the locale, then grouped.
std::string FormatExact(double n, int precision, int width) {
  const int written = std::min(precision, kMaxExactFractionDigits);
  char buffer[1 + kMaxIntegerDigits + 1 + kMaxExactFractionDigits];
  const auto converted = std::to_chars(buffer, buffer + sizeof buffer, n,
                                       std::chars_format::fixed, written);
  std::string_view text(buffer,
                        static_cast<std::size_t>(converted.ptr - buffer));
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::string_view whole = text.substr(0, text.find('.'));
  const std::string_view tail = text.substr(whole.size());  // "" or ".ddd"
  const auto zeros = static_cast<std::size_t>(precision - written);

  const std::size_t body =
      (negative ? 1 : 0) + GroupedLength(whole.size()) + tail.size() + zeros;
  std::string out = Field(body, width);
  char* cursor = BodyEnd(out, body, width) - body;
  if (negative) *cursor++ = '-';
  std::size_t group = (whole.size() - 1) % 3 + 1;
  for (std::size_t i = 0; i < whole.size(); group = 3) {
    if (i > 0) *cursor++ = ',';
    std::memcpy(cursor, whole.data() + i, group);
    cursor += group;
    i += group;
  }
  std::memcpy(cursor, tail.data(), tail.size());
  std::memset(cursor + tail.size(), '0', zeros);
  return out;
}

}  // namespace

std::string IntString(std::uint32_t n) {
  char buffer[16];
  char* const end = buffer + sizeof buffer;
  return std::string(WriteFourGroups(end, n), end);
}

std::string DoubleString(double n, std::int16_t numdig, std::int16_t numdec) {
  const int precision = numdec < 0 ? 6 : numdec;
  const int width = numdig;
  const auto bits = std::bit_cast<std::uint64_t>(n);
  const bool negative = (bits >> 63) != 0;
  const int biased_exponent = static_cast<int>(bits >> 52) & 0x7ff;
  const std::uint64_t fraction_bits = bits & ((std::uint64_t{1} << 52) - 1);

  if (biased_exponent == 0x7ff) {
    return FormatWord(negative, fraction_bits != 0 ? "nan" : "inf", width);
  }
  if (precision <= kMaxFastPrecision) {
    const std::uint64_t significand =
        biased_exponent != 0 ? fraction_bits | (std::uint64_t{1} << 52)
                             : fraction_bits;
    const int exponent = biased_exponent != 0 ? biased_exponent - 1075 : -1074;
    std::uint64_t scaled = 0;
    if (ScaleAndRound(significand, exponent, precision, scaled)) {
      return FormatScaled(negative, scaled, precision, width);
    }
  }
  return FormatExact(n, precision, width);
}

}  // namespace grouping
