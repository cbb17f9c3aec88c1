// One internal sample of the whole console: the modules that exist once for
// all voices (noise, LFOs, sample and hold, voltage processor, the
// sequencer's analog rows, pulse shaper, multiples, spring reverb, panning,
// standard oscillator, phaser) around the voice chains. The order is part of
// the behaviour: a cord from a module later in the order brings that
// module's value of the previous internal sample.
//
// Quiet chunks run the same modules with nothing listening: only their
// running state moves, sample by sample as above, and their jacks are written
// once at the end of the chunk with what the last sample would have written.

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

// The noise generator's draw of one internal sample: two xorshift draws
// summed, a triangular distribution.
inline float noiseDraw(uint32_t& seed) noexcept
{
    const uint32_t h = xorshift(seed);
    const uint32_t g = xorshift(h);
    seed = g;
    return static_cast<float>(static_cast<int32_t>(g)) + static_cast<float>(static_cast<int32_t>(h));
}

constexpr float whiteScale = 2.4447218e-9f; // a draw to volts of white noise

// Pink noise: a seven-section filter of the draws.
inline float pinkStep(float (&s)[7], float m) noexcept
{
    s[0] = 0.99886f * s[0] + m * 1.29262686e-11f;
    s[1] = 0.99332f * s[1] + m * 1.747997e-11f;
    s[2] = 0.969f * s[2] + m * 3.582146e-11f;
    s[3] = 0.8665f * s[3] + m * 7.229056e-11f;
    s[4] = 0.55f * s[4] + m * 1.240876e-10f;
    s[5] = -0.7616f * s[5] - m * 3.9343724e-12f;
    const float pink = (s[0] + s[1] + s[2] + s[3] + s[4] + s[5] + s[6] + m * 1.2484379e-10f) * 1.155f;
    s[6] = m * 2.6991125e-11f;
    return pink;
}

// The triangle of a 0..1 phase: -1 at 0, +1 at 0.5, back to -1.
inline float triangleOf(float phase) noexcept
{
    return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
}

// An LFO's phase step: one octave per volt at its CV input, mapped once
// while nothing is plugged into it.
inline double lfoStep(const ZQ48Engine& e, int cvJack, float hz, double unplugged) noexcept
{
    return e.hasCord(cvJack) ? ZQ48Engine::lfoIncrement(e.readInputSummed(cvJack), hz, e.internalRate) : unplugged;
}

// LFO-1's delay fade, one internal sample on.
inline double fadeStep(double fade, float coef) noexcept
{
    return fade + (1.0 - fade) * static_cast<double>(coef);
}

inline float lfo1Out(const ZQ48Engine& e) noexcept
{
    return static_cast<float>(e.lfo1Fade) * e.lfo1.shape(e.lfo1Wave, 0.5f);
}

inline float smoothStep(float value, float target, float coef) noexcept
{
    return value + (target - value) * coef;
}

// The sample-and-hold clock of one internal sample, from the internal clock or
// from the clock input c switching at 5 V: whether a sample is taken, and in
// high the level of the clock output.
inline bool sampleHoldClock(ZQ48Engine& e, float c, bool& high) noexcept
{
    bool take;
    if (e.shInternal) {
        e.shPhase += e.shInc;
        take = e.shPhase >= 1.0;
        if (take)
            e.shPhase -= std::floor(e.shPhase);
        high = e.shPhase < 0.5;
    } else {
        take = e.shPrevClock < volts::gateThreshold && c >= volts::gateThreshold;
        high = c >= volts::gateThreshold;
    }
    e.shPrevClock = c; // kept current in both modes, so a switch to the input makes no false edge
    return take;
}

inline void sampleHoldJacks(ZQ48Engine& e, bool high) noexcept
{
    e.jackValue[jack::sh_out][0] = e.shSmoothed;
    e.jackValue[jack::sh_clkout][0] = high ? volts::gateHigh : 0.0f;
}

// The phaser's sweep phase, one internal sample on.
inline void sweepStep(ZQ48Engine& e) noexcept
{
    e.sweepPhase += e.sweepInc;
    if (e.sweepPhase >= 1.0)
        e.sweepPhase -= 1.0;
}

// 5. Voltage processor. 6. Sequencer rows of the current step; a cord into
// the step's analog input replaces them, the row knobs then acting as attenuators.
inline void voltageProcessorAndRows(ZQ48Engine& e) noexcept
{
    e.jackValue[jack::vp_pos][0] = e.vpVolts;
    e.jackValue[jack::vp_neg][0] = -e.vpVolts;

    const Sequencer& sq = e.sequencer;
    const int s = sq.step >= 0 && sq.step < Sequencer::numSteps ? sq.step : 0;
    float rowA = sq.par[0];
    float rowB = sq.par[1];
    float rowC = sq.par[2];
    const int stepIn = jack::step1_in + 2 * s;
    if (e.hasCord(stepIn) && !sq.stepHold[s]) {
        const float u = e.readInputSummed(stepIn);
        rowA = u * sq.stepA[s];
        rowB = u * sq.stepB[s];
        rowC = u * sq.stepC[s];
    }
    e.jackValue[jack::par_a1][0] = e.jackValue[jack::par_a2][0] = rowA;
    e.jackValue[jack::par_b1][0] = e.jackValue[jack::par_b2][0] = rowB;
    e.jackValue[jack::par_c1][0] = e.jackValue[jack::par_c2][0] = rowC;
    const int row = sq.mode == 3 ? sq.manualChannel : sq.channel;
    const float series = row == 1 ? rowB : row == 2 ? rowC : rowA;
    e.jackValue[jack::ser_out1][0] = e.jackValue[jack::ser_out2][0] = series;
}

// 7. Pulse shaper: an upward crossing of the threshold starts (or restarts)
// a 15 V pulse of at least 4 ms.
inline void pulseShaper(ZQ48Engine& e, float u) noexcept
{
    if (e.psPrevInput < e.psThreshold && e.psThreshold <= u)
        e.psTimer = e.psTime > 0.004f ? e.psTime : 0.004f;
    e.psPrevInput = u;
    float out = 0.0f;
    if (e.psTimer > 0.0) {
        e.psTimer -= e.rateInvD;
        out = volts::gateHigh;
    }
    e.status.pshaperLamp = out > 0.0f ? 1.0f : 0.0f;
    e.jackValue[jack::ps1_out1][0] = e.jackValue[jack::ps1_out2][0] = out;
}

// 9. Multiples: each column carries, voice by voice, the sum of what is
// plugged into it. A cord between two jacks of one column joins what is
// already joined and adds nothing (it would feed the column back into itself).
// A column with nothing plugged into it holds 0 V (set once per chunk).
inline void multiples(ZQ48Engine& e) noexcept
{
    for (int col = 0; col < 2; ++col) {
        const int firstJack = jack::mult1_1 + 5 * col;
        const int count = e.multSourceCount[col];
        for (int v = 0; count > 0 && v < e.voicesInUse; ++v) {
            float sum = 0.0f;
            for (int k = 0; k < count; ++k) {
                const int s = e.multSources[col][k];
                float value = e.jackValue[s][jackDefs[s].perVoice == 1 ? v : 0];
                if (!std::isfinite(value))
                    value = 0.0f;
                sum += dsp::clampf(value, -volts::inputLimit, volts::inputLimit);
            }
            for (int j = firstJack; j < firstJack + 5; ++j)
                e.jackValue[j][v] = sum;
        }
    }
}

// H and G: the VCA-1 and VCA-2 outputs summed over the voices in use.
inline void vcaSums(const ZQ48Engine& e, float& sumVca1, float& sumVca2) noexcept
{
    sumVca1 = 0.0f;
    sumVca2 = 0.0f;
    for (int v = 0; v < e.voicesInUse; ++v) {
        sumVca1 += e.jackValue[jack::vca1_out][v];
        sumVca2 += e.jackValue[jack::vca2_out][v];
    }
}

inline float reverbInput(const ZQ48Engine& e, float sumVca1, float sumVca2) noexcept
{
    return (e.readInputSummed(jack::rev_in) * e.revLvl[2] + (sumVca2 * e.revLvl[1] + sumVca1 * e.revLvl[0])) * 0.6f;
}

// The phaser's input, with its normals.
inline float phaserInput(const ZQ48Engine& e, float sumVca1, float sumVca2) noexcept
{
    const float in1 = e.hasCord(jack::ps_in1) ? e.readInputSummed(jack::ps_in1) : sumVca1;
    const float in2 = e.hasCord(jack::ps_in2) ? e.readInputSummed(jack::ps_in2) : sumVca2;
    return in2 * e.psLvl2 + in1 * e.psLvl1;
}

// 11. Panning, with the normals of the output module.
inline void panning(const ZQ48Engine& e, float sumVca1, float sumVca2, float revOut, float& outL, float& outR) noexcept
{
    const float ch1 = e.hasCord(jack::pan_in1) ? e.readInputSummed(jack::pan_in1) : sumVca1;
    const float ch2 = e.hasCord(jack::pan_in2) ? e.readInputSummed(jack::pan_in2) : sumVca2;
    const float ch3 = e.hasCord(jack::pan_in3) ? e.readInputSummed(jack::pan_in3) : revOut;
    outR = ch2 * e.panLvl[1] * e.panGainR[1] + ch1 * e.panLvl[0] * e.panGainR[0] + ch3 * e.panLvl[2] * e.panGainR[2];
    outL = ch2 * e.panLvl[1] * e.panGainL[1] + ch1 * e.panLvl[0] * e.panGainL[0] + ch3 * e.panLvl[2] * e.panGainL[2];
}

// The jacks of the shared modules as the last internal sample of a quiet
// chunk left them; high: the sample and hold clock's level then. White noise
// is left as it was: a voice that wakes reads it after the noise module has run.
inline void quietJacks(ZQ48Engine& e, bool high) noexcept
{
    e.jackValue[jack::lfo1_out][0] = lfo1Out(e);
    e.jackValue[jack::lfo2_out][0] = e.lfo2.shape(e.lfo2Wave, e.lfo2Pw);
    sampleHoldJacks(e, high);
    voltageProcessorAndRows(e);
    pulseShaper(e, 0.0f);
    multiples(e);
}

} // namespace

void ZQ48Engine::tickAudio(bool first, float& left, float& right) noexcept
{
    const float r = internalRate;

    // 1. Noise: white from the draws, taken at the first internal sample of
    // each host sample and interpolated to the internal rate (about +-10.5 V
    // peaks); pink from the draws of every internal sample, while a cord takes
    // it anywhere (left alone, it is noise all the same when a cord comes).
    {
        const float m = noiseDraw(noiseSeed);
        if (first) {
            noiseUpsampler.process(m * whiteScale, noiseWhite);
            noiseSlot = 0;
        }
        whiteNoise = noiseWhite[noiseSlot];
        if (noiseSlot < (1 << noiseUpsampler.numStages) - 1)
            ++noiseSlot;
        jackValue[jack::noise_white][0] = whiteNoise;
        if (pinkHeard || !idleShortcuts)
            jackValue[jack::noise_pink][0] = pinkStep(pinkState, m);
    }

    // 2. LFO-1, one octave per volt, faded in after each phrase start over its delay time.
    lfo1.advance(lfoStep(*this, jack::lfo1_cv, lfo1Hz, lfo1IncUnplugged));
    lfo1Fade = fadeStep(lfo1Fade, lfo1DelayCoef);
    const float lfo1Value = lfo1Out(*this);
    jackValue[jack::lfo1_out][0] = lfo1Value;

    // 3. LFO-2, no delay.
    lfo2.advance(lfoStep(*this, jack::lfo2_cv, lfo2Hz, lfo2IncUnplugged));
    jackValue[jack::lfo2_out][0] = lfo2.shape(lfo2Wave, lfo2Pw);

    // 4. Sample and hold, from its internal clock or a clock input switching at 5 V.
    {
        bool high;
        if (sampleHoldClock(*this, readInputSummed(jack::sh_clkin), high)) {
            const float source = shMode == 0 ? lfo1Value : shMode == 1 ? whiteNoise : readInputSummed(jack::sh_in);
            shHeld = dsp::clampf(source, -10.0f, 10.0f);
        }
        shSmoothed = smoothStep(shSmoothed, shHeld, shSmooth);
        sampleHoldJacks(*this, high);
    }

    // 5.-7.
    voltageProcessorAndRows(*this);
    pulseShaper(*this, readInputSummed(jack::ps1_in));

    // 8. Voices.
    tickVoices(first, lfo1Value);
    float sumVca1, sumVca2;
    vcaSums(*this, sumVca1, sumVca2);

    // 9.
    multiples(*this);

    // 10. Spring reverb.
    const float revIn = reverbInput(*this, sumVca1, sumVca2);
    float revOut = 0.0f; // a silent reverb with no input stays silent
    if (!reverbSilent || revIn != 0.0f || !idleShortcuts) {
        reverbSilent = false;
        revOut = reverb.process(revIn);
    }
    jackValue[jack::rev_out][0] = revOut;

    // 11.
    float outL, outR;
    panning(*this, sumVca1, sumVca2, revOut, outL, outR);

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
    if (psAuto)
        sweepStep(*this);
    if (phaserHeard) {
        const float in = phaserInput(*this, sumVca1, sumVca2);
        float out = 0.0f; // a silent phaser with no input stays silent
        if (!phaserSilent || in != 0.0f || !idleShortcuts) {
            phaserSilent = false;
            const float sweep =
                psAuto ? dsp::sineShape(triangleOf(static_cast<float>(sweepPhase)), dsp::sineShapeHalf) * psInt + 0.5f
                       : dsp::clampf(readInputSummed(jack::ps_ext) * psInt * 0.1f + 0.5f, 0.0f, 1.0f);
            out = phaser.process(in, sweep, psRes, r);
        }
        jackValue[jack::ps_out][0] = out;
    }

    // 14. Outputs.
    jackValue[jack::out_l][0] = outL;
    jackValue[jack::out_r][0] = outR;
    left = outL;
    right = outR;
}

void ZQ48Engine::planQuiet() noexcept
{
    quietChunk = false;
    if (!idleShortcuts || sampleTap != nullptr || groupsRunning != 0 || cordIntoShared ||
        (cordIntoMultiple && !multiplesFollowQuietly) || (controlCordsPlugged && !controlCordsFollowQuietly) ||
        stdAmp > 0.0f || !reverbSilent)
        return;
    // The pulse shaper has no pulse to give and no crossing to see at 0 V in.
    if (psTimer > 0.0 || (psPrevInput < psThreshold && psThreshold <= 0.0f))
        return;
    // The sleeping voices' jacks hold still, and so do the sums, the reverb's
    // input (it must be 0 V for the reverb to stay silent) and the output.
    float sumVca1, sumVca2;
    vcaSums(*this, sumVca1, sumVca2);
    if (reverbInput(*this, sumVca1, sumVca2) != 0.0f)
        return;
    // A phaser that is heard must be silent and stay so: 0 V in, 0 V out.
    if (phaserHeard &&
        (!phaserSilent || phaserInput(*this, sumVca1, sumVca2) != 0.0f || jackValue[jack::ps_out][0] != 0.0f))
        return;
    panning(*this, sumVca1, sumVca2, 0.0f, quietLeft, quietRight);
    quietChunk = true;
}

bool ZQ48Engine::sequencerStandsStill() const noexcept
{
    if (!sequencer.stoppedAndStill() || hasCord(jack::clk_ext))
        return false;
    for (int j = jack::seq_cp_start; j <= jack::seq_cp_end; ++j)
        if (hasCord(j))
            return false;
    return true;
}

void ZQ48Engine::tickQuiet(int n, float dt, double bps) noexcept
{
    const double inc1 = lfoStep(*this, jack::lfo1_cv, lfo1Hz, lfo1IncUnplugged);
    const double inc2 = lfoStep(*this, jack::lfo2_cv, lfo2Hz, lfo2IncUnplugged);
    bool fading = fadeStep(lfo1Fade, lfo1DelayCoef) != lfo1Fade;
    bool lampsLit = true; // until a fade finds them all out
    bool smoothing = smoothStep(shSmoothed, shHeld, shSmooth) != shSmoothed;
    bool high = false;
    ControlStill still;

    for (int i = 0; i < n; ++i) {
        if (!still.keyboard || !still.sequencer) {
            // A cord from a shared module into the sequencer reads what the
            // last internal sample left in its jack.
            if (i > 0 && controlCordsPlugged)
                quietJacks(*this, high);
            if (tickControlUnlessStill(dt, bps, n - 1 - i, still))
                fading = fadeStep(lfo1Fade, lfo1DelayCoef) != lfo1Fade; // a phrase start restarts the fade
        }
        for (int j = 0; j < factor; ++j) {
            const float m = noiseDraw(noiseSeed);
            if (j == 0)
                noiseUpsampler.defer(m * whiteScale);
            if (pinkHeard)
                pinkStep(pinkState, m);

            lfo1.advance(inc1);
            if (fading) {
                lfo1Fade = fadeStep(lfo1Fade, lfo1DelayCoef);
                fading = fadeStep(lfo1Fade, lfo1DelayCoef) != lfo1Fade;
            }
            lfo2.advance(inc2);

            if (sampleHoldClock(*this, 0.0f, high)) {
                float source = 0.0f; // the input, with no cord in it
                if (shMode == 0) {
                    source = lfo1Out(*this);
                } else if (shMode == 1) {
                    noiseUpsampler.catchUp(noiseWhite);
                    source = noiseWhite[std::min(j, (1 << noiseUpsampler.numStages) - 1)];
                }
                shHeld = dsp::clampf(source, -10.0f, 10.0f);
                smoothing = true;
            }
            if (smoothing) {
                const float next = smoothStep(shSmoothed, shHeld, shSmooth);
                smoothing = next != shSmoothed;
                shSmoothed = next;
            }

            if (psAuto)
                sweepStep(*this);
            if (lampsLit)
                lampsLit = fadeVoiceLamps();
        }
    }

    quietJacks(*this, high);
    jackValue[jack::rev_out][0] = 0.0f;
    jackValue[jack::out_l][0] = quietLeft;
    jackValue[jack::out_r][0] = quietRight;
    status.efLevel = 0.0f;
    lfoLamps();
}
