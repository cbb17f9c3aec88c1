#pragma once
// 12 dB/octave state-variable filter, zero-delay feedback with trapezoidal
// integrators; resets itself when its state stops being finite. T is float
// for one filter or a lane vector for one filter per lane.

#include "primitives.h"

template <typename T> struct SvfFilter {
    T s1{}; // first integrator (band-pass memory), volts
    T s2{}; // second integrator (low-pass memory), volts

    // mode 0 high-pass, 1 band-pass, anything else low-pass. Cutoff in Hz, resonance 0..1.
    T process(T input, T cutoffHz, float resonance, int mode, float rateHz) noexcept
    {
        return processWithGain(input, dsp::prewarpedGain(cutoffHz, rateHz), resonance, mode);
    }

    // The same with the prewarped gain g of the cutoff (dsp::prewarpedGain).
    T processWithGain(T input, T g, float resonance, int mode) noexcept
    {
        // Damping 2 at resonance 0 down to -0.64 at 1: the top of the range self-oscillates,
        // held by the first integrator's saturation.
        T d = dsp::splat<T>(2.0f * (1.0f - 1.32f * resonance));
        // While the first integrator saturates, the second one's loop alone holds
        // the state: it is stable only while d g > -1. Near the top of the cutoff
        // range with high resonance, hold the damping there with a margin, or the
        // low-pass state would run away to infinity.
        const auto held = d * g < -0.9f;
        if (dsp::any(held))
            d = dsp::select(held, -0.9f / g, d);
        const T e = d + g;

        const T x = 9.0f * dsp::padeTanh(input * 0.11111111f); // input stage, 9 V headroom
        const T hp = (x - e * s1 - s2) / (e * g + 1.0f);
        const T v = hp * g;
        const T bp = v + s1;
        const T n1 = 6.5f * dsp::padeTanh((bp + v) * 0.15384616f); // first integrator saturates at 6.5 V
        const T u = bp * g;
        const T lp = u + s2;
        const T n2 = lp + u;

        const auto finite = dsp::isFinite(n1) & dsp::isFinite(n2);
        s1 = dsp::select(finite, n1, 0.0f);
        s2 = dsp::select(finite, n2, 0.0f);
        const T out = mode == 0 ? hp : (mode == 1 ? 1.2f * bp : lp);
        return dsp::select(finite, out, 0.0f);
    }
};
