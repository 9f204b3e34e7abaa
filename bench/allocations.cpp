/*
 * Replaces the program's global operator new and delete with forms built on malloc, aligned_alloc
 * and free, and counts each request in one place, so that the difference between two readings of
 * Allocations is the number of requests made in between.
 */
#include "allocations.hpp"

#include <cstdlib>
#include <new>

namespace {
// One thread allocates while anything is counted.
std::size_t g_allocations = 0;

void* Allocate(std::size_t size, std::size_t alignment) {
  ++g_allocations;
  if (size == 0) size = 1;
  // aligned_alloc wants a size that is a multiple of the alignment, so 100 bytes at an alignment
  // of 64 are rounded up to 128.
  void* p = alignment <= alignof(std::max_align_t)
                ? std::malloc(size)
                : std::aligned_alloc(alignment, (size + alignment - 1) /
                                                    alignment * alignment);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
}  // namespace

namespace bench {
std::size_t Allocations() noexcept { return g_allocations; }
}  // namespace bench

// The array and nothrow forms of the standard library call these.
void* operator new(std::size_t size) { return Allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return Allocate(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
