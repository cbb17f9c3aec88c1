#include "lfo_core.h"

#include <cmath>

#include "primitives.h"

float LfoCore::process(float frequencyHz, int waveform, float pulseWidth, float rateHz) noexcept
{
    phase += frequencyHz / rateHz;
    if (phase >= 1.0f)
        phase -= std::floor(phase);
    else if (!(phase >= 0.0f)) {
        // A negative frequency runs the cycle backwards; a NaN restarts it.
        phase -= std::floor(phase);
        if (!(phase >= 0.0f && phase < 1.0f))
            phase = 0.0f;
    }

    switch (waveform) {
    case 0: return phase < pulseWidth ? 10.0f : 0.0f;   // square / pulse, unipolar
    case 1: return (1.0f - phase) * 10.0f;               // falling ramp 10..0 V
    case 2: return phase < 0.5f ? 5.0f * (4.0f * phase - 1.0f) : 5.0f * (3.0f - 4.0f * phase);
    default: {
        const float x = phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
        return dsp::sineShape(x, dsp::sineShape5); // rises through 0 V at phase 0.25
    }
    }
}
