// One internal sample of the whole console: the modules that exist once for
// all voices (noise, LFOs, sample and hold, voltage processor, the
// sequencer's analog rows, pulse shaper, multiples, spring reverb, panning,
// standard oscillator, phaser) around the voice chains. The order is part of
// the behaviour: a cord from a module later in the order brings that
// module's value of the previous internal sample.

#include <cmath>

#include "dsp/primitives.h"
#include "zq48_engine.h"

using dsp::fastExp2;

namespace {

inline uint32_t xorshift(uint32_t x) noexcept
{
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// The triangle of a 0..1 phase: -1 at 0, +1 at 0.5, back to -1.
inline float triangleOf(float phase) noexcept
{
    return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
}

} // namespace

void ZQ48Engine::tickAudio(bool first, float& left, float& right) noexcept
{
    const float r = internalRate;

    // 1. Noise: white from two xorshift draws (a triangular distribution, peaks
    // about +-10.5 V), taken at the first internal sample of each host sample
    // and interpolated to the internal rate; pink from a seven-section filter
    // of the draws of every internal sample.
    {
        const uint32_t h = xorshift(noiseSeed);
        const uint32_t g = xorshift(h);
        noiseSeed = g;
        const float m = static_cast<float>(static_cast<int32_t>(g)) + static_cast<float>(static_cast<int32_t>(h));
        if (first) {
            noiseUpsampler.process(m * 2.4447218e-9f, noiseWhite);
            noiseSlot = 0;
        }
        whiteNoise = noiseWhite[noiseSlot];
        if (noiseSlot < (1 << noiseUpsampler.numStages) - 1)
            ++noiseSlot;
        jackValue[jack::noise_white][0] = whiteNoise;
        pinkState[0] = 0.99886f * pinkState[0] + m * 1.29262686e-11f;
        pinkState[1] = 0.99332f * pinkState[1] + m * 1.747997e-11f;
        pinkState[2] = 0.969f * pinkState[2] + m * 3.582146e-11f;
        pinkState[3] = 0.8665f * pinkState[3] + m * 7.229056e-11f;
        pinkState[4] = 0.55f * pinkState[4] + m * 1.240876e-10f;
        pinkState[5] = -0.7616f * pinkState[5] - m * 3.9343724e-12f;
        const float pink = (pinkState[0] + pinkState[1] + pinkState[2] + pinkState[3] + pinkState[4] + pinkState[5] +
                            pinkState[6] + m * 1.2484379e-10f) *
                           1.155f;
        pinkState[6] = m * 2.6991125e-11f;
        jackValue[jack::noise_pink][0] = pink;
    }

    // 2. LFO-1, one octave per volt, faded in after each phrase start over its delay time.
    const float f1 = fastExp2(dsp::clampf(readInputSummed(jack::lfo1_cv), -10.0f, 10.0f)) * lfo1Hz;
    const float y1 = lfo1.process(f1, lfo1Wave, 0.5f, r);
    lfo1Fade += (1.0 - lfo1Fade) * static_cast<double>(lfo1DelayCoef);
    const float lfo1Value = static_cast<float>(lfo1Fade) * y1;
    jackValue[jack::lfo1_out][0] = lfo1Value;

    // 3. LFO-2, no delay.
    const float f2 = fastExp2(dsp::clampf(readInputSummed(jack::lfo2_cv), -10.0f, 10.0f)) * lfo2Hz;
    jackValue[jack::lfo2_out][0] = lfo2.process(f2, lfo2Wave, lfo2Pw, r);

    // 4. Sample and hold, from its internal clock or a clock input switching at 5 V.
    {
        const float c = readInputSummed(jack::sh_clkin);
        bool take;
        bool high;
        if (shInternal) {
            shPhase += shInc;
            take = shPhase >= 1.0;
            if (take)
                shPhase -= std::floor(shPhase);
            high = shPhase < 0.5;
        } else {
            take = shPrevClock < volts::gateThreshold && c >= volts::gateThreshold;
            high = c >= volts::gateThreshold;
        }
        shPrevClock = c; // kept current in both modes, so a switch to the input makes no false edge
        if (take) {
            const float source = shMode == 0 ? lfo1Value : shMode == 1 ? whiteNoise : readInputSummed(jack::sh_in);
            shHeld = dsp::clampf(source, -10.0f, 10.0f);
        }
        shSmoothed += (shHeld - shSmoothed) * shSmooth;
        jackValue[jack::sh_out][0] = shSmoothed;
        jackValue[jack::sh_clkout][0] = high ? volts::gateHigh : 0.0f;
    }

    // 5. Voltage processor.
    jackValue[jack::vp_pos][0] = vpVolts;
    jackValue[jack::vp_neg][0] = -vpVolts;

    // 6. Sequencer rows of the current step; a cord into the step's analog
    // input replaces them, the row knobs then acting as attenuators.
    {
        const int s = sequencer.step >= 0 && sequencer.step < Sequencer::numSteps ? sequencer.step : 0;
        float rowA = sequencer.par[0];
        float rowB = sequencer.par[1];
        float rowC = sequencer.par[2];
        const int stepIn = jack::step1_in + 2 * s;
        if (hasCord(stepIn) && !sequencer.stepHold[s]) {
            const float u = readInputSummed(stepIn);
            rowA = u * sequencer.stepA[s];
            rowB = u * sequencer.stepB[s];
            rowC = u * sequencer.stepC[s];
        }
        jackValue[jack::par_a1][0] = jackValue[jack::par_a2][0] = rowA;
        jackValue[jack::par_b1][0] = jackValue[jack::par_b2][0] = rowB;
        jackValue[jack::par_c1][0] = jackValue[jack::par_c2][0] = rowC;
        const int row = sequencer.mode == 3 ? sequencer.manualChannel : sequencer.channel;
        const float series = row == 1 ? rowB : row == 2 ? rowC : rowA;
        jackValue[jack::ser_out1][0] = jackValue[jack::ser_out2][0] = series;
    }

    // 7. Pulse shaper: an upward crossing of the threshold starts (or restarts)
    // a 15 V pulse of at least 4 ms.
    {
        const float u = readInputSummed(jack::ps1_in);
        if (psPrevInput < psThreshold && psThreshold <= u)
            psTimer = psTime > 0.004f ? psTime : 0.004f;
        psPrevInput = u;
        float out = 0.0f;
        if (psTimer > 0.0) {
            psTimer -= rateInvD;
            out = volts::gateHigh;
        }
        status.pshaperLamp = out > 0.0f ? 1.0f : 0.0f;
        jackValue[jack::ps1_out1][0] = jackValue[jack::ps1_out2][0] = out;
    }

    // 8. Voices; H and G are the VCA-1 and VCA-2 sums of the normals.
    tickVoices(first, lfo1Value);
    float sumVca1 = 0.0f;
    float sumVca2 = 0.0f;
    for (int v = 0; v < voicesInUse; ++v) {
        sumVca1 += jackValue[jack::vca1_out][v];
        sumVca2 += jackValue[jack::vca2_out][v];
    }

    // 9. Multiples: each column carries, voice by voice, the sum of what is
    // plugged into it. A cord between two jacks of one column joins what is
    // already joined and adds nothing (it would feed the column back into itself).
    // A column with nothing plugged into it holds 0 V (set once per chunk).
    for (int col = 0; col < 2; ++col) {
        const int first = jack::mult1_1 + 5 * col;
        const int count = multSourceCount[col];
        for (int v = 0; count > 0 && v < voicesInUse; ++v) {
            float sum = 0.0f;
            for (int k = 0; k < count; ++k) {
                const int s = multSources[col][k];
                float value = jackValue[s][jackDefs[s].perVoice == 1 ? v : 0];
                if (!std::isfinite(value))
                    value = 0.0f;
                sum += dsp::clampf(value, -volts::inputLimit, volts::inputLimit);
            }
            for (int j = first; j < first + 5; ++j)
                jackValue[j][v] = sum;
        }
    }

    // 10. Spring reverb.
    const float revIn =
        (readInputSummed(jack::rev_in) * revLvl[2] + (sumVca2 * revLvl[1] + sumVca1 * revLvl[0])) * 0.6f;
    float revOut = 0.0f; // a silent reverb with no input stays silent
    if (!reverbSilent || revIn != 0.0f) {
        reverbSilent = false;
        revOut = reverb.process(revIn);
    }
    jackValue[jack::rev_out][0] = revOut;

    // 11. Panning, with the normals of the output module.
    const float ch1 = hasCord(jack::pan_in1) ? readInputSummed(jack::pan_in1) : sumVca1;
    const float ch2 = hasCord(jack::pan_in2) ? readInputSummed(jack::pan_in2) : sumVca2;
    const float ch3 = hasCord(jack::pan_in3) ? readInputSummed(jack::pan_in3) : revOut;
    float outR = ch2 * panLvl[1] * panGainR[1] + ch1 * panLvl[0] * panGainR[0] + ch3 * panLvl[2] * panGainR[2];
    float outL = ch2 * panLvl[1] * panGainL[1] + ch1 * panLvl[0] * panGainL[0] + ch3 * panLvl[2] * panGainL[2];

    // 12. Standard oscillator: a square of 110 .. 1760 Hz or a 1 kHz sine; its
    // phase stands still while it is off.
    if (stdAmp > 0.0f) {
        stdPhase += stdInc;
        if (stdPhase >= 1.0f)
            stdPhase -= 1.0f;
        const float wave =
            stdSine ? dsp::sineShape(triangleOf(stdPhase), dsp::sineShape1) : (stdPhase < 0.5f ? 1.0f : -1.0f);
        if (stdDest == 0 || stdDest == 1)
            outL += wave * stdAmp;
        if (stdDest == 1 || stdDest == 2)
            outR += wave * stdAmp;
    }

    // 13. Phase shifter, swept automatically or from its input; it feeds only
    // its own jack, and runs while a cord takes its output somewhere.
    {
        const float in1 = hasCord(jack::ps_in1) ? readInputSummed(jack::ps_in1) : sumVca1;
        const float in2 = hasCord(jack::ps_in2) ? readInputSummed(jack::ps_in2) : sumVca2;
        float sweep;
        if (psAuto) {
            sweepPhase += sweepInc;
            if (sweepPhase >= 1.0)
                sweepPhase -= 1.0;
            sweep = dsp::sineShape(triangleOf(static_cast<float>(sweepPhase)), dsp::sineShapeHalf) * psInt + 0.5f;
        } else {
            sweep = dsp::clampf(readInputSummed(jack::ps_ext) * psInt * 0.1f + 0.5f, 0.0f, 1.0f);
        }
        if (phaserHeard)
            jackValue[jack::ps_out][0] = phaser.process(in2 * psLvl2 + in1 * psLvl1, sweep, psRes, r);
    }

    // 14. Outputs.
    jackValue[jack::out_l][0] = outL;
    jackValue[jack::out_r][0] = outR;
    left = outL;
    right = outR;
}
