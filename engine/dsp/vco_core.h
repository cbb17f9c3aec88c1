#pragma once
// One audio oscillator: a phase accumulator giving band-limited sawtooth,
// pulse and triangle waves and a sine shaped from the triangle, all at once,
// with strong or weak hard sync from a gate voltage. T is float for one
// oscillator or a lane vector for one oscillator per lane.

#include "primitives.h"

template <typename T> struct VcoCore {
    T phase{};    // position in the cycle, 0 <= phase < 1
    T inc{};      // phase increment of the last sample (frequency / rate)
    T lastSync{}; // sync input of the previous sample, volts
    T syncStep{}; // height of the last sync reset as a fraction of a cycle; 0: none pending
    T saw{};      // 0..10 V rising ramp
    T pulse{};    // 0 / 10 V
    T tri{};      // +-5 V
    T sine{};     // about +-5.02 V

    // The waveforms besides the sawtooth that a sample shapes. The phase, the
    // increment, the sync state and the sawtooth move at every sample; a
    // caller that reads only some of the others may leave the rest as they
    // were (shaped again whenever they are asked for).
    enum Shapes : unsigned { pulseShape = 1, triangleShape = 2, sineShape = 4, allShapes = 7 };

    static constexpr float syncThreshold = 5.0f; // volts: a sync input rising through 5 V resets the cycle
    static constexpr float weakSyncPush = 0.14f; // weak sync pushes the cycle forward by this much

    // Clamp that sends NaN to the low bound, so a bad frequency cannot poison the phase.
    static T clampLow(T x, float lo, float hi) noexcept { return dsp::select(x > lo, dsp::select(x < hi, x, hi), lo); }

    // Advances one sample. frequencyHz and rateHz at the internal rate; sync in
    // volts, read only when syncEnabled (a cord is in the sync input); shapes:
    // the Shapes to give besides the sawtooth.
    void process(T frequencyHz, T pulseWidth, T sync, bool syncEnabled, bool strongSync, float rateHz,
                 unsigned shapes = allShapes) noexcept
    {
        using dsp::select;
        inc = clampLow(frequencyHz / rateHz, 1e-7f, 0.45f); // never more than 0.45 cycle per sample
        phase = phase + inc;

        dsp::MaskOf<T> resetNow{}; // lanes reset by sync in this sample
        if (syncEnabled) {
            const auto edge = dsp::andNot(sync >= syncThreshold, lastSync >= syncThreshold);
            if (dsp::any(edge)) {
                if (strongSync) {
                    // The part of this sample's advance that lies after the threshold
                    // crossing: the new cycle starts that far in (a sub-sample reset).
                    const T rise = sync - lastSync;
                    const T frac = (sync - syncThreshold) / select(rise > 1e-6f, rise, 1e-6f);
                    const T d = clampLow(frac, 0.0f, 1.0f) * inc;
                    T p = phase - d;
                    p = select(p >= 1.0f, p - 1.0f, p);
                    syncStep = select(edge, clampLow(p, 0.0f, 1.0f), syncStep); // phase reached at the crossing
                    phase = select(edge, d, phase);
                    resetNow = edge;
                } else {
                    phase = select(edge, phase + weakSyncPush, phase);
                }
            }
            lastSync = sync;
        }

        const auto wrapped = phase >= 1.0f;
        if (dsp::any(wrapped)) {
            phase = select(wrapped, phase - dsp::floorOf(phase), phase);
            syncStep = select(wrapped, 0.0f, syncStep);
        }

        // Sawtooth 0..10 V; after a sync reset the step correction is scaled to the jump.
        const T blep = dsp::polyBlep(phase, inc);
        T s = phase - 0.5f * blep;
        const auto pending = syncStep > 0.0f;
        if (dsp::any(pending)) {
            const auto early = phase < inc;
            s = select(pending & early, phase - 0.5f * syncStep * blep, s);
            syncStep = select(dsp::andNot(dsp::andNot(pending, early), resetNow), 0.0f, syncStep);
        }
        saw = 10.0f * s;

        // Pulse 0/10 V: rise at the wrap, fall at the width.
        if (shapes & pulseShape) {
            const T w = clampLow(pulseWidth, 0.1f, 0.9f);
            const T naive = select(phase < w, 10.0f, 0.0f);
            T t2 = phase - w;
            t2 = select(t2 < 0.0f, t2 + 1.0f, t2);
            pulse = (5.0f * blep + naive) - 5.0f * dsp::polyBlep(t2, inc);
        }
        if ((shapes & (triangleShape | sineShape)) == 0)
            return;

        // Triangle +-5 V, corners rounded by ramp residuals at 0 and 0.5.
        const auto firstHalf = phase < 0.5f;
        const T n = select(firstHalf, 4.0f * phase - 1.0f, 3.0f - 4.0f * phase);
        const T r1 = dsp::polyBlamp(phase, inc);
        const T r2 = dsp::polyBlamp(select(firstHalf, phase + 0.5f, phase - 0.5f), inc);
        const T t = (r1 - r2) * inc * 4.0f + n;
        tri = 5.0f * t;

        // Sine shaped from the band-limited triangle; peaks about +-5.02 V.
        const T tt = t * t;
        sine = ((7.6183624f - tt * (3.132924f - tt * 0.38650915f)) + 0.14999999f) * t;
    }
};
