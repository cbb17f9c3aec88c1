/*
 * Replaces malloc, calloc, realloc, free, the aligned C allocators and the global operator new and
 * delete forms. Each call is counted in one of two atomic counters only while the calling thread's
 * flag is set, then passed to glibc's internal allocator functions. AudioThreadScope sets and
 * clears that flag, and allocationsOnAudioThread and deallocationsOnAudioThread read the totals.
 * Allocating paths count through countAllocation, directly or via alignedAllocate and newOrThrow.
 * Every release goes through release, which ignores size and alignment because __libc_free needs
 * only the pointer.
 */
#include "allocation_hooks.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

// glibc's own allocator under its internal names: the replacements below
// count and then hand every call to it.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {
// Constant-initialised, so reading it never allocates.
thread_local bool onAudioThread = false;
// Relaxed increments suffice: only the totals are read, and no other data is ordered by them.
std::atomic<std::size_t> allocations {0};
std::atomic<std::size_t> deallocations {0};

inline void countAllocation() noexcept
{
    if (onAudioThread)
        allocations.fetch_add(1, std::memory_order_relaxed);
}

// A null pointer is not counted, since freeing it releases nothing.
inline void countDeallocation(void* p) noexcept
{
    if (onAudioThread && p != nullptr)
        deallocations.fetch_add(1, std::memory_order_relaxed);
}

void* alignedAllocate(std::size_t size, std::size_t alignment) noexcept
{
    countAllocation();
    // A zero-byte request asks for one byte, since operator new must return a distinct non-null
    // pointer for size 0.
    return __libc_memalign(alignment, size ? size : 1);
}

void* newOrThrow(std::size_t size)
{
    // Counted before the call, so a failed request is counted too.
    countAllocation();
    if (void* p = __libc_malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* newAlignedOrThrow(std::size_t size, std::align_val_t alignment)
{
    if (void* p = alignedAllocate(size, static_cast<std::size_t>(alignment)))
        return p;
    throw std::bad_alloc();
}

void release(void* p) noexcept
{
    countDeallocation(p);
    __libc_free(p);
}
} // namespace

namespace realtime {
// Scopes do not nest: the first one to end clears the flag.
AudioThreadScope::AudioThreadScope() noexcept { onAudioThread = true; }
AudioThreadScope::~AudioThreadScope() { onAudioThread = false; }
std::size_t allocationsOnAudioThread() noexcept { return allocations.load(); }
std::size_t deallocationsOnAudioThread() noexcept { return deallocations.load(); }
} // namespace realtime

extern "C" {
void* malloc(std::size_t size) noexcept
{
    countAllocation();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept
{
    countAllocation();
    return __libc_calloc(count, size);
}
// Counted as one allocation whatever realloc does: growing, shrinking or freeing.
void* realloc(void* p, std::size_t size) noexcept
{
    countAllocation();
    return __libc_realloc(p, size);
}
void free(void* p) noexcept { release(p); }
void* memalign(std::size_t alignment, std::size_t size) noexcept { return alignedAllocate(size, alignment); }
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept { return alignedAllocate(size, alignment); }
// On failure returns ENOMEM and leaves *out untouched.
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept
{
    void* p = alignedAllocate(size, alignment);
    if (p == nullptr)
        return ENOMEM;
    *out = p;
    return 0;
}
}

void* operator new(std::size_t size) { return newOrThrow(size); }
void* operator new[](std::size_t size) { return newOrThrow(size); }
// Returns null on failure instead of throwing, and is still counted.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    countAllocation();
    return __libc_malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    countAllocation();
    return __libc_malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t a) { return newAlignedOrThrow(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return newAlignedOrThrow(size, a); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return alignedAllocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return alignedAllocate(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
