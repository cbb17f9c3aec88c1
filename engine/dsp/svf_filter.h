#pragma once
// 12 dB/octave state-variable filter, zero-delay feedback with trapezoidal
// integrators; resets itself when its state stops being finite.

struct SvfFilter {
    float s1 = 0; // first integrator (band-pass memory), volts
    float s2 = 0; // second integrator (low-pass memory), volts

    // mode 0 high-pass, 1 band-pass, anything else low-pass. Cutoff in Hz, resonance 0..1.
    float process(float input, float cutoffHz, float resonance, int mode, float rateHz) noexcept;
};
