#pragma once

// The program's global allocator, counting every operator new (the engine's and the libraries'
// too), for the benchmarks that report allocations per frame. Included by exactly one source
// file of a benchmark program: it defines the replaceable operators.

// Replacing the global allocator confuses GCC's check that allocations and frees pair up.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>

namespace counting_allocator {
inline std::atomic<std::size_t> allocationCount{0};

inline std::size_t allocations() { return allocationCount.load(std::memory_order_relaxed); }
}  // namespace counting_allocator

void* operator new(std::size_t size) {
    counting_allocator::allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    counting_allocator::allocationCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
