// x87 long doubles through Shortest and Fixed, whatever the standard library:
// Fixed against glibc's printf("%.*Lf"), Shortest against the texts
// libstdc++'s std::to_chars writes (exact, where libc++'s narrows to double).
// With libstdc++, the printf route is also held against its std::to_chars
// over random values of every exponent.
#include <gtest/gtest.h>

#include <locale.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "grouping/grouping.hpp"
#include "grouping/detail/long_double_text.hpp"
#include "printf_oracle.hpp"

namespace {

using testing_support::OracleLocale;
using testing_support::Printf;
using testing_support::PrintfGrouped;

constexpr bool kX87 = std::numeric_limits<long double>::digits == 64;

std::string Zeros(std::size_t count) { return std::string(count, '0'); }

std::string Hex(long double value) { return Printf("%La", value); }

std::string Text(const char* first, std::to_chars_result result) {
  EXPECT_EQ(result.ec, std::errc{});
  return std::string(first, static_cast<const char*>(result.ptr));
}

struct ShortestCase {
  long double value;
  // Empty: the value's exact integer, as printf("%.0Lf") writes it.
  std::string plain;
  // Empty: the same as `plain`.
  std::string english;
};

const long double kInf = std::numeric_limits<long double>::infinity();
const long double kNan = std::numeric_limits<long double>::quiet_NaN();

const std::vector<ShortestCase>& ShortestCases() {
  static const std::vector<ShortestCase> cases = {
      {LDBL_MAX, "", ""},
      {-LDBL_MAX, "", ""},
      {1e4000L, "", ""},
      // Its shortest digits, 1.2676506002282294015e30, end before the point.
      {0x1p100L, "1267650600228229401496703205376",
       "1,267,650,600,228,229,401,496,703,205,376"},
      {1e23L, "100000000000000000000000", "100,000,000,000,000,000,000,000"},
      {std::nextafter(0x1p64L, 0.0L), "18446744073709551615",
       "18,446,744,073,709,551,615"},
      {0x1p60L + 3, "1152921504606846979", "1,152,921,504,606,846,979"},
      // 61 bits: no double holds it.
      {0x1p39L + 0x3p-21L, "549755813888.00000143", "549,755,813,888.00000143"},
      {-1234567.25L, "-1234567.25", "-1,234,567.25"},
      {1 + LDBL_EPSILON, "1.0000000000000000001", ""},
      {1 - LDBL_EPSILON / 2, "0.99999999999999999995", ""},
      {0.1L, "0.1", ""},
      {2.0L / 3, "0.6666666666666666667", ""},
      // Just above a power of two, whose gap below is half the gap above:
      // the nearest 20 digits, ...717, fall outside, the next ones up do not.
      {0x1p-46L, "0.000000000000014210854715202003718", ""},
      {LDBL_MIN, "0." + Zeros(4931) + "33621031431120935063", ""},
      {LDBL_TRUE_MIN, "0." + Zeros(4950) + "4", ""},
      {-LDBL_TRUE_MIN, "-0." + Zeros(4950) + "4", ""},
      {0.0L, "0", ""},
      {-0.0L, "-0", ""},
      {kInf, "inf", ""},
      {-kInf, "-inf", ""},
      {kNan, "nan", ""},
      {-kNan, "-nan", ""},
  };
  return cases;
}

class LongDouble : public testing::Test {
 protected:
  void SetUp() override {
    if (!kX87) GTEST_SKIP() << "the texts here are those of x87 long doubles";
  }
};

TEST_F(LongDouble, ShortestIsTheTextOfLibstdcxxToChars) {
  const OracleLocale english;
  if (!english.available()) {
    GTEST_SKIP() << testing_support::kMissingOracleLocale;
  }
  for (const ShortestCase& c : ShortestCases()) {
    const bool whole = c.plain.empty();
    const std::string plain = whole ? Printf("%.0Lf", c.value) : c.plain;
    const std::string english = whole               ? PrintfGrouped(c.value, 0)
                                : c.english.empty() ? c.plain
                                                    : c.english;
    SCOPED_TRACE(Hex(c.value));
    EXPECT_EQ(grouping::Shortest(c.value, grouping::kPlain), plain);
    EXPECT_EQ(grouping::Shortest(c.value), english);

    std::string buffer(english.size(), '*');
    const auto result = grouping::ShortestToChars(
        buffer.data(), buffer.data() + buffer.size(), c.value);
    EXPECT_EQ(Text(buffer.data(), result), english);
    const auto short_by_one = grouping::ShortestToChars(
        buffer.data(), buffer.data() + buffer.size() - 1, c.value);
    EXPECT_EQ(short_by_one.ec, std::errc::value_too_large);

    // The printf route, whichever the standard library takes.
    std::string text(plain.size(), '*');
    EXPECT_EQ(
        Text(text.data(), grouping::detail::PrintfShortestText(
                              text.data(), text.data() + text.size(), c.value)),
        plain);
    EXPECT_EQ(grouping::detail::PrintfShortestText(
                  text.data(), text.data() + text.size() - 1, c.value)
                  .ec,
              std::errc::value_too_large);
    if constexpr (grouping::detail::kExactLongDoubleToChars) {
      std::string expected(plain.size(), '*');
      EXPECT_EQ(
          Text(expected.data(),
               std::to_chars(expected.data(), expected.data() + expected.size(),
                             c.value, std::chars_format::fixed)),
          plain);
    }
  }
}

TEST_F(LongDouble, FixedIsWhatPrintfWrites) {
  const OracleLocale english;
  if (!english.available()) {
    GTEST_SKIP() << testing_support::kMissingOracleLocale;
  }
  std::vector<long double> values = {0x1p-21L, 0x3p-21L, 0.125L,
                                     0.375L,   2.5L,     3.5L};
  for (const ShortestCase& c : ShortestCases()) values.push_back(c.value);
  for (const long double value : values) {
    for (const int decimals : {0, 2, 3, 19, 20, 64, 16445, 16446}) {
      SCOPED_TRACE(Hex(value) + " with " + std::to_string(decimals));
      const std::string grouped = PrintfGrouped(value, decimals);
      const std::string plain = [&] {
        const OracleLocale c_locale("C");
        return Printf("%.*Lf", decimals, value);
      }();
      EXPECT_EQ(grouping::Fixed(value, decimals, grouping::kPlain), plain);
      EXPECT_EQ(grouping::Fixed(value, decimals), grouped);
      std::string buffer(grouped.size(), '*');
      EXPECT_EQ(
          Text(buffer.data(), grouping::FixedToChars(
                                  buffer.data(), buffer.data() + buffer.size(),
                                  value, decimals)),
          grouped);
      std::string text(plain.size(), '*');
      EXPECT_EQ(Text(text.data(), grouping::detail::PrintfFixedText(
                                      text.data(), text.data() + text.size(),
                                      value, decimals)),
                plain);
    }
  }
}

// The binary value itself, rounded to the nearest with ties to even.
TEST_F(LongDouble, FixedRoundsHalfwayCasesToEven) {
  const struct {
    long double value;
    int decimals;
    const char* english;
  } cases[] = {
      {2.5L, 0, "2"},
      {3.5L, 0, "4"},
      {-2.5L, 0, "-2"},
      {0.125L, 2, "0.12"},
      {0.375L, 2, "0.38"},
      {0.0625L, 3, "0.062"},
      {0.1875L, 3, "0.188"},
      {0x1p-21L, 20, "0.00000047683715820312"},  // ...203125
      {0x3p-21L, 20, "0.00000143051147460938"},  // ...609375
      {0x1p39L + 0x3p-21L, 20, "549,755,813,888.00000143051147460938"},
      {1 + LDBL_EPSILON, 19, "1.0000000000000000001"},
      {1 + LDBL_EPSILON, 20, "1.00000000000000000011"},
      {0.1L, 20, "0.10000000000000000000"},  // 0.1000000000000000000013...
      {-0.0L, 2, "-0.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.value) + " with " + std::to_string(c.decimals));
    EXPECT_EQ(grouping::Fixed(c.value, c.decimals), c.english);
    std::string plain = c.english;
    plain.erase(std::remove(plain.begin(), plain.end(), ','), plain.end());
    EXPECT_EQ(grouping::Fixed(c.value, c.decimals, grouping::kPlain), plain);
  }
}

// Sets the process's locale, and puts it back.
class ProcessLocale {
 public:
  explicit ProcessLocale(const char* name)
      : previous_(setlocale(LC_ALL, nullptr)),
        available_(setlocale(LC_ALL, name) != nullptr) {}
  ~ProcessLocale() { setlocale(LC_ALL, previous_.c_str()); }
  ProcessLocale(const ProcessLocale&) = delete;
  ProcessLocale& operator=(const ProcessLocale&) = delete;
  bool available() const { return available_; }

 private:
  std::string previous_;
  bool available_;
};

// German's point is ','; the texts keep '.', and errno is left alone.
TEST_F(LongDouble, TextsDependOnNoLocale) {
  const auto check = [] {
    errno = 0;
    EXPECT_EQ(grouping::Shortest(-1234567.25L, grouping::kPlain),
              "-1234567.25");
    EXPECT_EQ(grouping::Shortest(LDBL_TRUE_MIN, grouping::kPlain),
              "0." + Zeros(4950) + "4");
    EXPECT_EQ(grouping::Fixed(0x1p39L + 0x3p-21L, 20, grouping::kPlain),
              "549755813888.00000143051147460938");
    char text[64];
    EXPECT_EQ(Text(text, grouping::detail::PrintfShortestText(
                             text, text + sizeof text, 0x1p-46L)),
              "0.000000000000014210854715202003718");
    EXPECT_EQ(Text(text, grouping::detail::PrintfFixedText(
                             text, text + sizeof text, 2.5L, 3)),
              "2.500");
    EXPECT_EQ(errno, 0);
  };
  {
    const OracleLocale thread_locale("de_DE.UTF-8");
    if (!thread_locale.available()) {
      GTEST_SKIP() << testing_support::MissingLocale("de_DE.UTF-8");
    }
    ASSERT_EQ(Printf("%.1Lf", 2.5L), "2,5");
    check();
  }
  const ProcessLocale process_locale("de_DE.UTF-8");
  ASSERT_TRUE(process_locale.available());
  ASSERT_EQ(Printf("%.1Lf", 2.5L), "2,5");
  check();
}

// A random x87 long double: any exponent, a random significand, all ones or a
// power of two (whose shortest digits may lie above the nearest ones).
long double RandomLongDouble(std::mt19937_64& rng, int min_exponent,
                             int max_exponent) {
  const int exponent =
      min_exponent + static_cast<int>(rng() % static_cast<std::uint64_t>(
                                                  max_exponent - min_exponent));
  const auto kind = rng() % 16;
  const std::uint64_t significand = kind == 0 ? ~std::uint64_t{0}
                                    : kind <= 2
                                        ? std::uint64_t{1} << 63
                                        : rng() | std::uint64_t{1} << 63;
  // Below LDBL_MIN, ldexp rounds to a subnormal.
  const long double value =
      std::ldexp(static_cast<long double>(significand), exponent - 63);
  return rng() & 1 ? -value : value;
}

constexpr int kChunks = 64;
constexpr int kMaxReported = 10;

TEST_F(LongDouble, PrintfRouteEqualsLibstdcxxToCharsAtRandom) {
  if constexpr (!grouping::detail::kExactLongDoubleToChars) {
    GTEST_SKIP() << "std::to_chars narrows a long double to double here";
  }
  std::mutex mutex;
  std::vector<std::string> mismatches;
  const auto report = [&](long double value, int decimals,
                          std::string_view expected, std::string_view got) {
    const std::lock_guard<std::mutex> lock(mutex);
    if (mismatches.size() >= kMaxReported) return;
    const auto head = [](std::string_view text) {
      return std::string(text.substr(0, 80)) + (text.size() > 80 ? "..." : "");
    };
    mismatches.push_back(
        Hex(value) + (decimals < 0 ? "" : " with " + std::to_string(decimals)) +
        ": to_chars \"" + head(expected) + "\", printf route \"" + head(got) +
        "\"");
  };
  const auto check_chunk = [&](std::mt19937_64& rng) {
    std::vector<char> expected(24000);
    std::vector<char> got(expected.size());
    char* const expected_end = expected.data() + expected.size();
    char* const got_end = got.data() + got.size();
    for (int i = 0; i < 256000 / kChunks; ++i) {
      // Past 2^400 every text is the exact integer, hundreds of digits long:
      // those every 256th value only.
      const long double value =
          i % 256 == 0 ? RandomLongDouble(rng, 400, LDBL_MAX_EXP)
                       : RandomLongDouble(rng, LDBL_MIN_EXP - 64, 400);
      const auto want = std::to_chars(expected.data(), expected_end, value,
                                      std::chars_format::fixed);
      const auto have =
          grouping::detail::PrintfShortestText(got.data(), got_end, value);
      const std::string_view want_text(
          expected.data(),
          static_cast<std::size_t>(want.ptr - expected.data()));
      const std::string_view have_text(
          got.data(), static_cast<std::size_t>(have.ptr - got.data()));
      if (have.ec != std::errc{} || have_text != want_text) {
        report(value, -1, want_text, have_text);
      }
      if (i % 4 != 0) continue;
      const int decimals = static_cast<int>(rng() % 40);
      const auto want_fixed =
          std::to_chars(expected.data(), expected_end, value,
                        std::chars_format::fixed, decimals);
      const auto have_fixed = grouping::detail::PrintfFixedText(
          got.data(), got_end, value, decimals);
      const std::string_view want_fixed_text(
          expected.data(),
          static_cast<std::size_t>(want_fixed.ptr - expected.data()));
      const std::string_view have_fixed_text(
          got.data(), static_cast<std::size_t>(have_fixed.ptr - got.data()));
      if (have_fixed.ec != std::errc{} || have_fixed_text != want_fixed_text) {
        report(value, decimals, want_fixed_text, have_fixed_text);
      }
    }
  };
  std::atomic<int> next_chunk{0};
  std::vector<std::thread> threads;
  const unsigned cores =
      std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  for (unsigned t = 0; t < cores; ++t) {
    threads.emplace_back([&] {
      for (int chunk = next_chunk++; chunk < kChunks; chunk = next_chunk++) {
        std::mt19937_64 rng(20261224 + static_cast<std::uint64_t>(chunk));
        check_chunk(rng);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& what : mismatches) ADD_FAILURE() << what;
}

}  // namespace
