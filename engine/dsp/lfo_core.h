#pragma once
// Phase and waveform generator of the low-frequency oscillators (no band limiting).

#include <cmath>

struct LfoCore {
    // 0 <= phase < 1. Kept in double: at 0.03 Hz and a 192 kHz internal rate
    // the increment is about 1.6e-7, which a float phase would round by
    // several percent, unevenly across the cycle.
    double phase = 0;

    // waveform: 0 square/pulse (0/10 V), 1 falling ramp (10..0 V),
    // 2 triangle (+-5 V), anything else sine (about +-5.02 V). Returns volts.
    float process(float frequencyHz, int waveform, float pulseWidth, float rateHz) noexcept
    {
        advance(static_cast<double>(frequencyHz) / static_cast<double>(rateHz));
        return shape(waveform, pulseWidth);
    }

    // Moves the phase on by one sample's increment (cycles per sample).
    void advance(double increment) noexcept
    {
        phase += increment;
        if (phase >= 1.0)
            phase -= std::floor(phase);
        else if (!(phase >= 0.0))
            wrapBackwards();
    }

    // The waveform at the present phase, volts.
    float shape(int waveform, float pulseWidth) const noexcept;

  private:
    void wrapBackwards() noexcept;
};
