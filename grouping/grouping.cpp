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

// The whole result, allocated once: `body` characters in a field of `width`,
// the rest already spaces. Returns one past where the body ends.
char* AllocateField(std::string& out, std::size_t body, int width) {
  out.assign(std::max(body, FieldWidth(width)), ' ');
  return width < 0 ? out.data() + body : out.data() + out.size();
}

// Writes `value` grouped so that it ends at `end`; returns where it begins.
template <typename Unsigned>
char* WriteGroupedDigits(char* end, Unsigned value) {
  while (value >= 1000) {
    const Unsigned rest = value / 1000;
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

// significand * 2^exponent * 10^precision, rounded to the nearest integer with
// ties to even, as printf rounds the exact binary value. False when the
// result does not fit 64 bits.
bool ScaleAndRound(std::uint64_t significand, int exponent, int precision,
                   std::uint64_t& scaled) {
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
  Uint128 quotient = product >> shift;
  const Uint128 remainder = product - (quotient << shift);
  const Uint128 half = static_cast<Uint128>(1) << (shift - 1);
  if (remainder > half || (remainder == half && (quotient & 1))) ++quotient;
  if (quotient >> 64) return false;
  scaled = static_cast<std::uint64_t>(quotient);
  return true;
}

std::string FormatScaled(bool negative, std::uint64_t scaled, int precision,
                         int width) {
  std::uint64_t whole = scaled;
  std::uint64_t fraction = 0;
  if (precision > 0) {
    whole = scaled / kPowersOf10[precision];
    fraction = scaled - whole * kPowersOf10[precision];
  }
  const std::size_t body =
      (negative ? 1 : 0) + GroupedLength(DigitCount(whole)) +
      (precision > 0 ? static_cast<std::size_t>(precision) + 1 : 0);
  std::string out;
  char* end = AllocateField(out, body, width);
  if (precision > 0) {
    end = WriteFractionDigits(end, fraction, precision);
    *--end = '.';
  }
  end = WriteGroupedDigits(end, whole);
  if (negative) *--end = '-';
  return out;
}

std::string FormatWord(bool negative, std::string_view word, int width) {
  std::string out;
  char* end = AllocateField(out, word.size() + (negative ? 1 : 0), width);
  end -= word.size();
  std::memcpy(end, word.data(), word.size());
  if (negative) *--end = '-';
  return out;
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
  std::string out;
  char* cursor = AllocateField(out, body, width) - body;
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
  std::string text(GroupedLength(DigitCount(n)), '\0');
  WriteGroupedDigits(text.data() + text.size(), n);
  return text;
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
