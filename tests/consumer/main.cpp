#include <grouping/grouping.hpp>

#include <iostream>

int main() {
  std::cout << grouping::IntString(1234567) << ' '
            << grouping::DoubleString(12345.678, 5, 3) << '\n';
}
