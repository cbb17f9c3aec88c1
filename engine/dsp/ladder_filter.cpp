/*
 * One-filter float form of the ladder low-pass. process prewarps the cutoff, solves the resonance
 * loop for the first stage's input and runs four trapezoidal stages. It then stores tanh-based
 * stage gains that the next sample uses. reset puts states at 0 and gains at 1, and process calls
 * it on a non-finite output.
 */
#include "ladder_filter.h"

#include <cmath>

#include "primitives.h"

namespace {
// Large-signal transconductance gain of a stage: tanh(z) / z, 1 for small z.
inline float stageGain(float z) noexcept
{
    const float c = z < -8.0f ? -8.0f : (z > 8.0f ? 8.0f : z);
    // Near zero tanh(c)/c tends to 1, so 1 is returned instead of dividing by a tiny c.
    return std::fabs(c) < 0.0001f ? 1.0f : dsp::padeTanh(c) / c;
}
} // namespace

void LadderFilter::reset() noexcept
{
    for (int i = 0; i < 4; ++i) {
        s[i] = 0;
        inGain[i] = 1;
        outGain[i] = 1;
    }
    fbGain = 1;
}

float LadderFilter::process(float input, float cutoffHz, float feedback, float rateHz) noexcept
{
    const float g = dsp::prewarpedGain(cutoffHz, rateHz);
    float G[4], S[4];
    for (int i = 0; i < 4; ++i) {
        // Each stage solves y = G·in + S, dividing out its own self-feedback weighted by the
        // previous sample's outGain.
        const float d = 1.0f / (g * outGain[i] + 1.0f);
        G[i] = g * inGain[i] * d;
        S[i] = s[i] * d;
    }

    const float k = feedback * fbGain;
    const float x = input * 0.12f;
    // Stage-0 input that solves the resonance loop without a unit delay.
    const float u = (x - k * (((G[1] * S[0] + S[1]) * G[2] + S[2]) * G[3] + S[3]))
                    / (G[1] * G[0] * G[2] * G[3] * k + 1.0f);
    const float y0 = u * G[0] + S[0];
    const float y1 = y0 * G[1] + S[1];
    const float y2 = y1 * G[2] + S[2];
    const float y3 = y2 * G[3] + S[3];

    // Trapezoidal updates; the gains found now shape the next sample.
    s[0] = 2.0f * y0 - s[0];
    inGain[0] = stageGain(u);
    s[1] = 2.0f * (y0 * G[1] + S[1]) - s[1];
    outGain[0] = inGain[1] = stageGain(y0);
    s[2] = 2.0f * (y1 * G[2] + S[2]) - s[2];
    outGain[1] = inGain[2] = stageGain(y1);
    s[3] = 2.0f * (y2 * G[3] + S[3]) - s[3];
    outGain[2] = inGain[3] = stageGain(y2);
    outGain[3] = stageGain(y3);

    // Resetting keeps one non-finite sample from feeding into every later one.
    if (!std::isfinite(y3)) {
        reset();
        return 0.0f;
    }
    const float c = y3 < -8.0f ? -8.0f : (y3 > 8.0f ? 8.0f : y3);
    // A larger clamped output lowers the feedback gain; at y3 = 0 it is 1.
    fbGain = stageGain(c * 0.29411763f);
    return y3 * 8.3f;
}
