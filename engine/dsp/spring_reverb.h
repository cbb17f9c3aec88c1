#pragma once
// Two-spring reverberation: each spring a recirculating delay followed by
// fourteen first-order allpasses (dispersion), a low-pass, a DC blocker and a
// soft limiter in the loop.

#include <cstdint>
#include <vector>

struct ReverbSpring {
    std::vector<float> delay; // recirculating delay line (delayLength + 8 samples)
    int32_t delayLength = 1;  // samples in use
    int32_t quietRun = 0;     // consecutive samples written within the quiet level, at most delayLength
    int32_t index = 0;        // read and write position
    float apOut[14]{};        // each allpass section's previous output
    float apIn[14]{};         // each allpass section's previous input
    float lp = 0;             // loop low-pass state
    float dcY = 0, dcX = 0;   // loop DC blocker's previous output and input
};

struct SpringReverb {
    ReverbSpring springs[2];
    std::vector<float> scratch; // room for one delay line while setRate resamples it
    float rate = 48000;         // internal rate it runs at, Hz
    float lpCoef = 0.3f;        // loop low-pass at 3.8 kHz
    float dcCoef = 0.99f;       // loop DC blocker pole at 90 Hz
    // A tail whose delay lines, allpasses, filters and output have all stayed
    // within this many volts for a whole delay length (some 200 dB below full
    // scale, where nobody hears it) is cleared to 0 V at a sample with 0 V in,
    // and the reverb sleeps instead of carrying it down to the last flushed
    // bit for seconds more. 0: only a tail that is exactly 0 V already.
    float quietLevel = 1e-9f;
    bool settled = false; // every state holds exactly 0 V (known only after a quiet delay length)

    // Sizes the delay lines for rates up to largestRateHz (at least rateHz)
    // and clears them; allocates.
    void prepare(float rateHz, float largestRateHz = 0);
    // Moves to another rate within what prepare sized, without allocating:
    // each delay line's contents are stretched to its new length, so that the
    // tail rings on.
    void setRate(float rateHz) noexcept;
    float process(float input) noexcept;
    // The reverb has rung out: every state holds exactly 0 V, so with no input
    // the output is exactly 0 V and the caller may skip it until the input is
    // no longer 0 V.
    bool silent() const noexcept { return settled; }
    // After a quiet delay length, at a sample with 0 V in: clears the tail when
    // every state lies within the quiet level.
    void settleIfQuiet() noexcept;
};
