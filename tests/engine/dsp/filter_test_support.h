#pragma once
// Shared measurements for the filter tests: steady-state gain at a frequency,
// free-running oscillation, and a stress signal for stability runs.

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/signal_analysis.h"

namespace filtertest {

inline constexpr float rates[] = {48000.0f, 96000.0f, 192000.0f}; // 1x, 2x, 4x at 48 kHz

// Gain (output amplitude over input amplitude) of a per-sample filter at hz,
// after it has settled. Process is called as process(inputVolts) -> volts.
template <class Process>
double gainAt(Process&& process, double hz, double rate, double amplitude = 0.1)
{
    const size_t settle = static_cast<size_t>(rate * 0.25);
    const size_t n = static_cast<size_t>(rate * 0.25);
    std::vector<float> out(settle + n);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = process(static_cast<float>(amplitude * std::sin(2.0 * sig::pi * hz * static_cast<double>(i) / rate)));
    return sig::toneAmplitude(out, rate, hz, settle, n, true) / amplitude;
}

// Deterministic loud stress input: white noise plus a square wave, about +-12 V.
struct Stress {
    uint32_t seed = 12345;
    uint32_t count = 0;
    float next()
    {
        seed = seed * 1664525u + 1013904223u;
        const float noise = (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f) * 8.0f;
        const float square = ((count++ / 377) & 1) ? 8.0f : -8.0f;
        return noise + square;
    }
};

} // namespace filtertest
