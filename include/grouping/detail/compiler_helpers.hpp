// What the branch-free writers use to keep the compiler's code as they mean
// it: choices without a jump, stores of constant size, loops unrolled into
// steps with constants of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "grouping/style.hpp"

// SSE2, which every x86-64 has, for the writers that make several groups or
// digits in one register; each has a portable fallback.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(_M_X64))
#include <emmintrin.h>
#define GROUPING_SSE2 1
#else
#define GROUPING_SSE2 0
#endif

namespace grouping {
namespace detail {

#if defined(__GNUC__)
#define GROUPING_UNROLL _Pragma("GCC unroll 32")
#else
#define GROUPING_UNROLL
#endif

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
inline constexpr bool kLittleEndian = true;
#else
inline constexpr bool kLittleEndian = false;
#endif

// `value`, unknown to the optimizer from here on: compilers turn choices made
// on a count with few values into jumps to copies of the code, one per
// value, and the jumps are what this writer avoids.
template <class T>
GROUPING_ALWAYS_INLINE T Opaque(T value) noexcept {
#if defined(__GNUC__)
  __asm__("" : "+r"(value));
#endif
  return value;
}

// `condition ? a : b` for integers and pointers, without a jump: compilers
// turn such a choice into a branch where they see fit, and here it would be
// a coin toss. A conditional move on x86-64; elsewhere a mask that the
// optimizer cannot see through.
template <class T>
GROUPING_ALWAYS_INLINE T Choose(bool condition, T a, T b) noexcept {
#if defined(__GNUC__) && defined(__x86_64__)
  static_assert(sizeof(T) == 4 || sizeof(T) == 8);
  __asm__("test %[condition], %[condition]\n\tcmovnz %[a], %[b]"
          : [b] "+r"(b)
          : [condition] "r"(static_cast<unsigned>(condition)), [a] "r"(a)
          : "cc");
  return b;
#else
  if constexpr (std::is_pointer<T>::value) {
    return reinterpret_cast<T>(Choose(condition,
                                      reinterpret_cast<std::uintptr_t>(a),
                                      reinterpret_cast<std::uintptr_t>(b)));
  } else {
    using Bits = typename std::make_unsigned<T>::type;
    const Bits mask = Opaque(static_cast<Bits>(Bits{0} - Bits{condition}));
    return static_cast<T>((static_cast<Bits>(a) & mask) |
                          (static_cast<Bits>(b) & ~mask));
  }
#endif
}

// f(std::integral_constant<int, i>{}) for each i of the sequence, in order:
// each step with its own constants.
template <int... kIndex, class F>
GROUPING_ALWAYS_INLINE void ForEachIndex(std::integer_sequence<int, kIndex...>,
                                         F&& f) {
  (f(std::integral_constant<int, kIndex>{}), ...);
}

// The low kSize bytes (1 to 8) of the little-endian word `bytes` at `to`,
// in at most two stores, which overlap where kSize is not a power of two.
template <std::size_t kSize>
GROUPING_ALWAYS_INLINE void StoreLowBytes(char* to,
                                          std::uint64_t bytes) noexcept {
  static_assert(kSize >= 1 && kSize <= 8);
  if constexpr (kSize == 1 || kSize == 2 || kSize == 4 || kSize == 8) {
    std::memcpy(to, &bytes, kSize);
  } else {
    using Half = typename std::conditional<(kSize < 4), std::uint16_t,
                                           std::uint32_t>::type;
    constexpr std::size_t kHalf = sizeof(Half);
    const auto front = static_cast<Half>(bytes);
    const auto back = static_cast<Half>(bytes >> (8 * (kSize - kHalf)));
    std::memcpy(to, &front, kHalf);
    std::memcpy(to + kSize - kHalf, &back, kHalf);
  }
}

// The separator's bytes in the low bytes of a little-endian word, byte by
// byte: a constant separator folds to a constant. Copied with memcpy, a
// three-byte one is two stores to the stack and a wider load of them, which
// waits for both to be written.
template <std::size_t kSeparatorSize>
GROUPING_ALWAYS_INLINE std::uint64_t SeparatorBytes(
    const char* separator) noexcept {
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < kSeparatorSize; ++i) {
    bytes |= std::uint64_t{static_cast<unsigned char>(separator[i])} << (8 * i);
  }
  return bytes;
}

// `length >= bound ? a : b` as one comparison and one conditional move,
// where Choose would first make the condition a value of its own. A bound
// that is a constant after inlining becomes the comparison's immediate.
// Neither is ever negative, so they are compared as unsigned: cmovb reads
// one flag where cmovl reads two, and measures faster (on Zen 5 the whole
// thousands writer takes a tenth longer with the signed forms). The result
// takes a's register: `a` is mostly a value made for this choice alone (an
// address, the head chosen so far) and `b` one that is used again (the
// scratch buffer, a template word), which would otherwise be copied first.
template <class T>
GROUPING_ALWAYS_INLINE T ChooseIfAtLeast(std::ptrdiff_t length,
                                         std::ptrdiff_t bound, T a,
                                         T b) noexcept {
#if defined(__GNUC__) && defined(__x86_64__)
  static_assert(sizeof(T) == 8);
  __asm__("cmp %[bound], %[length]\n\tcmovb %[b], %[a]"
          : [a] "+r"(a)
          : [length] "r"(length), [bound] "re"(bound), [b] "r"(b)
          : "cc");
  return a;
#else
  return Choose(length >= bound, a, b);
#endif
}

// Two such choices made on one comparison.
template <class T>
struct TwoOf {
  T first;
  T second;
};
template <class T>
GROUPING_ALWAYS_INLINE TwoOf<T> ChooseIfAtLeast(std::ptrdiff_t length,
                                                std::ptrdiff_t bound,
                                                TwoOf<T> a,
                                                TwoOf<T> b) noexcept {
#if defined(__GNUC__) && defined(__x86_64__)
  static_assert(sizeof(T) == 8);
  __asm__(
      "cmp %[bound], %[length]\n\t"
      "cmovb %[b1], %[a1]\n\tcmovb %[b2], %[a2]"
      : [a1] "+r"(a.first), [a2] "+r"(a.second)
      : [length] "r"(length), [bound] "re"(bound), [b1] "r"(b.first),
        [b2] "r"(b.second)
      : "cc");
  return a;
#else
  const bool at_least = length >= bound;
  return {Choose(at_least, a.first, b.first),
          Choose(at_least, a.second, b.second)};
#endif
}

// Copies `size` bytes, 1 to kMaxSize (at most 64), with two overlapping
// stores of the widest size that fits (three of 16 bytes from 32 to 48,
// where two of 32 would need a copy of each through the stack): a few
// branches instead of a call.
template <std::size_t kMaxSize>
GROUPING_ALWAYS_INLINE void CopyText(char* to, const char* from,
                                     std::size_t size) noexcept {
  static_assert(kMaxSize <= 64, "two stores of 32 bytes at the most");
  if (kMaxSize > 32 && kMaxSize <= 48 && size >= 32) {
    // Three stores of 16 bytes, the last overlapping.
    char front[16], middle[16], back[16];
    std::memcpy(front, from, 16);
    std::memcpy(middle, from + 16, 16);
    std::memcpy(back, from + size - 16, 16);
    std::memcpy(to, front, 16);
    std::memcpy(to + 16, middle, 16);
    std::memcpy(to + size - 16, back, 16);
  } else if (kMaxSize >= 32 && size >= 32) {
    char front[32], back[32];
    std::memcpy(front, from, 32);
    std::memcpy(back, from + size - 32, 32);
    std::memcpy(to, front, 32);
    std::memcpy(to + size - 32, back, 32);
  } else if (size >= 16) {
    char front[16], back[16];
    std::memcpy(front, from, 16);
    std::memcpy(back, from + size - 16, 16);
    std::memcpy(to, front, 16);
    std::memcpy(to + size - 16, back, 16);
  } else if (size >= 8) {
    std::uint64_t front, back;
    std::memcpy(&front, from, 8);
    std::memcpy(&back, from + size - 8, 8);
    std::memcpy(to, &front, 8);
    std::memcpy(to + size - 8, &back, 8);
  } else if (size >= 4) {
    std::uint32_t front, back;
    std::memcpy(&front, from, 4);
    std::memcpy(&back, from + size - 4, 4);
    std::memcpy(to, &front, 4);
    std::memcpy(to + size - 4, &back, 4);
  } else {
    to[0] = from[0];
    to[size / 2] = from[size / 2];
    to[size - 1] = from[size - 1];
  }
}

}  // namespace detail
}  // namespace grouping
