// Reading integers, floats, doubles and long doubles allocates nothing,
// whatever the length of the text.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "counted_allocations.hpp"
#include "grouping/grouping.hpp"

namespace {

using grouping::Leniency;

// Returns how far `allocations` moves during one FromChars call. Both readings of the counter sit
// right around the call, so whatever the expectation below allocates for its own message is left
// out.
template <class Number>
std::size_t AllocationsToRead(const std::string& text,
                              const grouping::Style& style, Leniency leniency) {
  Number value{};
  const std::size_t before = allocations;
  const auto result = grouping::FromChars(
      text.data(), text.data() + text.size(), value, style, leniency);
  const std::size_t made = allocations - before;
  // A refused text returns its first byte and would make a count of zero prove little, so the
  // reading has to have moved forward.
  EXPECT_NE(result.ptr, text.data()) << text.substr(0, 40);
  return made;
}

TEST(ParseAllocation, NoneForIntegersFloatsAndDoublesAtAnyLength) {
  const std::string long_integer = grouping::Fixed(1e300, 0);  // 301 digits
  std::string long_fraction = "0.";
  for (int i = 0; i < 10000; ++i)
    long_fraction += static_cast<char>('0' + i % 10);
  const std::vector<std::string> texts = {
      "1,234,567",
      "-9,223,372,036,854,775,808",
      long_integer,
      long_integer + ".5",
      long_fraction,
      std::string(10000, '9'),
      "2.4703282292062327208828439643411068618252990130716238221279284125033"
      "775363510437593264991818081799618989828234772285886546332835517796989"
      "819938739800539093906315035659515570226392290858392449105184435931802"
      "8498",
      "nan(123)",
      "-Infinity"};
  for (const std::string& text : texts) {
    for (const Leniency leniency : {Leniency::kStrict, Leniency::kLenient}) {
      EXPECT_EQ(AllocationsToRead<double>(text, grouping::kEnglish, leniency),
                0u)
          << text.substr(0, 40);
      EXPECT_EQ(AllocationsToRead<float>(text, grouping::kEnglish, leniency),
                0u)
          << text.substr(0, 40);
      EXPECT_EQ(
          AllocationsToRead<long double>(text, grouping::kEnglish, leniency),
          0u)
          << text.substr(0, 40);
      // The two texts with an 'n' or an 'i', "nan(123)" and "-Infinity", are no integers: they
      // would be refused and trip the check on the pointer. The texts of decimals stay in, read as
      // integers up to their point.
      if (text.find_first_of("ni") == std::string::npos) {
        EXPECT_EQ(
            AllocationsToRead<std::int64_t>(text, grouping::kEnglish, leniency),
            0u)
            << text.substr(0, 40);
        // __extension__ keeps pedantic builds quiet about a type that ISO C++ lacks.
        __extension__ typedef __int128 Int128;
        EXPECT_EQ(AllocationsToRead<Int128>(text, grouping::kEnglish, leniency),
                  0u)
            << text.substr(0, 40);
      }
    }
  }
  // The counter counts: a string form allocates its text.
  const std::size_t before = allocations;
  // More than 300 characters fit in no string's internal buffer, so this has to reach the heap.
  // With a counter that stood still, the zeros expected above would hold for nothing.
  EXPECT_GT(grouping::Fixed(1e300, 0).size(), 300u);
  EXPECT_GT(allocations - before, 0u);
}

}  // namespace
