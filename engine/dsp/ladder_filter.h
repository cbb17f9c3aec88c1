#pragma once
// Four-pole transconductance ladder low-pass (24 dB/octave), zero-delay
// feedback, with large-signal stage gains carried from one sample to the
// next. T is float for one filter or a lane vector for one filter per lane.

#include "primitives.h"

template <typename T> struct LadderFilter {
    T s[4]{};       // stage integrator states
    T inGain[4]{};  // each stage's input gain for the next sample
    T outGain[4]{}; // each stage's self-feedback gain for the next sample
    T fbGain{};     // resonance feedback path gain for the next sample

    LadderFilter() noexcept { reset(); }

    void reset() noexcept
    {
        for (int i = 0; i < 4; ++i) {
            s[i] = dsp::splat<T>(0.0f);
            inGain[i] = dsp::splat<T>(1.0f);
            outGain[i] = dsp::splat<T>(1.0f);
        }
        fbGain = dsp::splat<T>(1.0f);
    }

    // Large-signal transconductance gain of a stage: tanh(z) / z, 1 for small z.
    static T stageGain(T z) noexcept
    {
        const T c = dsp::clampf(z, -8.0f, 8.0f);
        return dsp::select(dsp::absf(c) < 0.0001f, 1.0f, dsp::padeTanh(c) / c);
    }

    // feedback: resonance amount 0..5.5. Returns volts. A lane whose output
    // is not a finite number resets its filter and gives 0.
    T process(T input, T cutoffHz, T feedback, float rateHz) noexcept
    {
        return processWithGain(input, dsp::prewarpedGain(cutoffHz, rateHz), feedback);
    }

    // The same with the prewarped gain g of the cutoff (dsp::prewarpedGain).
    T processWithGain(T input, T g, T feedback) noexcept
    {
        T G[4], S[4];
        for (int i = 0; i < 4; ++i) {
            const T d = 1.0f / (g * outGain[i] + 1.0f);
            G[i] = g * inGain[i] * d;
            S[i] = s[i] * d;
        }

        const T k = feedback * fbGain;
        const T x = input * 0.12f;
        // Stage-0 input that solves the resonance loop without a unit delay.
        const T u =
            (x - k * (((G[1] * S[0] + S[1]) * G[2] + S[2]) * G[3] + S[3])) / (G[1] * G[0] * G[2] * G[3] * k + 1.0f);
        const T y0 = u * G[0] + S[0];
        const T y1 = y0 * G[1] + S[1];
        const T y2 = y1 * G[2] + S[2];
        const T y3 = y2 * G[3] + S[3];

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

        fbGain = stageGain(dsp::clampf(y3, -8.0f, 8.0f) * 0.29411763f);
        const auto finite = dsp::isFinite(y3);
        if (!dsp::all(finite)) {
            for (int i = 0; i < 4; ++i) {
                s[i] = dsp::select(finite, s[i], 0.0f);
                inGain[i] = dsp::select(finite, inGain[i], 1.0f);
                outGain[i] = dsp::select(finite, outGain[i], 1.0f);
            }
            fbGain = dsp::select(finite, fbGain, 1.0f);
        }
        return dsp::select(finite, y3 * 8.3f, 0.0f);
    }
};
