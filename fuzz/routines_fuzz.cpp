// Both routines against printf with arbitrary doubles, widths and decimals;
// any difference aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "grouping/grouping.hpp"
#include "tests/printf_oracle.hpp"

namespace {

[[noreturn]] void Mismatch(const char* what, const std::string& expected,
                           const std::string& got) {
  std::fprintf(stderr, "%s: printf \"%s\", grouping \"%s\"\n", what,
               expected.c_str(), got.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  static const testing_support::OracleLocale locale;
  if (!locale.available()) {
    std::fprintf(stderr, "%s\n", testing_support::kMissingOracleLocale.c_str());
    std::abort();
  }
  double value = 0;
  std::int16_t width = 0;
  std::int16_t decimals = 0;
  if (size < sizeof value + sizeof width + sizeof decimals) return 0;
  std::memcpy(&value, data, sizeof value);
  std::memcpy(&width, data + 8, sizeof width);
  std::memcpy(&decimals, data + 10, sizeof decimals);
  std::uint32_t integer = 0;
  std::memcpy(&integer, data, sizeof integer);

  const std::string expected_integer = testing_support::PrintfGrouped(integer);
  const std::string got_integer = grouping::IntString(integer);
  if (got_integer != expected_integer)
    Mismatch("IntString", expected_integer, got_integer);

  const std::string expected =
      testing_support::PrintfGrouped(value, width, decimals);
  const std::string got = grouping::DoubleString(value, width, decimals);
  if (got != expected) Mismatch("DoubleString", expected, got);
  return 0;
}
