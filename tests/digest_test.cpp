// The texts written for every integer type, doubles and floats (and long
// doubles that hold a double, whose exact text is the same in every format),
// in every named style and in worst-case ones, folded into one digest that is
// written here: x86-64 Linux, Windows, ARM64 and big-endian s390x, with g++,
// clang, libstdc++ and libc++, must all write exactly these texts. Each text
// is also read back as the value it came from. Values from a fixed seed of
// std::mt19937_64, whose sequence the standard fixes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "grouping/grouping.hpp"

namespace {

// 64-bit FNV-1a over each text and a byte that no UTF-8 text holds.
class Digest {
 public:
  void Add(std::string_view text) {
    for (const char c : text) Mix(static_cast<unsigned char>(c));
    Mix(0xff);
    ++count_;
  }
  std::uint64_t value() const { return hash_; }
  std::size_t count() const { return count_; }

 private:
  void Mix(unsigned char byte) {
    hash_ ^= byte;
    hash_ *= 0x100000001b3u;
  }
  std::uint64_t hash_ = 0xcbf29ce484222325u;
  std::size_t count_ = 0;
};

const std::vector<grouping::Style>& Styles() {
  static const std::vector<grouping::Style> styles = {
      grouping::kEnglish,
      grouping::kGerman,
      grouping::kFrench,
      grouping::kSwiss,
      grouping::kIndian,
      grouping::kUnderscore,
      grouping::kPlain,
      // A four-byte separator (U+20000) between every digit, a two-byte
      // point (U+066B).
      grouping::Style("\xf0\xa0\x80\x80", "\xd9\xab", grouping::Grouping{1}),
      // U+00A0 in groups of 3, 2, then 1; U+202F from five digits on.
      grouping::Style("\xc2\xa0", ",", grouping::Grouping{3, 2, 1}),
      grouping::Style("\xe2\x80\xaf", ".", grouping::Pattern::kThousands, 2),
  };
  return styles;
}

// Random integers of every width up to the type's, and the edges.
template <class Integer>
std::vector<Integer> Integers(std::mt19937_64& rng, std::size_t count) {
  using Limits = std::numeric_limits<Integer>;
  std::vector<Integer> values = {Limits::min(), Limits::max(), Integer(0),
                                 Integer(1)};
  if constexpr (Limits::is_signed) values.push_back(Integer(-1));
  for (Integer power = 1; power <= Limits::max() / 10;) {
    power = static_cast<Integer>(power * 10);
    values.push_back(power);
    values.push_back(static_cast<Integer>(power - 1));
    if constexpr (Limits::is_signed) {
      values.push_back(static_cast<Integer>(-power));
      values.push_back(static_cast<Integer>(1 - power));
    }
  }
  constexpr int kBits = Limits::digits + (Limits::is_signed ? 1 : 0);
  while (values.size() < count) {
    std::uint64_t low = rng();
    std::uint64_t high = rng();
    const int width = 1 + static_cast<int>(rng() % kBits);
    Integer value;
    if constexpr (kBits > 64) {
      if (width <= 64) {
        high = 0;
        low = width == 64 ? low : low >> (64 - width);
      } else {
        high >>= 128 - width;
      }
#if defined(__SIZEOF_INT128__)
      __extension__ typedef unsigned __int128 Unsigned;
      value = static_cast<Integer>(static_cast<Unsigned>(high) << 64 | low);
#else
      value = static_cast<Integer>(low);
#endif
    } else {
      (void)high;
      value = static_cast<Integer>(width == 64 ? low : low >> (64 - width));
    }
    values.push_back(value);
  }
  return values;
}

// `long` holds 32 bits on Windows, 64 elsewhere: its values are those of
// std::int32_t everywhere, so that its texts are the same.
template <class Integer, class Range = Integer>
void AddIntegers(Digest& digest, std::mt19937_64& rng, int& mismatches) {
  for (const Range value : Integers<Range>(rng, 600)) {
    for (const grouping::Style& style : Styles()) {
      const std::string text = grouping::Grouped(static_cast<Integer>(value), style);
      digest.Add(text);
      if (grouping::Parse<Integer>(text, style) != static_cast<Integer>(value)) {
        ++mismatches;
      }
    }
  }
}

template <class Float>
std::vector<Float> Floats(std::mt19937_64& rng, std::size_t count) {
  using Bits = std::conditional_t<sizeof(Float) == 8, std::uint64_t,
                                  std::uint32_t>;
  std::vector<Float> values = {Float(0), -Float(0), Float(1), Float(0.1),
                               Float(1234567.125), -Float(0.5),
                               std::numeric_limits<Float>::max(),
                               std::numeric_limits<Float>::min(),
                               std::numeric_limits<Float>::denorm_min()};
  while (values.size() < count) {
    const auto bits = static_cast<Bits>(rng());
    Float value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) values.push_back(value);
    // Now and then one of few digits, which the fast paths take.
    values.push_back(static_cast<Float>(static_cast<double>(rng() % 100000000) /
                                        static_cast<double>(1 + rng() % 1000)));
  }
  return values;
}

// Equal and of the same sign.
template <class Float>
bool Same(Float a, Float b) {
  return a == b && std::signbit(a) == std::signbit(b);
}

std::uint64_t TextsDigest(std::size_t& count, int& mismatches) {
  Digest digest;
  std::mt19937_64 rng(20261225);
  AddIntegers<signed char>(digest, rng, mismatches);
  AddIntegers<unsigned char>(digest, rng, mismatches);
  AddIntegers<short>(digest, rng, mismatches);
  AddIntegers<unsigned short>(digest, rng, mismatches);
  AddIntegers<int>(digest, rng, mismatches);
  AddIntegers<unsigned>(digest, rng, mismatches);
  AddIntegers<long, std::int32_t>(digest, rng, mismatches);
  AddIntegers<unsigned long, std::uint32_t>(digest, rng, mismatches);
  AddIntegers<long long>(digest, rng, mismatches);
  AddIntegers<unsigned long long>(digest, rng, mismatches);
  AddIntegers<std::int64_t>(digest, rng, mismatches);
  AddIntegers<std::uint64_t>(digest, rng, mismatches);
#if defined(__SIZEOF_INT128__)
  __extension__ typedef __int128 Int128;
  __extension__ typedef unsigned __int128 Uint128;
  AddIntegers<Int128>(digest, rng, mismatches);
  AddIntegers<Uint128>(digest, rng, mismatches);
#endif
  for (const double value : Floats<double>(rng, 2000)) {
    for (const grouping::Style& style : Styles()) {
      const std::string shortest = grouping::Shortest(value, style);
      digest.Add(shortest);
      if (!Same(grouping::Parse<double>(shortest, style), value)) ++mismatches;
      for (const int decimals : {0, 2, 6, 17}) {
        digest.Add(grouping::Fixed(value, decimals, style));
      }
      const auto widened = static_cast<long double>(value);
      const std::string exact = grouping::Fixed(widened, 3, style);
      digest.Add(exact);
      if (!Same(grouping::Parse<long double>(grouping::Shortest(widened, style),
                                             style),
                widened)) {
        ++mismatches;
      }
    }
  }
  for (const float value : Floats<float>(rng, 2000)) {
    for (const grouping::Style& style : Styles()) {
      const std::string shortest = grouping::Shortest(value, style);
      digest.Add(shortest);
      if (!Same(grouping::Parse<float>(shortest, style), value)) ++mismatches;
      for (const int decimals : {0, 3}) {
        digest.Add(grouping::Fixed(value, decimals, style));
      }
    }
  }
  count = digest.count();
  return digest.value();
}

// What x86-64 Linux writes, and every other platform must.
constexpr std::uint64_t kDigest = 0x42208846bdc662d1;

TEST(PlatformIdentity, EveryTextIsTheSameOnEveryPlatform) {
#if !defined(__SIZEOF_INT128__)
  GTEST_SKIP() << "the digest takes in the texts of __int128 too";
#endif
  std::size_t count = 0;
  int mismatches = 0;
  const std::uint64_t digest = TextsDigest(count, mismatches);
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(count, 200000u);
  EXPECT_EQ(digest, kDigest) << std::hex << "0x" << digest << " over "
                             << std::dec << count << " texts";
}

}  // namespace
