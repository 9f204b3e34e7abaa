// Every named style against printf with the ' flag under each locale that
// writes it: integers of every type and doubles over millions of seeded
// random cases, long doubles too. The work is spread over all cores, each
// thread under the locale on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "grouping/grouping.hpp"
#include "printf_oracle.hpp"

namespace {

using testing_support::OracleLocale;
using testing_support::Printf;
using testing_support::PrintfGrouped;

// Compares the library's text for a value with what printf writes for it under the paired locale.
// A test passes a check to InParallel, which runs it once per chunk on worker threads that each
// hold the locale and draw from the chunk's own generator. The check makes a value, formats it
// both ways and reports any difference as text. Reports are collected under a mutex and become
// test failures after the threads have joined.
struct NamedStyle {
  const char* locale;
  const grouping::Style* style;
};

// GoogleTest finds this by argument-dependent lookup, so a failing parameter shows as its locale
// and not as raw bytes.
void PrintTo(const NamedStyle& named, std::ostream* out) {
  *out << named.locale;
}

// GoogleTest wants unique names of letters, digits and underscores: "en_US.UTF-8" becomes
// "en_US_UTF_8". The locale serves as the name because several locales share one style.
std::string TestName(const testing::TestParamInfo<NamedStyle>& info) {
  std::string name = info.param.locale;
  for (char& c : name) {
    // isalnum is undefined for negative values other than EOF, hence the cast from char.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// The unit of work and of seeding: cases depend on the chunk number, not on how many threads run
// or which one takes the chunk.
constexpr int kChunks = 64;
constexpr int kMaxReported = 10;

// Runs `check(chunk, rng, report)` for every chunk on every core, each thread
// under `locale`; returns the mismatches reported.
std::vector<std::string> InParallel(
    const char* locale,
    const std::function<void(std::mt19937_64&,
                             const std::function<void(std::string)>&)>& check) {
  std::mutex mutex;
  std::vector<std::string> mismatches;
  const auto report = [&](std::string what) {
    const std::lock_guard<std::mutex> lock(mutex);
    // Mismatches past the cap are dropped, so a full list means at least that many.
    if (mismatches.size() < kMaxReported) mismatches.push_back(std::move(what));
  };
  std::atomic<int> next_chunk{0};
  std::vector<std::thread> threads;
  // hardware_concurrency may return 0 when the count is unknown; one thread must still run.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned t = 0; t < std::min<unsigned>(cores, kChunks); ++t) {
    threads.emplace_back([&] {
      // Declared outside the chunk loop so that it covers every check this thread runs.
      const OracleLocale under(locale);
      // The atomic increment gives each chunk to exactly one thread, and a thread that finishes
      // early takes the next one. Each thread stops on its first number of 64 or more.
      for (int chunk = next_chunk++; chunk < kChunks; chunk = next_chunk++) {
        std::mt19937_64 rng(20261222 + static_cast<std::uint64_t>(chunk));
        check(rng, report);
      }
    });
  }
  // The threads use this function's locals by reference, so they must end before the list is read
  // and the locals go away.
  for (auto& thread : threads) thread.join();
  return mismatches;
}

class NamedStyleOracle : public testing::TestWithParam<NamedStyle> {
 protected:
  // A skip here keeps the test body from running. The locale object is a temporary that ends with
  // the condition, so each test sets the locale again for itself.
  void SetUp() override {
    if (!OracleLocale(GetParam().locale).available()) {
      GTEST_SKIP() << testing_support::MissingLocale(GetParam().locale);
    }
  }

  const grouping::Style& style() const { return *GetParam().style; }
};

// Only the printf side is widened, which keeps the value and its sign; Grouped receives the
// original type, so its handling of that type is what gets tested.
template <typename Integer>
void CompareInteger(Integer value, const grouping::Style& style,
                    const std::function<void(std::string)>& report) {
  const std::string expected =
      std::numeric_limits<Integer>::is_signed
          ? PrintfGrouped(static_cast<long long>(value))
          : PrintfGrouped(static_cast<unsigned long long>(value));
  const std::string got = grouping::Grouped(value, style);
  if (got != expected) {
    report(std::to_string(value) + ": printf \"" + expected + "\", Grouped \"" +
           got + "\"");
  }
}

// A random value of `Integer` with every digit count equally likely.
template <typename Integer>
Integer RandomInteger(std::mt19937_64& rng) {
  // Excludes the sign bit: 31 for a 32-bit int, 64 for unsigned long long, so the shift below
  // stays between 0 and 63.
  constexpr int kBits = std::numeric_limits<Integer>::digits;
  const auto bits = rng() >> (64 - kBits);
  // The second shift varies the magnitude: for a 32-bit int, a shift of 28 leaves 3 bits, a value
  // from 0 to 7. Without it nearly all values would be close to full length.
  const auto magnitude = bits >> (rng() % kBits);
  Integer value = static_cast<Integer>(magnitude);
  if (std::numeric_limits<Integer>::is_signed && (rng() & 1)) {
    // Maps 0..max onto -1..min without overflow: for signed char, 127 becomes -128, which plain
    // negation could not reach.
    value = static_cast<Integer>(-1 - value);  // down to the most negative
  }
  return value;
}

template <typename Integer>
void CompareEdges(const grouping::Style& style,
                  const std::function<void(std::string)>& report) {
  using Limits = std::numeric_limits<Integer>;
  std::vector<Integer> values = {Limits::min(),
                                 Limits::max(),
                                 0,
                                 1,
                                 static_cast<Integer>(Limits::min() + 1),
                                 static_cast<Integer>(Limits::max() - 1)};
  // Dividing the limit keeps power * 10 in range. For signed char, max / 10 is 12, so powers 1 and
  // 10 run and give 1, 9, 10 and 99; wider types also meet 999 and 1000, where a separator first
  // appears.
  for (Integer power = 1; power <= Limits::max() / 10; power *= 10) {
    for (const Integer v : {power, static_cast<Integer>(power * 10 - 1)}) {
      values.push_back(v);
      if (Limits::is_signed) values.push_back(static_cast<Integer>(-v));
    }
  }
  for (const Integer value : values) CompareInteger(value, style, report);
}

TEST_P(NamedStyleOracle, GroupedEqualsPrintfForEveryIntegerType) {
  const grouping::Style& style = this->style();
  const auto mismatches =
      InParallel(GetParam().locale, [&](auto& rng, auto& report) {
        {  // cheap enough for every chunk
          CompareEdges<signed char>(style, report);
          CompareEdges<unsigned char>(style, report);
          CompareEdges<short>(style, report);
          CompareEdges<unsigned short>(style, report);
          CompareEdges<int>(style, report);
          CompareEdges<unsigned>(style, report);
          CompareEdges<long>(style, report);
          CompareEdges<unsigned long>(style, report);
          CompareEdges<long long>(style, report);
          CompareEdges<unsigned long long>(style, report);
        }
        // 1953 rounds per chunk, which over 64 chunks and eight types is 999936 values.
        for (int i = 0; i < 1000000 / kChunks / 8; ++i) {
          CompareInteger(RandomInteger<signed char>(rng), style, report);
          CompareInteger(RandomInteger<unsigned short>(rng), style, report);
          CompareInteger(RandomInteger<int>(rng), style, report);
          CompareInteger(RandomInteger<unsigned>(rng), style, report);
          CompareInteger(RandomInteger<long>(rng), style, report);
          CompareInteger(RandomInteger<unsigned long>(rng), style, report);
          CompareInteger(RandomInteger<long long>(rng), style, report);
          CompareInteger(RandomInteger<unsigned long long>(rng), style, report);
        }
      });
  for (const auto& what : mismatches) ADD_FAILURE() << what;
}

// A double of one of four kinds: any bit pattern (NaNs, infinities,
// subnormals, signed zeros), every binary exponent evenly, exact ties
// (odd / 2^k, to be written with k - 1 decimals), and money.
std::pair<double, int> RandomFixedCase(std::mt19937_64& rng) {
  const int decimals = static_cast<int>(rng() % 21);
  switch (rng() % 4) {
    case 0:
      return {std::bit_cast<double>(rng()), decimals};
    case 1: {
      // The top 52 random bits become the fraction, giving a significand in [1, 2).
      const double significand =
          1.0 + static_cast<double>(rng() >> 12) * 0x1p-52;
      // From -1074, the smallest subnormal's exponent, to 1023, the largest finite one.
      const int exponent = static_cast<int>(rng() % 2098) - 1074;
      return {std::ldexp(rng() & 1 ? -significand : significand, exponent),
              decimals};
    }
    case 2: {
      // An odd number over 2^k has exactly k decimals and ends in 5, so k - 1 decimals is a true
      // tie: 5 / 2^2 is 1.25, written with one decimal. The numerator stays below 2^30, so the
      // double is exact.
      const int k = 1 + static_cast<int>(rng() % 21);
      const double odd = static_cast<double>((rng() % (1u << 30)) | 1);
      return {std::ldexp(rng() & 1 ? -odd : odd, -k), k - 1};
    }
    default: {
      // Amounts below ten billion; a negated zero gives -0.0, so the sign of zero is covered here
      // too.
      const auto cents = static_cast<double>(rng() % 1000000000000ull);
      return {(rng() & 1 ? -cents : cents) / 100, decimals};
    }
  }
}

TEST_P(NamedStyleOracle, FixedEqualsPrintf) {
  const grouping::Style& style = this->style();
  const auto mismatches = InParallel(GetParam().locale, [&](auto& rng,
                                                            auto& report) {
    for (int i = 0; i < 1000000 / kChunks; ++i) {
      const auto [value, decimals] = RandomFixedCase(rng);
      const std::string expected = Printf("%'.*f", decimals, value);
      const std::string got = grouping::Fixed(value, decimals, style);
      if (got != expected) {
        char hex[64];
        // Hexadecimal shows a finite double exactly, so the failing value can be rebuilt even when
        // the decimals shown are too few to identify it.
        std::snprintf(hex, sizeof hex, "%a", value);
        report(std::string(hex) + " with " + std::to_string(decimals) +
               " decimals: printf \"" + expected + "\", Fixed \"" + got + "\"");
      }
    }
  });
  for (const auto& what : mismatches) ADD_FAILURE() << what;
}

TEST_P(NamedStyleOracle, FloatFixedEqualsPrintfOfTheWidenedValue) {
  const grouping::Style& style = this->style();
  const auto mismatches =
      InParallel(GetParam().locale, [&](auto& rng, auto& report) {
        for (int i = 0; i < 100000 / kChunks; ++i) {
          // The low 32 bits taken as a float, so NaNs, infinities and subnormals occur as well.
          const auto value =
              std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
          const int decimals = static_cast<int>(rng() % 21);
          const std::string expected =
              Printf("%'.*f", decimals, static_cast<double>(value));
          const std::string got = grouping::Fixed(value, decimals, style);
          if (got != expected) report(expected + " vs " + got);
        }
      });
  for (const auto& what : mismatches) ADD_FAILURE() << what;
}

// x87 long doubles: a random 64-bit significand over a range of exponents;
// a few from the whole range, whose texts run to thousands of digits.
TEST_P(NamedStyleOracle, LongDoubleFixedEqualsPrintf) {
  const grouping::Style& style = this->style();
  const auto mismatches = InParallel(GetParam().locale, [&](auto& rng,
                                                            auto& report) {
    for (int i = 0; i < 200000 / kChunks; ++i) {
      // One case in 64, or 49 of a chunk's 3125, since the long texts are slow to make.
      const bool whole_range = i % 64 == 0;
      // The wide range runs from -16445, the exponent of the smallest subnormal, to 16444; above
      // 16383 the value overflows to infinity.
      const int exponent = whole_range ? static_cast<int>(rng() % 32890) - 16445
                                       : static_cast<int>(rng() % 200) - 100;
      // The set top bit makes the significand use all 64 bits. Scaling by exponent - 63 then puts
      // the value in [2^exponent, 2^(exponent + 1)) when it is a normal number.
      const auto significand = static_cast<long double>(rng() | (1ull << 63));
      long double value = std::ldexp(significand, exponent - 63);
      if (rng() & 1) value = -value;
      const int decimals = whole_range ? static_cast<int>(rng() % 40)
                                       : static_cast<int>(rng() % 30);
      const std::string expected = PrintfGrouped(value, decimals);
      const std::string got = grouping::Fixed(value, decimals, style);
      if (got != expected) {
        report(Printf("%La", value) + " with " + std::to_string(decimals) +
               " decimals: printf \"" + expected + "\", Fixed \"" + got + "\"");
      }
    }
  });
  for (const auto& what : mismatches) ADD_FAILURE() << what;
}

TEST_P(NamedStyleOracle, LongDoubleLimitsEqualPrintf) {
  const grouping::Style& style = this->style();
  // This test runs on its own thread without InParallel, so it holds the locale itself.
  const OracleLocale under(GetParam().locale);
  using Limits = std::numeric_limits<long double>;
  for (const long double value :
       {Limits::max(), Limits::min(), Limits::denorm_min(), 0.1L, -0.0L,
        Limits::infinity(), -Limits::quiet_NaN()}) {
    // The smallest subnormal, 2^-16445, has exactly 16445 decimals; the two larger counts need
    // zeros after the last digit.
    for (const int decimals : {0, 3, 16445, 16446, 17000}) {
      // ASSERT stops at the first mismatch, as one pair of these texts can already run to
      // thousands of characters.
      ASSERT_EQ(grouping::Fixed(value, decimals, style),
                PrintfGrouped(value, decimals))
          << static_cast<double>(value) << " with " << decimals << " decimals";
    }
  }
}

// Locales that share a style must each agree with it, so a style is checked once per locale
// listed.
INSTANTIATE_TEST_SUITE_P(
    Printf, NamedStyleOracle,
    testing::Values(NamedStyle{"en_US.UTF-8", &grouping::kEnglish},
                    NamedStyle{"de_DE.UTF-8", &grouping::kGerman},
                    NamedStyle{"es_ES.UTF-8", &grouping::kGerman},
                    NamedStyle{"pt_BR.UTF-8", &grouping::kGerman},
                    NamedStyle{"fr_FR.UTF-8", &grouping::kFrench},
                    NamedStyle{"pl_PL.UTF-8", &grouping::kFrench},
                    NamedStyle{"ru_RU.UTF-8", &grouping::kFrench},
                    NamedStyle{"de_CH.UTF-8", &grouping::kSwiss},
                    NamedStyle{"it_CH.UTF-8", &grouping::kSwiss},
                    NamedStyle{"en_IN.UTF-8", &grouping::kIndian}),
    TestName);

}  // namespace
