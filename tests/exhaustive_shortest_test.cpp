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

}  // namespace
