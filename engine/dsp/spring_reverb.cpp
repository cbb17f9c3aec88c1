#include "spring_reverb.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "primitives.h"

namespace {
// Low-pass, DC blocker and limiter of one spring's loop; returns the DC-blocked signal.
inline float loopTail(ReverbSpring& sp, float y, float lpCoef, float dcCoef, float quietLevel) noexcept
{
    sp.lp += (y - sp.lp) * lpCoef;
    const float q = dcCoef * sp.dcY + (sp.lp - sp.dcX);
    sp.dcX = sp.lp;
    sp.dcY = q;
    // The recirculated signal is limited softly to 12 V; the output is taken before the limiter.
    const float recirculated = 12.0f * dsp::padeTanh(q * 0.083333336f);
    sp.delay[static_cast<size_t>(sp.index)] = recirculated;
    // The output q and what is written are all but equal this far down, and
    // the delay line holds the last delayLength of them.
    const bool quiet = std::fabs(q) <= quietLevel && std::fabs(recirculated) <= quietLevel;
    sp.quietRun = quiet ? (sp.quietRun < sp.delayLength ? sp.quietRun + 1 : sp.quietRun) : 0;
    if (++sp.index >= sp.delayLength)
        sp.index = 0;
    return q;
}
} // namespace

namespace {
constexpr float delaySeconds[2] = {0.0383f, 0.0461f};

// Truncated towards zero; held to a sane range so a bad rate cannot make the cast undefined.
int32_t delaySamples(int spring, float rateHz) noexcept
{
    const float samples = delaySeconds[spring] * rateHz;
    return samples >= 1.0f ? static_cast<int32_t>(samples < 1e7f ? samples : 1e7f) : 1;
}
} // namespace

void SpringReverb::prepare(float rateHz, float largestRateHz)
{
    const float largest = largestRateHz > rateHz ? largestRateHz : rateHz;
    size_t longest = 1;
    for (int k = 0; k < 2; ++k) {
        ReverbSpring& sp = springs[k];
        const auto room = static_cast<size_t>(std::max(delaySamples(k, largest), delaySamples(k, rateHz)));
        longest = std::max(longest, room);
        sp.delay.assign(room + 8, 0.0f);
        sp.delayLength = delaySamples(k, rateHz);
        sp.index = 0;
        std::fill(std::begin(sp.apOut), std::end(sp.apOut), 0.0f);
        std::fill(std::begin(sp.apIn), std::end(sp.apIn), 0.0f);
        sp.lp = sp.dcY = sp.dcX = 0;
        sp.quietRun = 0;
    }
    settled = false; // it says so once a delay length has passed
    scratch.assign(longest, 0.0f);
    setRate(rateHz);
}

void SpringReverb::setRate(float rateHz) noexcept
{
    rate = rateHz;
    for (int k = 0; k < 2; ++k) {
        ReverbSpring& sp = springs[k];
        const auto room =
            static_cast<int32_t>(std::min(sp.delay.size() >= 8 ? sp.delay.size() - 8 : 0, scratch.size()));
        const int32_t length = std::min(delaySamples(k, rateHz), std::max(room, int32_t(1)));
        const int32_t old = sp.delayLength;
        sp.quietRun = 0;
        if (length == old || room < old || room < 1)
            continue;
        // Oldest first (the sample at index is read next), then stretched.
        for (int32_t i = 0; i < old; ++i)
            scratch[static_cast<size_t>(i)] = sp.delay[static_cast<size_t>((sp.index + i) % old)];
        for (int32_t i = 0; i < length; ++i)
            sp.delay[static_cast<size_t>(i)] = scratch[static_cast<size_t>(static_cast<int64_t>(i) * old / length)];
        sp.delayLength = length;
        sp.index = 0;
    }
    lpCoef = 1.0f - dsp::fastExp2((1.0f / rateHz) * -34445.938f); // one-pole low-pass at 3800 Hz
    dcCoef = dsp::fastExp2((1.0f / rateHz) * -815.8248f);         // DC blocker pole at 90 Hz
}

float SpringReverb::process(float input) noexcept
{
    // Both springs advance side by side: their allpass chains are independent,
    // so the processor can overlap the two dependency chains.
    ReverbSpring& s0 = springs[0];
    ReverbSpring& s1 = springs[1];
    if (s0.delay.empty() || s1.delay.empty())
        return 0.0f;                        // not prepared yet
    constexpr float a0 = 0.62f, a1 = 0.58f; // dispersion of each spring
    const float dry = input * 0.5f;
    float v0 = s0.delay[static_cast<size_t>(s0.index)] * 0.76f + dry;
    float v1 = s1.delay[static_cast<size_t>(s1.index)] * 0.76f + dry;
    for (int j = 0; j < 14; ++j) {
        const float y0 = (s0.apIn[j] - a0 * v0) + a0 * s0.apOut[j];
        const float y1 = (s1.apIn[j] - a1 * v1) + a1 * s1.apOut[j];
        s0.apIn[j] = v0;
        s0.apOut[j] = y0;
        s1.apIn[j] = v1;
        s1.apOut[j] = y1;
        v0 = y0;
        v1 = y1;
    }
    const float q0 = loopTail(s0, v0, lpCoef, dcCoef, quietLevel);
    const float q1 = loopTail(s1, v1, lpCoef, dcCoef, quietLevel);
    // 0 V into a reverb at rest leaves it at rest; anything else may wake it.
    // A tail is cleared only while nothing comes in: an input, however faint
    // (the first samples of a slow attack), is the start of a sound, not a tail.
    if (input != 0.0f)
        settled = false;
    else if (!settled && s0.quietRun >= s0.delayLength && s1.quietRun >= s1.delayLength)
        settleIfQuiet();
    return (q0 + q1) * 0.9f;
}

void SpringReverb::settleIfQuiet() noexcept
{
    for (ReverbSpring& sp : springs) {
        bool quiet =
            std::fabs(sp.lp) <= quietLevel && std::fabs(sp.dcX) <= quietLevel && std::fabs(sp.dcY) <= quietLevel;
        for (int j = 0; j < 14; ++j)
            quiet = quiet && std::fabs(sp.apIn[j]) <= quietLevel && std::fabs(sp.apOut[j]) <= quietLevel;
        if (!quiet) {
            // Something still rings in the loop: look again after another quiet delay length.
            springs[0].quietRun = springs[1].quietRun = 0;
            return;
        }
    }
    for (ReverbSpring& sp : springs) {
        std::fill(sp.delay.begin(), sp.delay.begin() + sp.delayLength, 0.0f);
        std::fill(std::begin(sp.apOut), std::end(sp.apOut), 0.0f);
        std::fill(std::begin(sp.apIn), std::end(sp.apIn), 0.0f);
        sp.lp = sp.dcY = sp.dcX = 0;
    }
    settled = true;
}
