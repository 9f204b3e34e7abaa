// Heap allocations per call of each of our entry points: none for a buffer
// call; for a string result none when it fits std::string's inline buffer,
// at most one otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct AllocationRow {
  std::string entry_point;
  std::string results;  // which results the row counts
  std::size_t calls = 0;
  std::size_t allocations = 0;
  std::size_t most = 0;     // in one call
  std::size_t allowed = 0;  // in one call
};

class AllocationReport {
 public:
  std::vector<AllocationRow> rows;

  bool ok() const;
  void Print() const;
};

// Every entry point on these values, converted to each integer type and each
// floating-point type, in every named style, and on the extremes of each.
AllocationReport CountAllocations(const std::vector<std::uint64_t>& integers,
                                  const std::vector<double>& doubles);

}  // namespace bench
