#include <grouping/grouping.hpp>

#include <iostream>

int main() {
  // Reading needs nothing but the installed library.
  if (grouping::Parse<double>("12,345.678") != 12345.678 ||
      grouping::Parse<int>("1.234", grouping::kGerman) != 1234) {
    return 1;
  }
  std::cout << grouping::IntString(1234567) << ' '
            << grouping::DoubleString(12345.678, 5, 3) << '\n';
}
