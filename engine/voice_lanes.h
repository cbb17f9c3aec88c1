#pragma once
// Four voices side by side. The voice chain's heaviest cores (the VCO, the
// ladder and the state-variable filter) and the exponentials in front of them
// run here on four lanes at once, one voice per lane. A lane performs exactly
// the float operations of the scalar core, in the same order, so its results
// are the scalar results bit for bit (tests hold the two together); the gain
// is that the divisions and long dependency chains of four voices overlap.
//
// Portable vector extensions of GCC and Clang: SSE2 on x86-64, NEON on ARM.

#include <cstdint>

#include "dsp/ladder_filter.h"
#include "dsp/svf_filter.h"
#include "dsp/vco_core.h"

namespace lanes {

inline constexpr int width = 4;
using F = float __attribute__((vector_size(16)));
using I = int32_t __attribute__((vector_size(16)));

inline F splat(float x) noexcept
{
    return F{x, x, x, x};
}

// m ? a : b, lane by lane (m: all bits set or clear, as comparisons give).
inline F select(I m, F a, F b) noexcept
{
    return (F)(((I)a & m) | ((I)b & ~m));
}
inline F select(I m, float a, F b) noexcept
{
    return select(m, splat(a), b);
}
inline F select(I m, F a, float b) noexcept
{
    return select(m, a, splat(b));
}
inline F select(I m, float a, float b) noexcept
{
    return select(m, splat(a), splat(b));
}

inline bool any(I m) noexcept
{
    return (m[0] | m[1] | m[2] | m[3]) != 0;
}

inline F absf(F x) noexcept
{
    return (F)((I)x & 0x7fffffff);
}
inline I isFinite(F x) noexcept
{
    return absf(x) <= splat(3.40282347e38f);
} // false for NaN and infinities

inline F clampf(F x, float lo, float hi) noexcept
{
    return select(x < lo, lo, select(x > hi, hi, x));
}

// dsp::fastExp2, four at once.
inline F fastExp2(F x) noexcept
{
    x = select(x > -126.0f, select(x < 126.0f, x, 126.0f), -126.0f);
    I i = __builtin_convertvector(x, I);
    i = i + (I)(__builtin_convertvector(i, F) > x); // the mask is -1 where truncation went up
    const F f = x - __builtin_convertvector(i, F);
    const F p =
        ((((0.00189439f * f + 0.00894063f) * f + 0.05587644f) * f + 0.24013177f) * f + 0.6931568f) * f + 0.99999976f;
    const I bits = (i + 127) << 23;
    return p * (F)bits;
}

// dsp::padeTanh.
inline F padeTanh(F x) noexcept
{
    x = select(x < -4.97f, -4.97f, select(x > 4.97f, 4.97f, x));
    const F t = x * x;
    return x * (((t + 378.0f) * t + 17325.0f) * t + 135135.0f) /
           (((28.0f * t + 3150.0f) * t + 62370.0f) * t + 135135.0f);
}

// dsp::padeTan.
inline F padeTan(F w) noexcept
{
    const F t = w * w;
    return w * (((378.0f - t) * t - 17325.0f) * t + 135135.0f) /
           (((3150.0f - 28.0f * t) * t - 62370.0f) * t + 135135.0f);
}

// dsp::prewarpedGain.
inline F prewarpedGain(F cutoffHz, float rate) noexcept
{
    F fc = select(cutoffHz > 1.0f, cutoffHz, 1.0f);
    const float top = 0.45f * rate;
    fc = select(fc < top, fc, top);
    return padeTan(3.1415927f * fc / rate);
}

// dsp::polyBlep: zero away from the wrap, where the divisions are skipped.
inline F polyBlep(F t, F dt) noexcept
{
    const I early = t < dt;
    const I late = t > 1.0f - dt;
    if (!any(early | late))
        return splat(0.0f);
    const F x1 = t / dt;
    const F x2 = (t - 1.0f) / dt;
    return select(early, (x1 + x1) - x1 * x1 - 1.0f, select(late, (x2 + 2.0f) * x2 + 1.0f, 0.0f));
}

// dsp::polyBlamp.
inline F polyBlamp(F t, F dt) noexcept
{
    const I early = t < dt;
    const I late = t > 1.0f - dt;
    if (!any(early | late))
        return splat(0.0f);
    const F x1 = t / dt - 1.0f;
    const F x2 = (t - 1.0f) / dt + 1.0f;
    return select(early, x1 * x1 * (x1 * -0.33333334f), select(late, x2 * x2 * (x2 * 0.33333334f), 0.0f));
}

// The state of four VcoCores that VcoCore::process without sync touches.
struct Vco {
    F phase, inc, syncStep, saw, pulse, tri, sine;

    void load(VcoCore* const cores[width]) noexcept;
    void store(VcoCore* const cores[width]) const noexcept;
    // VcoCore::process with the sync input unplugged.
    void process(F frequencyHz, F pulseWidth, float rateHz) noexcept;
};

// Four LadderFilters.
struct Ladder {
    F s[4], inGain[4], outGain[4], fbGain;

    void load(LadderFilter* const filters[width]) noexcept;
    // Stores the states back; a lane whose output was not finite resets its filter.
    void store(LadderFilter* const filters[width], I finite) const noexcept;
    // LadderFilter::process up to its finiteness check: returns y3 x 8.3 and the
    // lanes whose y3 is finite (the others must be reset and give 0).
    F process(F input, F cutoffHz, F feedback, float rateHz, I& finite) noexcept;
};

// Four SvfFilters.
struct Svf {
    F s1, s2;

    void load(SvfFilter* const filters[width]) noexcept;
    void store(SvfFilter* const filters[width]) const noexcept;
    // SvfFilter::process; a lane whose new state is not finite resets and gives 0.
    F process(F input, F cutoffHz, float resonance, int mode, float rateHz) noexcept;
};

} // namespace lanes
