#pragma once
// Four-pole transconductance ladder low-pass (24 dB/octave), zero-delay
// feedback, with large-signal stage gains carried from one sample to the next.

struct LadderFilter {
    float s[4] {};               // stage integrator states
    float inGain[4] {1, 1, 1, 1};  // each stage's input gain for the next sample
    float outGain[4] {1, 1, 1, 1}; // each stage's self-feedback gain for the next sample
    float fbGain = 1;            // resonance feedback path gain for the next sample

    void reset() noexcept;
    // feedback: resonance amount 0..5.5. Returns volts.
    float process(float input, float cutoffHz, float feedback, float rateHz) noexcept;
};
