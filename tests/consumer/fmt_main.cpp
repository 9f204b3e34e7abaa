/*
 * Prints grouped numbers through fmt, with width, fill, alignment and precision.
 */
#include <grouping/fmt.hpp>

int main() {
  fmt::print("{}|{:>12.2}|{:*<10}\n", grouping::Styled(1234567),
             grouping::Styled(-1234.5, grouping::kGerman),
             grouping::Styled(12345u, grouping::kFrench));
}
