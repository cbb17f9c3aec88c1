#pragma once
// Eight-stage phaser: first-order allpasses sweeping 100 Hz .. 10 kHz, a
// saturated resonance feedback and an equal mix of dry and shifted signal.

#include <cstdint>

struct PhaseShifter {
    float z[8]{}; // allpass section states
    float fb = 0; // saturated feedback value, volts
    // A resonant tail at a low sweep takes seconds to fall from far below
    // audibility to the last flushed bit: once the shifted signal has stayed
    // within this many volts for quietSpan samples and every state lies
    // within it too, the states are cleared to 0 V at a sample with 0 V in
    // (some 200 dB below full scale; what they would still give is smaller
    // yet). 0: only states that hold 0 V already.
    float quietLevel = 1e-9f;
    static constexpr int32_t quietSpan = 64;
    // Consecutive samples whose shifted signal lay within the quiet level, at most quietSpan.
    int32_t quietRun = quietSpan;

    void clear() noexcept;
    // Every state holds 0 V: with no input the output is exactly 0 V and the
    // states stay as they are, so the caller may skip it until the input moves.
    bool silent() const noexcept;
    // sweep 0..1, resonance 0..1, rate in Hz. Returns volts.
    float process(float input, float sweep, float resonance, float rateHz) noexcept;
    // After quietSpan quiet samples, at every sample with 0 V in: clears the
    // states once every one lies within the quiet level.
    void settleIfQuiet() noexcept;
};
