// IntString against printf for all 4,294,967,296 values, on every core, and
// GroupedToChars into a buffer of exactly the text's size.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "grouping/grouping.hpp"
#include "printf_oracle.hpp"

namespace {

// Splits the 32-bit values among worker threads, each of which formats its share with printf and
// compares both library results with that text. Workers count mismatches locally and add them to a
// shared atomic once at the end, while a second atomic holds the smallest failing value. The
// totals are read only after all the joins. Without the oracle's locale the test is skipped.
TEST(Exhaustive, IntStringAndGroupedToCharsEqualPrintfForEveryValue) {
  if (!testing_support::OracleLocale().available()) {
    GTEST_SKIP() << testing_support::kMissingOracleLocale;
  }
  // hardware_concurrency may return 0, which would start no worker and pass with nothing compared.
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  constexpr std::uint64_t kValues = std::uint64_t{1} << 32;
  std::atomic<std::uint64_t> mismatches{0};
  std::atomic<std::uint64_t> first_mismatch{kValues};
  const auto start = std::chrono::steady_clock::now();

  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      // Made inside the worker because the locale applies to the calling thread only.
      const testing_support::OracleLocale locale;
      std::uint64_t found = 0;
      for (std::uint64_t v = t; v < kValues; v += threads) {
        const auto n = static_cast<std::uint32_t>(v);
        const std::string expected = testing_support::PrintfGrouped(n);
        char buffer[grouping::MaxGroupedLength<std::uint32_t>()];
        const auto result =
            grouping::GroupedToChars(buffer, buffer + expected.size(), n);
        if (grouping::IntString(n) != expected ||
            std::string_view(buffer, static_cast<std::size_t>(
                                         result.ptr - buffer)) != expected) {
          // Values ascend within a worker, so only its first mismatch can be the smallest.
          if (found++ == 0) {
            std::uint64_t seen = first_mismatch.load();
            // A failed exchange reloads seen, so the loop ends once v is stored or a smaller value
            // is there.
            while (v < seen && !first_mismatch.compare_exchange_weak(seen, v)) {
            }
          }
        }
      }
      mismatches += found;
    });
  }
  for (auto& worker : workers) worker.join();

  const std::chrono::duration<double> took =
      std::chrono::steady_clock::now() - start;
  std::printf("compared %llu values on %u threads in %.1f s: %llu mismatches\n",
              static_cast<unsigned long long>(kValues), threads, took.count(),
              static_cast<unsigned long long>(mismatches.load()));
  EXPECT_EQ(mismatches.load(), 0u) << "first at " << first_mismatch.load();
}

}  // namespace
