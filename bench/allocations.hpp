// The benchmark program replaces operator new, so that what each routine
// costs in heap allocations can be counted call by call.
#pragma once

#include <cstddef>

namespace bench {

// Every operator new in the process so far.
std::size_t Allocations() noexcept;

}  // namespace bench
