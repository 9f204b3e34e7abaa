// Formatting through std::format_to allocates nothing of its own.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <format>
#include <iterator>
#include <limits>
#include <new>
#include <string>

#include "counted_allocations.hpp"
#include "grouping/format.hpp"

namespace {

using grouping::Styled;

// Integers, shortest and fixed floats of each type, multi-byte separators,
// every alignment, signs, dynamic widths and precisions.
template <class Output>
Output FormatEverything(Output out) {
  // The iterator each call returns feeds the next one, so the three results join into a single
  // text; passing the first iterator again would overwrite the start of a plain array.
  out = std::format_to(out, "{}|{:>30}|{:*^30}|{:<12}",
                       Styled(std::numeric_limits<long long>::min()),
                       Styled(1234567u, grouping::kFrench),
                       Styled(static_cast<short>(-1234), grouping::kSwiss),
                       Styled(12345678, grouping::kIndian));
  out = std::format_to(out, "{}|{}|{}|{:*>20}", Styled(0.1 + 0.2),
                       Styled(1234.5f, grouping::kGerman), Styled(1e300),
                       Styled(-1234567.25L, grouping::kFrench));
  out = std::format_to(out, "{:+}|{:>{}d}|{:.{}f}|{: ^{}.{}f}|{:f}",
                       Styled(1234), Styled(5), 9, Styled(1.5), 3,
                       Styled(-2.5, grouping::kFrench), 12, 1, Styled(1e20));
  return std::format_to(out, "{:.2}|{:.19}|{:.40}|{:^20.3}|{:.5}",
                        Styled(1234567.891), Styled(0.1),
                        Styled(-1e-5, grouping::kSwiss), Styled(2.5f),
                        Styled(1234567.0625L));
}

TEST(StdFormatAllocation, NoneThroughAPointerOrAReservedString) {
  // Writing through a bare pointer has no bound, so this array must stay larger than the whole
  // text when cases are added.
  static char array[4096];
  std::string text;
  text.reserve(4096);
  // Read after reserve, so the string's own buffer is not counted. The std::string built from the
  // array for comparison comes after the difference is checked.
  const std::size_t before = allocations;
  char* const end = FormatEverything(array);
  FormatEverything(std::back_inserter(text));
  EXPECT_EQ(allocations - before, 0u);
  EXPECT_EQ(std::string(array, end), text);
  // Styled(1e300) alone gives 301 digits and 100 separators, so a shorter text would mean
  // something was dropped.
  EXPECT_GT(text.size(), 300u);
}

// The count sees allocations: a string result needs one.
TEST(StdFormatAllocation, CountsTheAllocationOfAStringResult) {
  const std::size_t before = allocations;
  // One digit padded to 100 columns outgrows the small-string buffer of the common standard
  // libraries.
  const std::string text = std::format("{:>100}", Styled(1));
  EXPECT_GE(allocations - before, 1u);
}

}  // namespace
