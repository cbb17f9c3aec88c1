#include "lfo_core.h"

#include <cmath>

#include "primitives.h"

void LfoCore::wrapBackwards() noexcept
{
    // A negative frequency runs the cycle backwards; a NaN restarts it.
    phase -= std::floor(phase);
    if (!(phase >= 0.0 && phase < 1.0))
        phase = 0.0;
}

float LfoCore::shape(int waveform, float pulseWidth) const noexcept
{
    const float p = static_cast<float>(phase);
    switch (waveform) {
    case 0: return p < pulseWidth ? 10.0f : 0.0f; // square / pulse, unipolar
    case 1: return (1.0f - p) * 10.0f;            // falling ramp 10..0 V
    case 2: return p < 0.5f ? 5.0f * (4.0f * p - 1.0f) : 5.0f * (3.0f - 4.0f * p);
    default: {
        const float x = p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
        return dsp::sineShape(x, dsp::sineShape5); // rises through 0 V at phase 0.25
    }
    }
}
