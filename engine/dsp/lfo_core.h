#pragma once
// Phase and waveform generator of the low-frequency oscillators (no band limiting).

struct LfoCore {
    float phase = 0; // 0 <= phase < 1

    // waveform: 0 square/pulse (0/10 V), 1 falling ramp (10..0 V),
    // 2 triangle (+-5 V), anything else sine (about +-5.02 V). Returns volts.
    float process(float frequencyHz, int waveform, float pulseWidth, float rateHz) noexcept;
};
