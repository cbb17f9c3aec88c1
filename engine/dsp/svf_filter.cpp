#include "svf_filter.h"

#include <cmath>

#include "primitives.h"

float SvfFilter::process(float input, float cutoffHz, float resonance, int mode, float rateHz) noexcept
{
    const float g = dsp::prewarpedGain(cutoffHz, rateHz);
    // Damping 2 at resonance 0 down to -0.64 at 1: the top of the range self-oscillates,
    // held by the first integrator's saturation.
    float d = 2.0f * (1.0f - 1.32f * resonance);
    // While the first integrator saturates, the second one's loop alone holds
    // the state: it is stable only while d g > -1. Near the top of the cutoff
    // range with high resonance, hold the damping there with a margin, or the
    // low-pass state would run away to infinity.
    if (d * g < -0.9f)
        d = -0.9f / g;
    const float e = d + g;

    const float x = 9.0f * dsp::padeTanh(input * 0.11111111f); // input stage, 9 V headroom
    const float hp = (x - e * s1 - s2) / (e * g + 1.0f);
    const float v = hp * g;
    const float bp = v + s1;
    const float n1 = 6.5f * dsp::padeTanh((bp + v) * 0.15384616f); // first integrator saturates at 6.5 V
    const float u = bp * g;
    const float lp = u + s2;
    const float n2 = lp + u;

    if (!std::isfinite(n1) || !std::isfinite(n2)) {
        s1 = 0.0f;
        s2 = 0.0f;
        return 0.0f;
    }
    s1 = n1;
    s2 = n2;
    return mode == 0 ? hp : (mode == 1 ? 1.2f * bp : lp);
}
