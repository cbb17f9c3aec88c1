#include "upsampler.h"

#include <algorithm>
#include <cassert>

#include "oversampler.h"

void UpsamplerStage::design(int tapCount, double beta)
{
    // The input, stuffed with a zero after every sample, runs through the
    // half-band at twice its gain. Every tap at an even distance from the
    // centre is zero, so the even outputs repeat the inputs (the centre tap,
    // 0.5 x 2) and the odd outputs meet only the outer taps.
    OversamplerStage halfband;
    designHalfbandFir(halfband, std::min(tapCount, 2 * maxTaps - 1), beta);
    const int half = halfband.length / 2;
    count = half + 1;
    delay = (half + 1) / 2;
    for (int i = 0; i < count; ++i)
        taps[i] = 2.0f * halfband.taps[static_cast<size_t>(2 * i)];
    std::fill(std::begin(history), std::end(history), 0.0f);
    pos = 0;
}

void UpsamplerStage::process(float in, float out[2]) noexcept
{
    pos = pos == 0 ? count - 1 : pos - 1;
    history[pos] = in;
    history[pos + count] = in;
    const float* h = history + pos;
    // Eight independent partial sums: one running sum would chain every add
    // to the one before and leave the processor waiting on each.
    constexpr int lanes = 8;
    float acc[lanes]{};
    int i = 0;
    for (; i + lanes <= count; i += lanes)
        for (int l = 0; l < lanes; ++l)
            acc[l] += taps[i + l] * h[i + l];
    float sum = ((acc[0] + acc[4]) + (acc[2] + acc[6])) + ((acc[1] + acc[5]) + (acc[3] + acc[7]));
    for (; i < count; ++i)
        sum += taps[i] * h[i];
    out[0] = h[delay];
    out[1] = sum;
}

Upsampler::Upsampler()
{
    stages[0].design(95, 9.0);
    for (int d = 1; d < maxStages; ++d)
        stages[d].design(31, 7.0);
    // The inputs a stage's history depends on, in host samples: its own
    // inputs, of which 2^d arrive per host sample, and what each of those
    // depended on in the stage before.
    int window = 0;
    for (int d = 0; d < maxStages; ++d)
        window = (stages[d].count + (1 << d) - 1) / (1 << d) + (d > 0 ? window - 1 : 0);
    assert(window <= replayLength);
}

void Upsampler::setFactor(int factor) noexcept
{
    // What waits goes through the chain it was meant for.
    float out[1 << maxStages];
    catchUp(out);
    // The stages keep their histories: what they hold is of their own rate
    // whatever the factor, so a change goes on without a gap.
    numStages = factor >= 8 ? 3 : factor >= 4 ? 2 : factor >= 2 ? 1 : 0;
}

void Upsampler::catchUp(float* out) noexcept
{
    const int n = deferredCount;
    deferredCount = 0;
    for (int k = n; k > 0; --k)
        run(deferred[(deferredNext - k + replayLength) % replayLength], out);
}

void Upsampler::process(float in, float* out) noexcept
{
    if (deferredCount > 0)
        catchUp(out);
    run(in, out);
}

void Upsampler::run(float in, float* out) noexcept
{
    float a[1 << maxStages], b[1 << maxStages];
    a[0] = in;
    int n = 1;
    for (int d = 0; d < numStages; ++d) {
        for (int i = 0; i < n; ++i) // in time order: each stage is a filter with a memory
            stages[d].process(a[i], b + 2 * i);
        n *= 2;
        std::copy(b, b + n, a);
    }
    std::copy(a, a + n, out);
}
