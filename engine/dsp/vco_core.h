#pragma once
// One audio oscillator: a phase accumulator giving band-limited sawtooth,
// pulse and triangle waves and a sine shaped from the triangle, all at once,
// with strong or weak hard sync from a gate voltage.

struct VcoCore {
    float phase = 0;    // position in the cycle, 0 <= phase < 1
    float inc = 0;      // phase increment of the last sample (frequency / rate)
    float lastSync = 0; // sync input of the previous sample, volts
    float syncStep = 0; // height of the last sync reset as a fraction of a cycle; 0: none pending
    float saw = 0;      // 0..10 V rising ramp
    float pulse = 0;    // 0 / 10 V
    float tri = 0;      // +-5 V
    float sine = 0;     // about +-5.02 V

    // Advances one sample. frequencyHz and rateHz at the internal rate; sync in volts.
    void process(float frequencyHz, float pulseWidth, float sync, bool syncEnabled, bool strongSync,
                 float rateHz) noexcept;
};
