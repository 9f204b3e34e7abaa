/*
 * Replaces the global allocation functions with malloc and free, and adds one to a shared counter
 * for each request, failed ones included. The deletes leave the counter alone, so it counts
 * requests and not live blocks.
 */
#include "counted_allocations.hpp"

#include <cstdlib>
#include <new>

std::size_t allocations = 0;

namespace {

void* Allocate(std::size_t size) {
  ++allocations;
  // malloc(0) may return null, which would read as a failure here, so a request for nothing asks
  // for one byte.
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
