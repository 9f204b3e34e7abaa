// Long doubles through Shortest, Fixed and Parse, whatever the standard
// library: x87's Fixed against glibc's printf("%.*Lf"), Shortest against the
// texts libstdc++'s std::to_chars writes (exact, where libc++'s narrows to
// double). Over random values of every exponent, in whatever format long
// double has here (x87, binary128), the library's exact conversions against
// glibc's printf and strtold in the "C" locale, and libstdc++'s
// std::to_chars.
#include <gtest/gtest.h>

#include <locale.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// The significand's width tells the formats apart: 64 bits is x87's extended format, where
// binary128 has 113 and a long double that is just a double has 53. The LongDouble tests run where
// this holds, as their literal texts depend on that width.
constexpr bool kX87 = std::numeric_limits<long double>::digits == 64;

// libc++'s std::to_chars writes a long double as the double it narrows to.
#if defined(_LIBCPP_VERSION) && LDBL_MANT_DIG > DBL_MANT_DIG
constexpr bool kExactStandardToChars = false;
#else
constexpr bool kExactStandardToChars = true;
#endif

std::string Zeros(std::size_t count) { return std::string(count, '0'); }

std::string Hex(long double value) { return Printf("%La", value); }

std::string Text(const char* first, std::to_chars_result result) {
  EXPECT_EQ(result.ec, std::errc{});
  return std::string(first, static_cast<const char*>(result.ptr));
}

// An empty `plain` decides for both texts: they then come from printf, and `english` is not looked
// at. An empty `english` stands for `plain` just when `plain` is given, as for 0.1, which has
// nothing to group.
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

    // The buffer is exactly as long as the expected text, so a conversion that wanted room for a
    // terminator or scratch digits would fail here. With one character less it must report
    // value_too_large.
    std::string buffer(english.size(), '*');
    const auto result = grouping::ShortestToChars(
        buffer.data(), buffer.data() + buffer.size(), c.value);
    EXPECT_EQ(Text(buffer.data(), result), english);
    const auto short_by_one = grouping::ShortestToChars(
        buffer.data(), buffer.data() + buffer.size() - 1, c.value);
    EXPECT_EQ(short_by_one.ec, std::errc::value_too_large);

    // The plain text itself.
    std::string text(plain.size(), '*');
    EXPECT_EQ(
        Text(text.data(), grouping::detail::ExactShortestText(
                              text.data(), text.data() + text.size(), c.value)),
        plain);
    EXPECT_EQ(grouping::detail::ExactShortestText(
                  text.data(), text.data() + text.size() - 1, c.value)
                  .ec,
              std::errc::value_too_large);
    // Checks the table itself: the standard library must write the same shortest text, so a wrong
    // entry is told apart from a wrong ExactShortestText. Left out where to_chars would narrow to
    // double.
    if constexpr (kExactStandardToChars) {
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
    // x87's smallest subnormal, 2^-16445, needs 16445 decimals in full, since each fraction bit
    // adds one decimal digit. At that count every finite value is written without rounding, and
    // 16446 must add just a zero.
    for (const int decimals : {0, 2, 3, 19, 20, 64, 16445, 16446}) {
      SCOPED_TRACE(Hex(value) + " with " + std::to_string(decimals));
      const std::string grouped = PrintfGrouped(value, decimals);
      // The C locale lives inside the lambda and ends with it, because PrintfGrouped needs the
      // English one again on the next pass.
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
      EXPECT_EQ(Text(text.data(), grouping::detail::ExactFixedText(
                                      text.data(), text.data() + text.size(),
                                      value, decimals)),
                plain);
      EXPECT_EQ(grouping::detail::ExactFixedText(
                    text.data(), text.data() + text.size() - 1, value, decimals)
                    .ec,
                std::errc::value_too_large);
    }
  }
}

// The binary value itself, rounded to the nearest with ties to even.
TEST_F(LongDouble, FixedRoundsHalfwayCasesToEven) {
  // These texts are written out, so the test needs no locale and doesn't lean on printf's
  // rounding. 0.0625 at 3 decimals lies midway between 0.062 and 0.063 and goes to the even 2;
  // 0.1875 goes up to 0.188 for the same reason. 1 + LDBL_EPSILON is about 1.084e-19 above 1,
  // which is no tie: it gives 1 at the 19th decimal and 11 at the 20th.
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
  // setlocale with a null name just returns the current one. Members are initialized in the order
  // of their declaration, so previous_ must stay declared before available_, or the new name would
  // be saved as the old one. It is a std::string because a later setlocale call may overwrite the
  // text returned. An unknown name yields null and leaves the locale as it was.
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
  // Run twice, once under each way of setting the locale. errno is cleared first and compared
  // last, so a call that set it on the way, as strtold may for a subnormal such as LDBL_TRUE_MIN,
  // would show.
  const auto check = [] {
    errno = 0;
    EXPECT_EQ(grouping::Shortest(-1234567.25L, grouping::kPlain),
              "-1234567.25");
    EXPECT_EQ(grouping::Shortest(LDBL_TRUE_MIN, grouping::kPlain),
              "0." + Zeros(4950) + "4");
    EXPECT_EQ(grouping::Fixed(0x1p39L + 0x3p-21L, 20, grouping::kPlain),
              "549755813888.00000143051147460938");
    char text[64];
    EXPECT_EQ(Text(text, grouping::detail::ExactShortestText(
                             text, text + sizeof text, 0x1p-46L)),
              "0.000000000000014210854715202003718");
    EXPECT_EQ(Text(text, grouping::detail::ExactFixedText(
                             text, text + sizeof text, 2.5L, 3)),
              "2.500");
    EXPECT_EQ(grouping::Parse<long double>("1,234,567.25"), 1234567.25L);
    EXPECT_EQ(grouping::Parse<long double>("0." + Zeros(4950) + "4"),
              LDBL_TRUE_MIN);
    EXPECT_EQ(errno, 0);
  };
  {
    // The block ends this locale before the process-wide one is set, so that check() meets them
    // one at a time. A missing locale skips the whole test, since GTEST_SKIP returns from it.
    const OracleLocale thread_locale("de_DE.UTF-8");
    if (!thread_locale.available()) {
      GTEST_SKIP() << testing_support::MissingLocale("de_DE.UTF-8");
    }
    // Shows that the locale is in force: if printf still wrote "2.5", check() would pass without
    // testing anything.
    ASSERT_EQ(Printf("%.1Lf", 2.5L), "2,5");
    check();
  }
  const ProcessLocale process_locale("de_DE.UTF-8");
  ASSERT_TRUE(process_locale.available());
  ASSERT_EQ(Printf("%.1Lf", 2.5L), "2,5");
  check();
}

constexpr int kDigits = std::numeric_limits<long double>::digits;

// A random long double of this platform's format: any exponent, a random
// significand, all ones or a power of two (whose shortest digits may lie
// above the nearest ones).
long double RandomLongDouble(std::mt19937_64& rng, int min_exponent,
                             int max_exponent) {
  // The exponent of the leading bit, from min_exponent up to but not including max_exponent;
  // max_exponent must be the larger. The magnitude lies in [2^exponent, 2^(exponent + 1)), so
  // LDBL_MAX_EXP as the upper end keeps it finite, and LDBL_MIN_EXP - kDigits as the lower one is
  // the exponent of the smallest subnormal, so no value is zero.
  const int exponent =
      min_exponent + static_cast<int>(rng() % static_cast<std::uint64_t>(
                                                  max_exponent - min_exponent));
  const auto kind = rng() % 16;
  long double significand;  // of kDigits bits
  if (kind == 0) {
    significand = std::ldexp(1.0L, kDigits) - 1;
  } else if (kind <= 2) {
    significand = std::ldexp(1.0L, kDigits - 1);
  } else {
    // The top 64 bits (all kDigits, where there are no more), then the rest.
    constexpr int kTop = std::min(kDigits, 64);
    // Setting the top bit gives the significand its full width. For a 53-bit format the shift is
    // 11, for 64 bits or more it is 0.
    const std::uint64_t top =
        (rng() | std::uint64_t{1} << 63) >> ((64 - kTop) % 64);
    significand = std::ldexp(static_cast<long double>(top), kDigits - kTop);
    if (kDigits > 64) {
      // binary128 has 113 bits: the shift by 15 leaves the 49 that the first 64 didn't cover. The
      // `% 64` keeps the shift count in range for narrower formats, where this line is still
      // compiled.
      significand += static_cast<long double>(rng() >> ((128 - kDigits) % 64));
    }
  }
  // Below LDBL_MIN, ldexp rounds to a subnormal.
  const long double value =
      std::ldexp(significand, exponent - (kDigits - 1));
  return rng() & 1 ? -value : value;
}

// A fixed split, with the seed taken from the chunk's number, makes the values the same however
// many threads share the work. Each chunk tests 256000 / 64 = 4000 of them.
constexpr int kChunks = 64;
constexpr int kMaxReported = 10;

// Shortest against libstdc++'s std::to_chars and read back; Fixed against
// printf; a long text (the value's exact digits, nudged) read against
// strtold.
TEST(LongDoubleAnyFormat, ExactConversionsEqualTheStandardOnesAtRandom) {
  std::mutex mutex;
  std::vector<std::string> mismatches;
  // Workers call this at the same time, hence the lock. It keeps the first kMaxReported messages
  // and drops the rest; the main thread turns them into failures after the join. Texts are cut to
  // 80 characters, as one can run to thousands.
  const auto report = [&](long double value, const std::string& what,
                          std::string_view expected, std::string_view got) {
    const std::lock_guard<std::mutex> lock(mutex);
    if (mismatches.size() >= kMaxReported) return;
    const auto head = [](std::string_view text) {
      return std::string(text.substr(0, 80)) + (text.size() > 80 ? "..." : "");
    };
    mismatches.push_back(Hex(value) + " " + what + ": expected \"" +
                         head(expected) + "\", got \"" + head(got) + "\"");
  };
  const auto view = [](const std::vector<char>& buffer,
                       std::to_chars_result result) {
    return std::string_view(
        buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  };
  const auto check_chunk = [&](std::mt19937_64& rng) {
    // Made on the thread that runs the chunk; snprintf and strtold below need its '.' as the
    // decimal point.
    const OracleLocale c_locale("C");
    // Room for the longest text: in binary128 the smallest subnormal has 113 + 16381 = 16494
    // decimals, besides its sign and "0.".
    std::vector<char> expected(24000);
    std::vector<char> got(expected.size());
    char* const expected_end = expected.data() + expected.size();
    char* const got_end = got.data() + got.size();
    for (int i = 0; i < 256000 / kChunks; ++i) {
      // Past 2^400 every text is the exact integer, hundreds of digits long:
      // those every 256th value only.
      const long double value =
          i % 256 == 0 ? RandomLongDouble(rng, 400, LDBL_MAX_EXP)
                       : RandomLongDouble(rng, LDBL_MIN_EXP - kDigits, 400);
      const auto have =
          grouping::detail::ExactShortestText(got.data(), got_end, value);
      const std::string_view have_text = view(got, have);
      if constexpr (kExactStandardToChars) {
        const auto want = std::to_chars(expected.data(), expected_end, value,
                                        std::chars_format::fixed);
        if (have.ec != std::errc{} || have_text != view(expected, want)) {
          report(value, "shortest", view(expected, want), have_text);
        }
      }
      // Reading back doesn't need the standard library, so it also tests the shortest text where
      // to_chars is not exact. The read must take the whole text, not just give the right value.
      long double read = 0;
      const auto back = grouping::FromChars(
          have_text.data(), have_text.data() + have_text.size(), read,
          grouping::kPlain);
      if (back.ec != std::errc{} || read != value ||
          back.ptr != have_text.data() + have_text.size()) {
        report(value, "read back", Hex(value), Hex(read));
      }
      // The same digits in scientific notation, which Fixed's roundings read.
      const long double magnitude = std::fabs(value);
      if constexpr (kExactStandardToChars) {
        if (magnitude != 0) {
          const auto want_digits =
              std::to_chars(expected.data(), expected_end, magnitude,
                            std::chars_format::scientific);
          const auto have_digits =
              grouping::detail::LongDoubleShortestScientific(
                  got.data(), got_end, magnitude);
          if (have_digits.ec != std::errc{} ||
              view(got, have_digits) != view(expected, want_digits)) {
            report(magnitude, "shortest, scientific",
                   view(expected, want_digits), view(got, have_digits));
          }
        }
      }
      if (i % 4 != 0) continue;
      const int decimals = static_cast<int>(rng() % 40);
      const int printed =
          std::snprintf(expected.data(), expected.size(), "%.*Lf", decimals,
                        value);
      const std::string_view want_fixed(expected.data(),
                                        static_cast<std::size_t>(printed));
      const auto have_fixed = grouping::detail::ExactFixedText(
          got.data(), got_end, value, decimals);
      if (have_fixed.ec != std::errc{} || view(got, have_fixed) != want_fixed) {
        report(value, "with " + std::to_string(decimals) + " decimals",
               want_fixed, view(got, have_fixed));
      }
      // Its every digit, then the last changed: a text between two values,
      // or just beside one.
      if (i % 32 != 0) continue;
      int exponent = 0;
      std::frexp(value, &exponent);
      // frexp gives a fraction in [0.5, 1) times 2^exponent, so the lowest bit is worth
      // 2^(exponent - kDigits), and each bit below the point needs one decimal. 2.5 in x87 has
      // exponent 2, giving 62 decimals, more than enough. The exponent is held at LDBL_MIN_EXP
      // because subnormals have no lower bits; from 2^kDigits up there is no fraction.
      const int fraction_digits =
          std::max(0, kDigits - std::max(exponent, LDBL_MIN_EXP));
      const auto exact = grouping::detail::ExactFixedText(
          got.data(), got_end, value, fraction_digits);
      std::string text(view(got, exact));
      text.erase(text.find_last_not_of('0') + 1);
      // A whole number printed with decimals is left ending in its point: "8.000" becomes "8.",
      // then "8.0", and the step below makes it "8.1". A final 9 goes down to 8, so no carry is
      // needed.
      if (text.back() == '.') text += '0';
      char& last_digit = text.back();
      last_digit = static_cast<char>(last_digit == '9' ? '8' : last_digit + 1);
      errno = 0;
      const long double standard = std::strtold(text.c_str(), nullptr);
      long double ours = 0;
      const auto result = grouping::FromChars(
          text.data(), text.data() + text.size(), ours, grouping::kPlain);
      // strtold gives infinity for a text too large and zero for a non-zero one too small;
      // FromChars must report both as result_out_of_range. A subnormal result is in range, so
      // errno, which strtold may set for it, can't decide this.
      const bool out_of_range =
          std::isinf(standard) ||
          (standard == 0 && text.find_first_of("123456789") != std::string::npos);
      if (out_of_range ? result.ec != std::errc::result_out_of_range
                       : result.ec != std::errc{} || ours != standard) {
        report(value, "reading " + text.substr(0, 40), Hex(standard),
               result.ec == std::errc{} ? Hex(ours) : "an error");
      }
    }
  };
  // Each thread takes the next untaken chunk until none is left; the atomic increment hands a
  // number to one thread alone.
  std::atomic<int> next_chunk{0};
  std::vector<std::thread> threads;
  // hardware_concurrency may return 0 when the count isn't known; the clamp still starts one
  // thread.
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
  // After the joins no worker is left, so `mismatches` is read without the lock.
  for (auto& thread : threads) thread.join();
  for (const auto& what : mismatches) ADD_FAILURE() << what;
}

}  // namespace
