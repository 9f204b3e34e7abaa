// The integer types the writers take, and what they need to know of each:
// its unsigned type, its sign, its count of digits, its longest text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "grouping/style.hpp"

namespace grouping {
namespace detail {

// Every signed and unsigned standard integer type, and the 128-bit ones where
// the compiler has them; never bool or a character type, whose values are not
// numbers to their callers. The standard traits do not know the 128-bit types
// in strict ISO modes, so these are spelled out.
template <class T>
struct IntegerTraits {
  static constexpr bool kGroupable = false;
};
template <class T, class U>
struct GroupableInteger {
  static constexpr bool kGroupable = true;
  static constexpr bool kSigned = !std::is_same<T, U>::value;
  using Unsigned = U;
};
// clang-format off
template <> struct IntegerTraits<signed char> : GroupableInteger<signed char, unsigned char> {};
template <> struct IntegerTraits<unsigned char> : GroupableInteger<unsigned char, unsigned char> {};
template <> struct IntegerTraits<short> : GroupableInteger<short, unsigned short> {};
template <> struct IntegerTraits<unsigned short> : GroupableInteger<unsigned short, unsigned short> {};
template <> struct IntegerTraits<int> : GroupableInteger<int, unsigned> {};
template <> struct IntegerTraits<unsigned> : GroupableInteger<unsigned, unsigned> {};
template <> struct IntegerTraits<long> : GroupableInteger<long, unsigned long> {};
template <> struct IntegerTraits<unsigned long> : GroupableInteger<unsigned long, unsigned long> {};
template <> struct IntegerTraits<long long> : GroupableInteger<long long, unsigned long long> {};
template <> struct IntegerTraits<unsigned long long> : GroupableInteger<unsigned long long, unsigned long long> {};
#if defined(__SIZEOF_INT128__)
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 Uint128;
template <> struct IntegerTraits<Int128> : GroupableInteger<Int128, Uint128> {};
template <> struct IntegerTraits<Uint128> : GroupableInteger<Uint128, Uint128> {};
#endif
// clang-format on

template <class T>
using EnableIfInteger =
    typename std::enable_if<IntegerTraits<T>::kGroupable, int>::type;

// The magnitude of `value` in the unsigned type of its width; the most
// negative value included.
template <class Integer>
constexpr typename IntegerTraits<Integer>::Unsigned Magnitude(
    Integer value) noexcept {
  using Unsigned = typename IntegerTraits<Integer>::Unsigned;
  if constexpr (IntegerTraits<Integer>::kSigned) {
    if (value < 0) {
      return static_cast<Unsigned>(Unsigned{0} - static_cast<Unsigned>(value));
    }
  }
  return static_cast<Unsigned>(value);
}

template <class Integer>
constexpr bool IsNegative(Integer value) noexcept {
  if constexpr (IntegerTraits<Integer>::kSigned) {
    return value < 0;
  } else {
    static_cast<void>(value);
    return false;
  }
}

// The widest unsigned type that the digit loops use for `Unsigned`: 32 bits
// for the narrow types, so that division by a constant stays cheap.
template <class Unsigned>
using WorkingUnsigned = typename std::conditional<
    (sizeof(Unsigned) <= 4), std::uint32_t,
    typename std::conditional<(sizeof(Unsigned) <= 8), std::uint64_t,
                              Unsigned>::type>::type;

template <class Integer>
constexpr int MaxDigits() noexcept {
  using Unsigned = typename IntegerTraits<Integer>::Unsigned;
  // Digits of the largest magnitude: 2^bits - 1, or 2^(bits-1) when signed.
  const auto all_ones = static_cast<Unsigned>(~Unsigned{0});
  int digits = 1;
  for (Unsigned value = IntegerTraits<Integer>::kSigned
                            ? static_cast<Unsigned>(all_ones / 2 + 1)
                            : all_ones;
       value >= 10; value /= 10) {
    ++digits;
  }
  return digits;
}

// Room for any `Integer` in any style: the longest minus, 4-byte digits,
// and a 4-byte separator between every two, as groups of one have.
template <class Integer>
constexpr std::size_t MaxGroupedLengthOfAnyStyle() noexcept {
  const auto digits = static_cast<std::size_t>(MaxDigits<Integer>());
  return Style::kMaxMinusSize + Digits::kMaxSize * digits + 4 * (digits - 1);
}

}  // namespace detail
}  // namespace grouping
