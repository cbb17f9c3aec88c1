#include "phase_shifter.h"

#include <cmath>

#include "primitives.h"

void PhaseShifter::clear() noexcept
{
    for (float& state : z)
        state = 0;
    fb = 0;
    quietRun = quietSpan; // as quiet as a phaser that has been clearing itself
}

bool PhaseShifter::silent() const noexcept
{
    for (float state : z)
        if (state != 0.0f)
            return false;
    return fb == 0.0f;
}

float PhaseShifter::process(float input, float sweep, float resonance, float rateHz) noexcept
{
    // Break frequency 100 Hz .. 10 kHz, exponential in the sweep.
    const float sw = sweep > 0.0f ? (sweep < 1.0f ? sweep : 1.0f) : 0.0f;
    float fc = 100.0f * dsp::fastExp2(sw * 6.643856f);
    fc = fc > 1.0f ? fc : 1.0f;
    const float top = 0.45f * rateHz;
    fc = fc < top ? fc : top;
    const float t = dsp::padeTan(fc * dsp::pi / rateHz);
    const float a = (t - 1.0f) / (t + 1.0f);

    const float x = (resonance * fb) * 0.85f + input;
    float v = x;
    for (float& state : z) {
        const float y = a * v + state;
        state = v - a * y;
        v = y;
    }
    fb = 8.0f * dsp::padeTanh(v * 0.125f); // saturated feedback for the next sample
    // Counted up to quietSpan and held there, so that a phaser skipped while
    // it holds zeros goes on exactly as one run through them.
    quietRun = std::fabs(v) > quietLevel ? 0 : (quietRun < quietSpan ? quietRun + 1 : quietSpan);
    // Only while nothing comes in: a faint input is the start of a sound, not a tail.
    if (quietRun >= quietSpan && input == 0.0f)
        settleIfQuiet();
    return (v + input) * 0.5f; // dry and shifted in equal parts make the notches
}

void PhaseShifter::settleIfQuiet() noexcept
{
    if (std::fabs(fb) > quietLevel)
        return;
    for (float state : z)
        if (std::fabs(state) > quietLevel)
            return;
    for (float& state : z)
        state = 0;
    fb = 0;
}
