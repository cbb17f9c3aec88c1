/*
 * Sets up the engine: panel defaults, preparation for a rate, changes of oversampling factor and
 * the per-jack poly flags. prepare allocates the internal-rate buffers for the largest factor, so
 * setFactor can change the rate later without allocating. Both call forgetFilterGains, because the
 * prewarped gains depend on the rate. updatePolyRouting derives polyJack from cableSource, and
 * prepare runs it last.
 */
#include "zq48_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "voltages.h"

ZQ48Engine::ZQ48Engine()
{
    for (int i = 0; i < numControls; ++i)
        params[i] = controlDefs[i].defaultValue;
    std::fill(std::begin(cableSource), std::end(cableSource), int16_t(-1));
}

namespace {
// 1, 2, 4 or 8: the largest of them not above the factor asked for.
int supportedFactor(int factor) noexcept
{
    // Doubles from 1 while the next power of two fits both the request and largestFactor. A
    // request of 6 gives 4, 100 gives 8, and 0 or less gives 1.
    int f = 1;
    while (f * 2 <= factor && f * 2 <= ZQ48Engine::largestFactor)
        f *= 2;
    return f;
}
} // namespace

void ZQ48Engine::prepare(double newSampleRate, int newBlockSize, int newFactor)
{
    factor = supportedFactor(newFactor);
    sampleRate = static_cast<float>(newSampleRate);
    internalRate = static_cast<float>(factor) * sampleRate;

    oversamplerL.prepare(factor);
    oversamplerR.prepare(factor);
    noiseUpsampler.setFactor(factor);

    // The buffers are sized for largestFactor with 64 host samples of slack: a block of 512 gives
    // 8 × 576 = 4608 samples per side. A negative block size counts as 0.
    const size_t bufSize = static_cast<size_t>(largestFactor) * static_cast<size_t>(std::max(0, newBlockSize) + 64);
    bufL.resize(bufSize, 0.0f);
    bufR.resize(bufSize, 0.0f);
    lastInternalL = lastInternalR = 0;

    keyboard.sampleRate = sampleRate;
    // 2 ms of host samples, which is 96 at 48000 Hz.
    keyboard.triggerLength = static_cast<int32_t>(std::lround(sampleRate * 0.002f));
    keyboard.heldNotes.reserve(128);

    reverb.prepare(internalRate, static_cast<float>(largestFactor) * sampleRate);

    for (int v = 0; v < maxVoices; ++v) {
        for (int i = 0; i < 3; ++i) {
            // For example, voice 1 and VCO 3 give 0.137 × 5 = 0.685.
            const float p = 0.137f * static_cast<float>(3 * v + i);
            dsp::setLane(voiceLanes.vco[i].phase, v, p - std::floor(p)); // the 24 oscillators start at spread phases
        }
        // Each voice gets a different seed.
        voices[v].driftRng = 1792u + 31u * static_cast<uint32_t>(v);
    }
    voiceLanes.ladder.reset();
    voiceLanes.svf1 = {};
    voiceLanes.svf2 = {};
    forgetFilterGains();

    // An empty range: no lanes beyond the voices in use are held yet.
    unusedLanesTo = unusedLanesFrom;

    for (auto& slots : jackValue)
        std::fill(std::begin(slots), std::end(slots), 0.0f);

    dcL.x1 = dcL.y1 = 0;
    dcR.x1 = dcR.y1 = 0;
    phaser.clear();
    blockSize = newBlockSize;
    updatePolyRouting();
}

void ZQ48Engine::setFactor(int newFactor) noexcept
{
    // A request that rounds to the current factor changes nothing.
    newFactor = supportedFactor(newFactor);
    if (newFactor == factor)
        return;
    factor = newFactor;
    internalRate = static_cast<float>(factor) * sampleRate;
    // Everything else reads the rate at every render call (the mapping) or
    // keeps values of its own that no rate changes: phases 0..1, volts, seconds.
    oversamplerL.setFactor(factor, lastInternalL);
    oversamplerR.setFactor(factor, lastInternalR);
    noiseUpsampler.setFactor(factor);
    reverb.setRate(internalRate);
    forgetFilterGains();
}

void ZQ48Engine::forgetFilterGains() noexcept
{
    // NaN compares unequal to every cutoff, so the next sample recomputes both cached gains.
    for (int k = 0; k < 2; ++k)
        voiceLanes.cutoffOctaves[k] = dsp::splat<dsp::F8>(std::numeric_limits<float>::quiet_NaN());
}

void ZQ48Engine::updatePolyRouting() noexcept
{
    // Per-voice outputs start as poly, except the five whose status depends on their sources; the
    // passes below decide those.
    for (int i = 0; i < numJacks; ++i)
        polyJack[i] = jackDefs[i].kind == JackKind::output && jackDefs[i].perVoice == 1 && i != jack::amp_out &&
                      i != jack::ef_out && i != jack::int_out && i != jack::mix_inv && i != jack::mix_out;

    auto sourceIsPoly = [this](int j) {
        const int s = cableSource[j];
        return s >= 0 && s < numJacks && polyJack[s];
    };

    // Poly status travels along chains through the follower, integrator, mixer
    // and multiples; six passes settle any order of those, loops included.
    for (int pass = 0; pass < 6; ++pass) {
        polyJack[jack::amp_out] = sourceIsPoly(jack::amp_in);
        // With no cord into its input, the follower takes the amplifier's status, and the
        // integrator takes the follower's.
        polyJack[jack::ef_out] = hasCord(jack::ef_in) ? sourceIsPoly(jack::ef_in) : polyJack[jack::amp_out];
        polyJack[jack::int_out] = hasCord(jack::int_in) ? sourceIsPoly(jack::int_in) : polyJack[jack::ef_out];
        const bool mixPoly = sourceIsPoly(jack::mix_in1) || sourceIsPoly(jack::mix_in2) || sourceIsPoly(jack::mix_in3);
        polyJack[jack::mix_inv] = mixPoly;
        polyJack[jack::mix_out] = mixPoly;
        // Each column holds five jacks. If any jack is fed by a poly source, the whole column is
        // poly.
        for (int first : {int(jack::mult1_1), int(jack::mult2_1)}) {
            bool any = false;
            for (int j = first; j < first + 5; ++j)
                any = any || sourceIsPoly(j);
            for (int j = first; j < first + 5; ++j)
                polyJack[j] = any;
        }
    }
}
