#pragma once
// Counts heap allocations made through the global operator new on the calling
// thread, for tests that prove a real-time path never allocates. The test
// binary replaces the global operator new once (allocation_counter.cpp).

#include <cstddef>

namespace alloccount {

std::size_t allocationsOnThisThread() noexcept;

// Allocations made on this thread since the scope was opened.
class Scope {
public:
    Scope() noexcept : start(allocationsOnThisThread()) {}
    std::size_t count() const noexcept { return allocationsOnThisThread() - start; }

private:
    std::size_t start;
};

} // namespace alloccount
