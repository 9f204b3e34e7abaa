// Formatting into fmt's buffers allocates nothing of its own.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <new>
#include <string>

#include "counted_allocations.hpp"
#include "grouping/fmt.hpp"

namespace {

using grouping::Styled;

// Everything the formatter writes: integers, shortest and fixed floats of each
// type, multi-byte separators and fills, every alignment, signs, dynamic
// widths and precisions.
template <class Output>
Output FormatEverything(Output out) {
  out = fmt::format_to(out, "{}|{:>30}|{:€^30}|{:<12}",
                       Styled(std::numeric_limits<long long>::min()),
                       Styled(1234567u, grouping::kFrench),
                       Styled(static_cast<short>(-1234), grouping::kSwiss),
                       Styled(12345678, grouping::kIndian));
#if defined(__SIZEOF_INT128__)
  out = fmt::format_to(out, "{}", Styled(~grouping::detail::Uint128{0}));
#endif
  out = fmt::format_to(out, "{}|{}|{}|{:*>20}", Styled(0.1 + 0.2),
                       Styled(1234.5f, grouping::kGerman), Styled(1e300),
                       Styled(-1234567.25L, grouping::kFrench));
  // Signs, types, and widths and precisions from the arguments.
  out = fmt::format_to(out, "{:+}|{:>{}d}|{:.{}f}|{: ^{}.{}f}|{:f}",
                       Styled(1234), Styled(5), 9, Styled(1.5), 3,
                       Styled(-2.5, grouping::kFrench), 12, 1, Styled(1e20));
  // The other roundings, on the short path and the general one.
  out = fmt::format_to(
      out, "{:.2f}|{:.3}|{:>9.1f}|{:.4}",
      Styled(2.675, grouping::kEnglish, grouping::Rounding::kHalfExpand),
      Styled(1e23, grouping::kGerman, grouping::Rounding::kHalfEven),
      Styled(-0.05f, grouping::kFrench, grouping::Rounding::kFloor),
      Styled(1.00005L, grouping::kSwiss, grouping::Rounding::kCeil));
  return fmt::format_to(out, "{:.2}|{:.19}|{:.40}|{:^20.3}|{:.5}",
                        Styled(1234567.891), Styled(0.1),
                        Styled(-1e-5, grouping::kSwiss), Styled(2.5f),
                        Styled(1234567.0625L));
}

TEST(FmtAllocation, NoneIntoAReservedMemoryBuffer) {
  fmt::memory_buffer buffer;
  buffer.reserve(4096);
  const std::size_t before = allocations;
  FormatEverything(fmt::appender(buffer));
  EXPECT_EQ(allocations - before, 0u);
  EXPECT_GT(buffer.size(), 200u);
}

TEST(FmtAllocation, NoneThroughAPointerOrAReservedString) {
  static char array[4096];
  std::string text;
  text.reserve(4096);
  const std::size_t before = allocations;
  char* const end = FormatEverything(array);
  FormatEverything(std::back_inserter(text));
  EXPECT_EQ(allocations - before, 0u);
  EXPECT_EQ(std::string(array, end), text);
}

// The count sees allocations: a string result needs one.
TEST(FmtAllocation, CountsTheAllocationOfAStringResult) {
  const std::size_t before = allocations;
  const std::string text = fmt::format("{:>100}", Styled(1));
  EXPECT_GE(allocations - before, 1u);
}

}  // namespace
