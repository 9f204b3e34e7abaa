// Every allocation through operator new in the program, counted by the
// replaced operators in counted_allocations.cpp. A test that links them in
// counts the allocations of everything it runs, hence a program of its own.
#pragma once

#include <cstddef>

extern std::size_t allocations;
