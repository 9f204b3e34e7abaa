// Fixed's roundings of the shortest digits against two peers: node's
// Intl.NumberFormat, which rounds a double's shortest digits with the same
// nine modes, and Python's decimal, which rounds the digits std::to_chars
// writes for a float or a long double. Each peer runs once over a whole batch;
// where it is missing the test says so and is skipped.
#include <gtest/gtest.h>

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.hpp"
#include "grouping/fixed.hpp"
#include "grouping/detail/long_double_text.hpp"

namespace {

using grouping::Rounding;
using testing_support::ChildOptions;
using testing_support::RunChild;

constexpr Rounding kModes[] = {
    Rounding::kCeil,       Rounding::kFloor,     Rounding::kExpand,
    Rounding::kTrunc,      Rounding::kHalfCeil,  Rounding::kHalfFloor,
    Rounding::kHalfExpand, Rounding::kHalfTrunc, Rounding::kHalfEven,
};
constexpr int kModeCount = 9;
constexpr int kMaxDecimals = 6;
constexpr int kCombinations = kModeCount * (kMaxDecimals + 1);

// Intl's names of kModes, in order, and Python's decimal modes for them:
// the half-toward-an-infinity ones by the sign.
constexpr const char* kNodeScript = R"(
const names = ["ceil", "floor", "expand", "trunc", "halfCeil", "halfFloor",
               "halfExpand", "halfTrunc", "halfEven"];
const probe = new Intl.NumberFormat("en", {roundingMode: "halfEven"});
if (probe.resolvedOptions().roundingMode !== "halfEven") process.exit(3);
const formats = [];
for (const name of names) {
  for (let d = 0; d <= 6; ++d) {
    formats.push(new Intl.NumberFormat("en", {
      minimumFractionDigits: d, maximumFractionDigits: d, roundingMode: name}));
  }
}
const chunks = [];
process.stdin.on("data", (chunk) => chunks.push(chunk));
process.stdin.on("end", () => {
  const lines = Buffer.concat(chunks).toString("latin1").split("\n");
  const out = [];
  for (const line of lines) {
    if (line === "") continue;
    const space = line.indexOf(" ");
    out.push(formats[+line.slice(0, space)].format(Number(line.slice(space + 1))));
  }
  process.stdout.write(out.join("\n") + "\n");
});
)";

constexpr const char* kPythonScript = R"(
import decimal, sys
from decimal import Decimal
decimal.getcontext().prec = 20000
decimal.getcontext().Emax = 100000
decimal.getcontext().Emin = -100000
modes = [decimal.ROUND_CEILING, decimal.ROUND_FLOOR, decimal.ROUND_UP,
         decimal.ROUND_DOWN, None, None, decimal.ROUND_HALF_UP,
         decimal.ROUND_HALF_DOWN, decimal.ROUND_HALF_EVEN]
out = []
for line in sys.stdin:
    combination, text = line.split()
    mode, decimals = divmod(int(combination), 7)
    value = Decimal(text)
    rounding = modes[mode]
    if mode == 4:
        rounding = decimal.ROUND_HALF_DOWN if value.is_signed() else decimal.ROUND_HALF_UP
    elif mode == 5:
        rounding = decimal.ROUND_HALF_UP if value.is_signed() else decimal.ROUND_HALF_DOWN
    out.append(format(value.quantize(Decimal(1).scaleb(-decimals), rounding=rounding), ",f"))
sys.stdout.write("\n".join(out) + "\n")
)";

template <class Float>
struct Case {
  Float value;
  int combination;  // mode * 7 + decimals
};

// The peer's input: the combination, then the shortest digits of the value
// (in scientific notation, where they are never padded to the exact
// integer).
template <class Float>
std::string PeerInput(const std::vector<Case<Float>>& cases) {
  std::string input;
  input.reserve(cases.size() * 32);
  char text[128];
  for (const Case<Float>& c : cases) {
    input += std::to_string(c.combination);
    input += ' ';
    const auto converted = std::to_chars(text, text + sizeof text, c.value,
                                         std::chars_format::scientific);
    input.append(text, converted.ptr);
    input += '\n';
  }
  return input;
}

// Every case's Fixed and FixedToChars against the peer's lines, byte for
// byte; the first few differences in full, then their count.
template <class Float>
void ExpectSameAsPeer(const std::vector<Case<Float>>& cases,
                      const std::string& output) {
  std::size_t at = 0;
  std::size_t differences = 0;
  char buffer[8192];
  for (const Case<Float>& c : cases) {
    const std::size_t end = output.find('\n', at);
    ASSERT_NE(end, std::string::npos) << "the peer wrote too few lines";
    const std::string_view expected(output.data() + at, end - at);
    at = end + 1;
    const Rounding mode = kModes[c.combination / (kMaxDecimals + 1)];
    const int decimals = c.combination % (kMaxDecimals + 1);
    const auto result = grouping::FixedToChars(
        buffer, buffer + sizeof buffer, c.value, decimals, grouping::kEnglish,
        mode);
    const std::string_view written(buffer,
                                   static_cast<std::size_t>(result.ptr - buffer));
    const std::string string =
        grouping::Fixed(c.value, decimals, grouping::kEnglish, mode);
    if (written != expected || string != expected) {
      if (++differences <= 10) {
        ADD_FAILURE() << std::string_view(PeerInput<Float>({c})) << " mode "
                      << static_cast<int>(mode) << ", " << decimals
                      << " decimals: peer \"" << expected << "\", FixedToChars \""
                      << written << "\", Fixed \"" << string << "\"";
      }
    }
  }
  EXPECT_EQ(differences, 0u) << "of " << cases.size();
  EXPECT_EQ(at, output.size()) << "the peer wrote more lines than asked";
}

// The named cases in every mode with every count of decimals.
template <class Float>
void AddNamed(std::vector<Case<Float>>& cases,
              std::initializer_list<Float> values) {
  for (const Float value : values) {
    for (int combination = 0; combination < kCombinations; ++combination) {
      cases.push_back({value, combination});
    }
  }
}

template <class Float>
Float FromText(const std::string& text) {
  Float value{};
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// What the generators below share: a seeded source, one random combination
// per value and the value's sign.
class Generator {
 public:
  std::uint64_t Bits() { return engine_(); }
  std::uint64_t Below(std::uint64_t bound) { return engine_() % bound; }
  int Combination() { return static_cast<int>(Below(kCombinations)); }
  template <class Float>
  Float Signed(Float value) {
    return (engine_() & 1) != 0 ? -value : value;
  }
  // k + 0.5 scaled by 10^-(decimals): a decimal tie at the last decimal
  // kept, with k of up to `digits` digits.
  std::string HalfwayText(int decimals, int digits) {
    const std::uint64_t k = Below(grouping::detail::kPowersOf10[digits]);
    return std::to_string(k) + "5e-" + std::to_string(decimals + 1);
  }

 private:
  std::mt19937_64 engine_{20261225};
};

// A tool's path from configuring; empty where it was not found.
bool Found(const char* path) { return path[0] != '\0'; }

TEST(RoundingOracle, DoublesMatchIntlNumberFormat) {
  if (!Found(GROUPING_NODE)) {
    GTEST_SKIP() << "node (Intl.NumberFormat, the oracle) was not found";
  }
  std::vector<Case<double>> cases;
  AddNamed<double>(cases, {0.5, 1.5, 2.5, -2.5, 0.125, 2.665, 1.005,
                           123456789.125, 2.675, -0.001, 0.001, 1e23, -1e23,
                           0.0, -0.0, 9.995, 999999.9995, 0.05, -0.5, 5e-7,
                           5e-324, 1e15 + 0.5, 4503599627370495.5,
                           1.7976931348623157e308});
  Generator random;
  constexpr int kGenerated = 1 << 20;
  for (int i = 0; i < kGenerated; ++i) {
    const int combination = random.Combination();
    const int decimals = combination % (kMaxDecimals + 1);
    double value = 0;
    switch (i % 5) {
      case 0:  // whole cents, up to 10^13
        value = static_cast<double>(
                    random.Below(grouping::detail::kPowersOf10[1 + i % 15])) /
                100;
        break;
      case 1:  // a decimal tie where the rounding falls
        value = FromText<double>(random.HalfwayText(decimals, 1 + i % 14));
        break;
      case 2: {  // any double from 10^-6 to 10^15
        const double exponent =
            -6 + 21 * static_cast<double>(random.Bits() >> 11) * 0x1p-53;
        value = std::pow(10.0, exponent);
        value = std::nextafter(value, (random.Bits() & 1) ? 0.0 : 1e300);
        break;
      }
      case 3: {  // any bits from 10^-6 to 10^15: full precision
        std::uint64_t bits = 0;
        do {
          bits = (std::uint64_t{1003 + random.Below(1073 - 1003)} << 52) |
                 (random.Bits() >> 12);
          std::memcpy(&value, &bits, sizeof value);
        } while (value < 1e-6 || value > 1e15);
        break;
      }
      default: {  // subnormals, and the smallest normals
        const std::uint64_t bits = random.Bits() >> (12 + random.Below(52));
        std::memcpy(&value, &bits, sizeof value);
        break;
      }
    }
    cases.push_back({random.Signed(value), combination});
  }

  ChildOptions options;
  options.arguments = {"-e", kNodeScript};
  options.input = PeerInput(cases);
  const auto result = RunChild(GROUPING_NODE, options);
  if (result.exit_code == 3) {
    GTEST_SKIP() << "this node's Intl.NumberFormat has no roundingMode";
  }
  ASSERT_EQ(result.exit_code, 0) << result.err;
  ExpectSameAsPeer(cases, result.out);
}

// Python's decimal rounds the shortest digits of floats and long doubles,
// which Intl does not have: the digits from std::to_chars.
class RoundingDecimalOracle : public testing::Test {
 protected:
  void SetUp() override {
    if (!Found(GROUPING_PYTHON)) {
      GTEST_SKIP() << "python3 (its decimal module, the oracle) was not found";
    }
  }

  template <class Float>
  void Check(const std::vector<Case<Float>>& cases) {
    ChildOptions options;
    options.arguments = {"-c", kPythonScript};
    options.input = PeerInput(cases);
    const auto result = RunChild(GROUPING_PYTHON, options);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    ExpectSameAsPeer(cases, result.out);
  }
};

TEST_F(RoundingDecimalOracle, Floats) {
  std::vector<Case<float>> cases;
  AddNamed<float>(cases, {2.675f, 1.005f, 0.125f, -2.5f, 16777216.5f, 1e10f,
                          -0.001f, 0.0f, -0.0f, 1e-45f, 3.4028235e38f, 0.1f});
  Generator random;
  for (int i = 0; i < 200000; ++i) {
    const int combination = random.Combination();
    const int decimals = combination % (kMaxDecimals + 1);
    float value = 0;
    switch (i % 4) {
      case 0:
        value = static_cast<float>(random.Below(10000000)) / 100;
        break;
      case 1:
        value = FromText<float>(random.HalfwayText(decimals, 1 + i % 6));
        break;
      default: {  // any finite bits
        std::uint32_t bits = 0;
        do {
          bits = static_cast<std::uint32_t>(random.Bits());
          std::memcpy(&value, &bits, sizeof value);
        } while (!std::isfinite(value));
        break;
      }
    }
    cases.push_back({random.Signed(value), combination});
  }
  Check(cases);
}

// Whether std::to_chars writes a long double's own digits: libc++'s narrows
// it to a double.
#if defined(_LIBCPP_VERSION) && LDBL_MANT_DIG > DBL_MANT_DIG
constexpr bool kExactLongDoubleToChars = false;
#else
constexpr bool kExactLongDoubleToChars = true;
#endif

TEST_F(RoundingDecimalOracle, LongDoubles) {
  if (!kExactLongDoubleToChars) {
    GTEST_SKIP() << "this std::to_chars writes a long double as a double";
  }
  std::vector<Case<long double>> cases;
  AddNamed<long double>(
      cases, {2.675L, 1.005L, 0.125L, -2.5L, 1e23L, -0.001L, 0.0L, -0.0L,
              std::numeric_limits<long double>::denorm_min(),
              std::numeric_limits<long double>::max(),
              std::numeric_limits<long double>::min(), 0.1L});
  Generator random;
  for (int i = 0; i < 200000; ++i) {
    const int combination = random.Combination();
    const int decimals = combination % (kMaxDecimals + 1);
    long double value = 0;
    switch (i % 4) {
      case 0:
        value = static_cast<long double>(random.Below(1000000000000000)) / 100;
        break;
      case 1:
        value = FromText<long double>(random.HalfwayText(decimals, 1 + i % 18));
        break;
      case 2: {  // full precision from 10^-6 to 10^15
        const long double exponent =
            -6 + 21 * static_cast<long double>(random.Bits()) * 0x1p-64L;
        value = std::pow(10.0L, exponent);
        break;
      }
      default: {  // anywhere, the extremes included
        const int exponent = static_cast<int>(random.Below(
                                 std::numeric_limits<long double>::max_exponent -
                                 std::numeric_limits<long double>::min_exponent +
                                 std::numeric_limits<long double>::digits)) +
                             std::numeric_limits<long double>::min_exponent -
                             std::numeric_limits<long double>::digits;
        value = std::ldexp(static_cast<long double>(random.Bits() | 1) * 0x1p-64L,
                           exponent);
        break;
      }
    }
    cases.push_back({random.Signed(value), combination});
  }
  Check(cases);
}

}  // namespace
