// Compiled optimized with warnings as errors, as a C++17 user compiles it:
// there a compiler's warnings look into the inlined fast paths.
#include <cstdio>
#include <string>

#include "grouping/grouping.hpp"

int main() {
  char buffer[64];
  const auto fixed = grouping::FixedToChars(buffer, buffer + sizeof buffer,
                                            1234.5, 2, grouping::kGerman);
  const auto shortest = grouping::ShortestToChars(buffer, fixed.ptr, 0.1f);
  const std::string texts = grouping::Fixed(2.5f, 3) +
                            grouping::Shortest(1e300) +
                            grouping::Shortest(12.5L) +
                            grouping::DoubleString(1.5, 5, 3);
  std::printf("%s %d\n", texts.c_str(), static_cast<int>(shortest.ec));
}
