#pragma once
// Eight-stage phaser: first-order allpasses sweeping 100 Hz .. 10 kHz, a
// saturated resonance feedback and an equal mix of dry and shifted signal.

struct PhaseShifter {
    float z[8] {}; // allpass section states
    float fb = 0;  // saturated feedback value, volts

    void clear() noexcept;
    // Every state holds 0 V: with no input the output is exactly 0 V and the
    // states stay as they are, so the caller may skip it until the input moves.
    bool silent() const noexcept;
    // sweep 0..1, resonance 0..1, rate in Hz. Returns volts.
    float process(float input, float sweep, float resonance, float rateHz) noexcept;
};
