#pragma once
// Flushes denormal results and inputs to zero while in scope and restores the
// previous mode on the way out. The engine sets it itself for every render
// call, so that decaying tails (reverb, filters, envelopes) reach exact zero
// instead of crawling through the slow denormal range, whoever calls it.

#include <cstdint>

#if defined(__x86_64__) || defined(__SSE2__)
#include <xmmintrin.h>
#endif

class ScopedFlushDenormals {
  public:
    ScopedFlushDenormals() noexcept
    {
#if defined(__x86_64__) || defined(__SSE2__)
        saved = _mm_getcsr();
        _mm_setcsr(saved | 0x8040u); // flush-to-zero and denormals-are-zero
#elif defined(__aarch64__)
        uint64_t fpcr;
        asm volatile("mrs %0, fpcr" : "=r"(fpcr));
        saved = fpcr;
        asm volatile("msr fpcr, %0" : : "r"(fpcr | (uint64_t(1) << 24))); // FZ
#endif
    }

    ~ScopedFlushDenormals()
    {
#if defined(__x86_64__) || defined(__SSE2__)
        _mm_setcsr(static_cast<unsigned int>(saved));
#elif defined(__aarch64__)
        asm volatile("msr fpcr, %0" : : "r"(saved));
#endif
    }

    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

  private:
    uint64_t saved = 0;
};
