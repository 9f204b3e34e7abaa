/*
 * Prints 1234567, grouped by the library's kGerman style, on one line.
 */
#include <cstdio>

#include "grouping/grouping.hpp"

int main() {
  std::printf("%s\n", grouping::Grouped(1234567, grouping::kGerman).c_str());
}
