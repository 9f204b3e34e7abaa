// ShortestDecimal against std::to_chars for every positive finite float and
// for many random doubles, and Shortest itself for every float, on every core.
// GROUPING_RANDOM_DOUBLES sets how many doubles (default 2^30).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "grouping/grouping.hpp"
#include "grouping/detail/shortest_decimal.hpp"
#include "shortest_oracle.hpp"

namespace {

using grouping::detail::ShortestDecimal;

// True when ShortestDecimal agrees with to_chars and reads back as `value`.
template <class Float>
bool Agrees(Float value) {
  const auto digits = ShortestDecimal(value);
  return digits == testing_support::ToCharsDigits(value) &&
         testing_support::ReadBack<Float>(digits) == value;
}

// Runs check(i) for i in [0, count) on every core and expects it to hold for
// all; reports how many failed and the smallest i that did.
template <class Check>
void ExpectAllAgree(const char* what, std::uint64_t count, Check check) {
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<std::uint64_t> mismatches{0};
  std::atomic<std::uint64_t> first_mismatch{count};
  const auto start = std::chrono::steady_clock::now();

  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      std::uint64_t found = 0;
      for (std::uint64_t i = t; i < count; i += threads) {
        if (!check(i) && found++ == 0) {
          std::uint64_t seen = first_mismatch.load();
          while (i < seen && !first_mismatch.compare_exchange_weak(seen, i)) {
          }
        }
      }
      mismatches += found;
    });
  }
  for (auto& worker : workers) worker.join();

  const std::chrono::duration<double> took =
      std::chrono::steady_clock::now() - start;
  std::printf("compared %llu %s on %u threads in %.1f s: %llu mismatches\n",
              static_cast<unsigned long long>(count), what, threads,
              took.count(), static_cast<unsigned long long>(mismatches.load()));
  EXPECT_EQ(mismatches.load(), 0u) << "first at " << first_mismatch.load();
}

TEST(ExhaustiveShortest, EveryPositiveFloat) {
  // Bit patterns 1 to 0x7f7fffff: the smallest subnormal to the largest
  // finite value. Negative ones differ only in the sign.
  constexpr std::uint64_t kInfinity = 0x7f800000;
  ExpectAllAgree("floats", kInfinity - 1, [](std::uint64_t i) {
    return Agrees(std::bit_cast<float>(static_cast<std::uint32_t>(i + 1)));
  });
}

// The whole entry point, every float bit pattern, signs, infinities and NaNs
// included: with its commas taken out, Shortest writes what std::to_chars
// writes in fixed notation.
TEST(ExhaustiveShortest, EveryFloatThroughShortestToChars) {
  ExpectAllAgree(
      "floats through ShortestToChars", std::uint64_t{1} << 32,
      [](std::uint64_t i) {
        const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(i));
        char expected[64];
        const auto expected_end =
            std::to_chars(expected, expected + sizeof expected, value,
                          std::chars_format::fixed)
                .ptr;
        char got[96];
        const auto got_end =
            grouping::ShortestToChars(got, got + sizeof got, value).ptr;
        const auto stripped = std::remove(got, got_end, ',');
        return std::equal(expected, expected_end, got, stripped);
      });
}

// SplitMix64's output function: a bijection that scatters consecutive inputs.
std::uint64_t Scatter(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9;
  x = (x ^ (x >> 27)) * 0x94d049bb133111eb;
  return x ^ (x >> 31);
}

TEST(ExhaustiveShortest, RandomDoubles) {
  std::uint64_t count = std::uint64_t{1} << 30;
  if (const char* setting = std::getenv("GROUPING_RANDOM_DOUBLES")) {
    count = std::strtoull(setting, nullptr, 10);
  }
  // Values drawn from the index alone, whatever the number of threads. Odd
  // indices spread evenly over the exponents.
  ExpectAllAgree("doubles", count, [](std::uint64_t i) {
    std::uint64_t bits = Scatter(i) & ~(std::uint64_t{1} << 63);
    if (i % 2 == 1) {
      bits = (bits & ((std::uint64_t{1} << 52) - 1)) |
             ((Scatter(~i) % 2047) << 52);
    }
    if (bits == 0 || bits >= 0x7ff0000000000000) return true;
    return Agrees(std::bit_cast<double>(bits));
  });
}

// The whole entry point for doubles of every kind of bit pattern, with
// its commas taken out and in kPlain, against std::to_chars in fixed
// notation: uniformly random bits, random exponents, subnormals, powers of
// two, integers, and short decimals (whose shortest digits end in zeros
// before they are trimmed). GROUPING_RANDOM_DOUBLES sets how many of each
// (default 2^25, so 2^28 in all).
TEST(ExhaustiveShortest, RandomDoublesThroughShortestToChars) {
  std::uint64_t count = std::uint64_t{1} << 25;
  if (const char* setting = std::getenv("GROUPING_RANDOM_DOUBLES")) {
    count = std::strtoull(setting, nullptr, 10);
  }
  constexpr int kKinds = 8;
  ExpectAllAgree("doubles through ShortestToChars", count * kKinds,
                 [](std::uint64_t i) {
    const std::uint64_t random = Scatter(i);
    const std::uint64_t other = Scatter(~i);
    constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;
    const std::uint64_t sign = other & (std::uint64_t{1} << 63);
    std::uint64_t bits = random;
    switch (i % kKinds) {
      case 0:  // any bits
        break;
      case 1:  // any exponent, evenly
        bits = sign | (random & kFraction) | ((other % 2047) << 52);
        break;
      case 2:  // the exponents people write: 2^-40 to 2^60
        bits = sign | (random & kFraction) | ((983 + other % 101) << 52);
        break;
      case 3:  // subnormals
        bits = sign | (random & kFraction);
        break;
      case 4:  // powers of two
        bits = sign | ((other % 2047) << 52);
        break;
      case 5: {  // integers below 2^64, of every length
        const std::uint64_t n = random >> (other % 64);
        bits = std::bit_cast<std::uint64_t>(static_cast<double>(n)) | sign;
        break;
      }
      case 6:  // a few fraction bits: halves, quarters... near 1 to 2^30
        bits = sign | (random & (kFraction << (other % 53) & kFraction)) |
               ((1023 + other % 31) << 52);
        break;
      default: {  // short decimals: up to 9 digits, up to 12 decimals
        constexpr double kScale[] = {1,    1e1,  1e2,  1e3,  1e4,
                                     1e5,  1e6,  1e7,  1e8,  1e9,
                                     1e10, 1e11, 1e12};
        const double value = static_cast<double>(random % 1000000000) /
                             kScale[other % 13];
        bits = std::bit_cast<std::uint64_t>(value) | sign;
        break;
      }
    }
    const double value = std::bit_cast<double>(bits);
    char expected[400];
    const auto expected_end =
        std::to_chars(expected, expected + sizeof expected, value,
                      std::chars_format::fixed)
            .ptr;
    char got[600];
    const auto got_end =
        grouping::ShortestToChars(got, got + sizeof got, value).ptr;
    const auto stripped = std::remove(got, got_end, ',');
    const auto plain_end = grouping::ShortestToChars(got, got + sizeof got,
                                                     value, grouping::kPlain)
                               .ptr;
    return std::equal(expected, expected_end, got, stripped) &&
           std::equal(expected, expected_end, got, plain_end);
  });
}

}  // namespace
