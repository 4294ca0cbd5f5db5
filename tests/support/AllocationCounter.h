// Counts every heap allocation of the program that includes it, so a benchmark can report
// allocations per iteration (steady-state allocation shows as a number above zero). Include it
// from exactly one source file of a program: it replaces the global operator new.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> g_allocations{0};

// The replacements pair malloc with free; GCC cannot see that across inlined call sites.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every form that pairs with the plain delete is replaced: a form left to the runtime (the
// nothrow one, say) would allocate with its own allocator and be freed here, which
// AddressSanitizer stops as a mismatch.
inline void* CountedAllocation(std::size_t size) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

void* operator new(std::size_t size) {
    if (void* p = CountedAllocation(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = CountedAllocation(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAllocation(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
