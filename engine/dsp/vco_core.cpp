#include "vco_core.h"

#include <cmath>

#include "primitives.h"

namespace {
constexpr float syncThreshold = 5.0f; // volts: a sync input rising through 5 V resets the cycle
constexpr float weakSyncPush = 0.14f; // weak sync pushes the cycle forward by this much
constexpr float minInc = 1e-7f;
constexpr float maxInc = 0.45f; // never more than 0.45 cycle per sample

// Clamp that sends NaN to the low bound, so a bad frequency cannot poison the phase.
inline float clampLow(float x, float lo, float hi) noexcept { return x > lo ? (x < hi ? x : hi) : lo; }
} // namespace

void VcoCore::process(float frequencyHz, float pulseWidth, float sync, bool syncEnabled, bool strongSync,
                      float rateHz) noexcept
{
    inc = clampLow(frequencyHz / rateHz, minInc, maxInc);
    phase += inc;

    bool resetNow = false;
    if (syncEnabled) {
        if (!(lastSync >= syncThreshold) && sync >= syncThreshold) {
            if (strongSync) {
                // The part of this sample's advance that lies after the threshold
                // crossing: the new cycle starts that far in (a sub-sample reset).
                const float rise = sync - lastSync;
                const float frac = (sync - syncThreshold) / (rise > 1e-6f ? rise : 1e-6f);
                const float d = clampLow(frac, 0.0f, 1.0f) * inc;
                float p = phase - d;
                if (p >= 1.0f)
                    p -= 1.0f;
                syncStep = clampLow(p, 0.0f, 1.0f); // phase reached at the crossing
                phase = d;
                resetNow = true;
            } else {
                phase += weakSyncPush;
            }
        }
        lastSync = sync;
    }

    if (phase >= 1.0f) {
        phase -= std::floor(phase);
        syncStep = 0.0f;
    }

    // Sawtooth 0..10 V; after a sync reset the step correction is scaled to the jump.
    const float blep = dsp::polyBlep(phase, inc);
    float s = phase - 0.5f * blep;
    if (syncStep > 0.0f) {
        if (phase < inc)
            s = phase - 0.5f * syncStep * blep;
        else if (!resetNow)
            syncStep = 0.0f;
    }
    saw = 10.0f * s;

    // Pulse 0/10 V: rise at the wrap, fall at the width.
    const float w = clampLow(pulseWidth, 0.1f, 0.9f);
    const float naive = phase < w ? 10.0f : 0.0f;
    float t2 = phase - w;
    if (t2 < 0.0f)
        t2 += 1.0f;
    pulse = (5.0f * blep + naive) - 5.0f * dsp::polyBlep(t2, inc);

    // Triangle +-5 V, corners rounded by ramp residuals at 0 and 0.5.
    const float n = phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
    const float r1 = dsp::polyBlamp(phase, inc);
    const float r2 = dsp::polyBlamp(phase < 0.5f ? phase + 0.5f : phase - 0.5f, inc);
    const float t = (r1 - r2) * inc * 4.0f + n;
    tri = 5.0f * t;

    // Sine shaped from the band-limited triangle; peaks about +-5.02 V.
    const float tt = t * t;
    sine = ((7.6183624f - tt * (3.132924f - tt * 0.38650915f)) + 0.14999999f) * t;
}
