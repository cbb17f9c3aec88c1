/*
 * Replaces every global operator new and delete in the test binary, so that each allocation first
 * bumps a per-thread counter and then goes to malloc or to the platform's aligned allocator.
 * allocationsOnThisThread reads that counter, and alloccount::Scope takes differences of it. Plain
 * blocks are released with free, and aligned blocks go through freeAligned, each matching the way
 * it was obtained.
 */
#include "allocation_counter.h"

#include <cstdlib>
#include <new>

#ifdef _WIN32
#include <malloc.h>
#endif

namespace {
// Thread-local, so allocations made by other threads do not count against the path a test
// measures.
thread_local std::size_t allocations = 0;

void* allocate(std::size_t size)
{
    ++allocations;
    // A zero-byte request is made one byte, so that each new still returns its own non-null
    // pointer.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align)
{
    ++allocations;
    const std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment: size 10 at alignment 32
    // rounds to 32, and size 0 becomes 1 and then 32.
    const std::size_t rounded = ((size ? size : 1) + a - 1) / a * a;
#ifdef _WIN32
    // Windows has no aligned_alloc; its aligned blocks go back through _aligned_free.
    if (void* p = _aligned_malloc(rounded, a))
#else
    if (void* p = std::aligned_alloc(a, rounded))
#endif
        return p;
    throw std::bad_alloc();
}

void freeAligned(void* p) noexcept
{
#ifdef _WIN32
    _aligned_free(p);
#else
    std::free(p);
#endif
}
} // namespace

std::size_t alloccount::allocationsOnThisThread() noexcept { return allocations; }

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
// The sized forms ignore the size, because free needs none.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { freeAligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { freeAligned(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { freeAligned(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { freeAligned(p); }
