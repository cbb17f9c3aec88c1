// The render loop: parameter mapping, host transport, the keyboard-rate
// control tick once per host sample and the audio tick factor times per host
// sample, decimation, the guard against non-finite output, and the output
// stage (DC blocker, POWER fade, monitor and output gain, soft clipper) with
// the meters and the engine's status.

#include <algorithm>
#include <cmath>

#include "dsp/primitives.h"
#include "flush_denormals.h"
#include "zq48_engine.h"

using dsp::fastExp2;
using dsp::padeTanh;

namespace {

// The decimator's intermediate stages hold 32768 samples: a render call is
// ticked and decimated in pieces of at most this many host samples, so that a
// caller's long chunk never overruns them at any factor up to 8.
constexpr int maxPiece = 4096;

// 9.09 V is full scale; from 0.85 the clipper bends the signal towards 1.0,
// which it never exceeds.
inline float softClip(float o) noexcept
{
    const float a = std::fabs(o);
    if (!(a >= 0.85f))
        return o;
    const float bent = 0.85f + 0.15f * padeTanh((a - 0.85f) * 6.6666665f);
    return o < 0.0f ? -bent : bent;
}

inline void resetIfNotFinite(float& x, float value = 0.0f) noexcept
{
    if (!std::isfinite(x))
        x = value;
}

inline void resetIfNotFinite(double& x, double value = 0.0) noexcept
{
    if (!std::isfinite(x))
        x = value;
}

// A phase must be a finite number in 0 .. 1.
template <typename T> inline void resetPhase(T& phase) noexcept
{
    if (!(phase >= T(0) && phase < T(1)))
        phase = T(0);
}

} // namespace

void ZQ48Engine::tickControl(float dt, double bps) noexcept
{
    tickKeyboard();
    tickSequencer(dt, bps);
}

bool ZQ48Engine::tickControlUnlessStill(float dt, double bps, int remaining, ControlStill& still) noexcept
{
    // Everything ticks at every sample for the reference the shortcuts must match.
    if (!idleShortcuts) {
        tickControl(dt, bps);
        return true;
    }
    const bool keyboardTicks = !still.keyboard;
    if (keyboardTicks) {
        tickKeyboard();
        still.keyboard = keyboard.settled();
    }
    if (!still.sequencer) {
        tickSequencer(dt, bps);
        if (sequencerStandsStill()) {
            still.sequencer = true;
            sequencer.passStill(remaining); // what the remaining control ticks would do
        }
    }
    return keyboardTicks;
}

void ZQ48Engine::tickKeyboard() noexcept
{
    // 1.-2. Keyboard voices into the keyboard jacks.
    keyboard.tick();
    const float base = keyboard.pitchSemitones * 0.083333336f + keyboard.bendVolts;
    for (int v = 0; v < voicesInUse; ++v) {
        const KeyboardVoice& kv = keyboard.voices[v];
        const bool t = kv.trigCountdown > 0;
        trigEdge[v] = t && !trigWas[v];
        trigWas[v] = t;
        const float cv1 = base + kv.cv1;
        jackValue[jack::kb_cv1][v] = cv1;
        jackValue[jack::kb_cv2][v] = base + kv.cv2;
        jackValue[jack::kb_cvout][v] = cv1;
        const float gate = kv.gate ? volts::gateHigh : 0.0f;
        jackValue[jack::kb_gate][v] = gate;
        jackValue[jack::kb_gateout][v] = gate;
        jackValue[jack::kb_trig][v] = t ? volts::gateHigh : 0.0f;
        jackValue[jack::kb_vel][v] = kv.velocity * 10.0f;
    }

    // 3. Shared keyboard outputs.
    jackValue[jack::kb_bend][0] = bendPosition * 5.0f;
    jackValue[jack::kb_mod][0] = keyboard.modWheel * 10.0f;
    jackValue[jack::kb_at][0] = keyboard.aftertouch * 10.0f;

    // 4. Phrase start: the first key down after all were up restarts the LFOs
    // whose KEY TRIG is on and the LFO-1 delay fade.
    bool anyGate = false;
    if (keyboard.mode == KeyboardController::poly) {
        for (int v = 0; v < voicesInUse; ++v)
            anyGate = anyGate || keyboard.voices[v].gate;
    } else {
        anyGate = keyboard.voices[0].gate;
    }
    if (anyGate && !prevAnyGate) {
        auto restartPhase = [](int wave) { return wave == 0 || wave == 1 ? 0.0f : wave == 3 ? 0.25f : 0.5f; };
        if (lfo1KeyTrig)
            lfo1.phase = restartPhase(lfo1Wave);
        if (lfo2KeyTrig)
            lfo2.phase = restartPhase(lfo2Wave);
        lfo1Fade = 0;
    }
    prevAnyGate = anyGate;
}

void ZQ48Engine::tickSequencer(float dt, double bps) noexcept
{
    // 5. Control pulses START, CONTINUE, STOP, END.
    float cp[4];
    for (int k = 0; k < 4; ++k)
        cp[k] = readInputSummed(jack::seq_cp_start + k);

    // 6. Transport follow.
    if (followTransport) {
        if (hostPlaying && !prevHostPlaying)
            sequencer.start();
        else if (prevHostPlaying && !hostPlaying)
            sequencer.running = false;
    }
    prevHostPlaying = hostPlaying;

    // 7.-8. Sequencer and its shared outputs.
    sequencer.process(readInputSummed(jack::clk_ext), hasCord(jack::clk_ext), readInputSummed(jack::clk_cv), cp, bps,
                      hostPlaying, dt);
    jackValue[jack::clk_out1][0] = sequencer.clockOut;
    jackValue[jack::clk_out2][0] = sequencer.clockOut;
    jackValue[jack::seq_startout][0] = sequencer.startOut;
    jackValue[jack::seq_endout][0] = sequencer.endOut;
    for (int k = 0; k < Sequencer::numSteps; ++k)
        jackValue[jack::step1_gate + 2 * k][0] = sequencer.gates[k];

    // 9.
    status.clockLamp = sequencer.clockOut > 1.0f ? 1.0f : 0.0f;
}

void ZQ48Engine::render(float* left, float* right, int n) noexcept
{
    ScopedFlushDenormals noDenormals;
    n = std::max(n, 0);

    // 1. Buffers grow only for a chunk longer than prepared.
    const size_t needed = static_cast<size_t>(std::min(n, maxPiece)) * static_cast<size_t>(factor);
    if (bufL.size() < needed) {
        bufL.resize(needed);
        bufR.resize(needed);
    }

    // 2.-3.
    updateParameters();
    const float dt = 1.0f / sampleRate;
    const double tempo = std::isfinite(bpm) && bpm > 0.0 ? bpm : 120.0;
    const double position = std::isfinite(ppq) ? ppq : 0.0;
    const double bps = tempo * (1.0 / 60.0) / static_cast<double>(sampleRate); // host beats per host sample

    // 4.-6. A jump of the host position (or the host clock just switched on)
    // restarts the sequencer; expectedPpq is where the next call should begin.
    if (hostClock && followTransport && hostPlaying &&
        ((prevHostPlaying && expectedPpq > -1e8 && std::fabs(position - expectedPpq) > 0.05) || !prevHostClock))
        sequencer.start();
    prevHostClock = hostClock;
    expectedPpq = hostPlaying ? position + static_cast<double>(n) * bps : -1e9;

    // 7.-8. Ticks at the host and internal rates, then decimation.
    planVoices(n);
    planQuiet();
    const double controlBps = hostClock ? bps : -1.0;
    // A quiet chunk of 0 V into decimators that hold only zeros gives exactly 0 V.
    const bool silentChunk = quietChunk && quietLeft == 0.0f && quietRight == 0.0f && oversamplerL.holdsSilence() &&
                             oversamplerR.holdsSilence();
    for (int done = 0; done < n;) {
        const int m = std::min(maxPiece, n - done);
        float* bl = bufL.data();
        float* br = bufR.data();
        std::fill(left + done, left + done + m, 0.0f);
        std::fill(right + done, right + done + m, 0.0f);
        if (quietChunk) {
            tickQuiet(m, dt, controlBps);
            if (!silentChunk) {
                std::fill(bl, bl + m * factor, quietLeft);
                std::fill(br, br + m * factor, quietRight);
            }
        } else {
            ControlStill still;
            // Waveforms nobody reads are shaped at the call's last internal
            // sample only (and at every one for the reference and the tap).
            const bool shapeAll = !idleShortcuts || sampleTap != nullptr;
            for (int i = 0; i < m; ++i) {
                tickControlUnlessStill(dt, controlBps, m - 1 - i, still);
                const bool lastHostSample = done + i == n - 1;
                for (int j = 0; j < factor; ++j) {
                    everyVcoShape = shapeAll || (lastHostSample && j == factor - 1);
                    tickAudio(j == 0, bl[i * factor + j], br[i * factor + j]);
                }
                if (sampleTap != nullptr)
                    sampleTap(sampleTapContext, *this, done + i);
            }
        }
        if (silentChunk) {
            lastInternalL = quietLeft;
            lastInternalR = quietRight;
        } else {
            oversamplerL.downsampleAdd(bl, left + done, m);
            oversamplerR.downsampleAdd(br, right + done, m);
            if (m > 0) { // where a change of factor picks the decimators up
                lastInternalL = bl[m * factor - 1];
                lastInternalR = br[m * factor - 1];
            }
        }
        done += m;
    }
    putBackGroupLanes();
    restoreUnusedLanes();
    finishDriftCounters();

    // 9. Guard: a chunk that is not finite becomes silence and the engine starts afresh.
    float sum = 0.0f;
    if (!silentChunk)
        for (int i = 0; i < n; ++i)
            sum += left[i] + right[i];
    if (!std::isfinite(sum)) {
        std::fill(left, left + n, 0.0f);
        std::fill(right, right + n, 0.0f);
        recoverFromNonFinite();
        return;
    }

    // 10. Output stage; the meters follow the decimated signal with a 0.3 s time constant.
    const float c = 1.0f - fastExp2((-4.808983f / sampleRate) * static_cast<float>(n));
    float g = monitorGain * outputGain;
    if (!std::isfinite(g))
        g = 0.0f;
    const float fadeTarget = powerOn ? 1.0f : 0.0f;
    float peakL = 0.0f;
    float peakR = 0.0f;
    // Silence into DC blockers at rest, with the POWER fade arrived, leaves
    // them at rest and gives what 0 V gives at every sample.
    const bool outputStill = silentChunk && dcL.x1 == 0.0f && dcL.y1 == 0.0f && dcR.x1 == 0.0f && dcR.y1 == 0.0f &&
                             powerFade + (fadeTarget - powerFade) * 0.002f == powerFade;
    if (outputStill) {
        const float y = softClip(powerFade * g * 0.0f);
        std::fill(left, left + n, y);
        std::fill(right, right + n, y);
    }
    for (int i = 0; i < n && !outputStill; ++i) {
        powerFade += (fadeTarget - powerFade) * 0.002f;
        const float l = left[i];
        const float r = right[i];
        peakL = std::max(peakL, std::fabs(l));
        peakR = std::max(peakR, std::fabs(r));

        const float yl = l - dcL.x1 + dcL.coef * dcL.y1;
        dcL.x1 = l;
        dcL.y1 = yl;
        left[i] = softClip(powerFade * g * (yl * 0.11f));

        const float yr = r - dcR.x1 + dcR.coef * dcR.y1;
        dcR.x1 = r;
        dcR.y1 = yr;
        right[i] = softClip(powerFade * g * (yr * 0.11f));
    }

    // 11.-12.
    meterL += (0.25f * peakL - meterL) * c;
    meterR += (0.25f * peakR - meterR) * c;
    status.meterL = powerOn ? meterL : 0.0f;
    status.meterR = powerOn ? meterR : 0.0f;
    status.seqStep = sequencer.step;
    status.seqChannel = sequencer.mode == 3 ? sequencer.manualChannel : sequencer.channel;
    status.seqRunning = sequencer.running;
    status.powerOn = powerOn;
}

void ZQ48Engine::recoverFromNonFinite() noexcept
{
    // Oscillator phases, filters, jack values, reverb, phaser, decimators and
    // DC blockers start afresh. The buffers already have their size, so this
    // allocates nothing.
    prepare(sampleRate, blockSize, factor);

    // Everything prepare keeps carries on, unless it caught the bad value.
    for (EnvelopeBank& bank : env) {
        for (int v = 0; v < maxVoices; ++v) {
            if (!std::isfinite(bank.level[v])) {
                bank.level[v] = 0;
                bank.stage[v] = EnvelopeBank::idle;
                bank.gateWas[v] = 0; // a key still held starts a new attack
            }
        }
    }
    for (VoiceState& vs : voices) {
        resetIfNotFinite(vs.efLevel);
        resetIfNotFinite(vs.intLevel);
    }
    for (int v = 0; v < maxVoices; ++v) {
        for (int i = 0; i < 3; ++i) {
            VcoCore<float> osc;
            dsp::copyLanesOut(osc, voiceLanes.vco[i], v);
            const bool broken = !std::isfinite(osc.inc) || !std::isfinite(osc.lastSync) ||
                                !std::isfinite(osc.syncStep) || !std::isfinite(osc.saw) || !std::isfinite(osc.pulse) ||
                                !std::isfinite(osc.tri) || !std::isfinite(osc.sine);
            if (broken) {
                const float phase = osc.phase;
                osc = VcoCore<float>{};
                osc.phase = phase;
                dsp::copyLanesIn(voiceLanes.vco[i], osc, v);
            }
            for (dsp::F8* x : {&voiceLanes.drift[i], &voiceLanes.driftTarget[i]})
                if (!std::isfinite((*x)[v]))
                    (*x)[v] = 0.0f;
        }
    }

    for (KeyboardVoice& kv : keyboard.voices) {
        resetIfNotFinite(kv.cv1Target);
        resetIfNotFinite(kv.cv2Target);
        resetIfNotFinite(kv.cv1, kv.cv1Target);
        resetIfNotFinite(kv.cv2, kv.cv2Target);
        resetIfNotFinite(kv.velocity);
    }
    resetIfNotFinite(keyboard.modWheel);
    resetIfNotFinite(keyboard.aftertouch);

    for (float& s : pinkState)
        resetIfNotFinite(s);
    resetIfNotFinite(whiteNoise);
    resetPhase(lfo1.phase);
    resetPhase(lfo2.phase);
    if (!(lfo1Fade >= 0.0 && lfo1Fade <= 1.0))
        lfo1Fade = 1;
    resetIfNotFinite(shHeld);
    resetIfNotFinite(shSmoothed);
    resetPhase(shPhase);
    resetIfNotFinite(shPrevClock);
    resetIfNotFinite(psPrevInput);
    resetIfNotFinite(psTimer);
    resetPhase(stdPhase);
    resetPhase(sweepPhase);
    resetIfNotFinite(meterL);
    resetIfNotFinite(meterR);
    if (!(powerFade >= 0.0f && powerFade <= 1.0f))
        powerFade = powerOn ? 1.0f : 0.0f;
    if (!std::isfinite(expectedPpq))
        expectedPpq = -1e9;

    Sequencer& sq = sequencer;
    if (!(sq.phase >= 0.0 && sq.phase <= 1.0))
        sq.phase = 0;
    resetIfNotFinite(sq.heldA);
    resetIfNotFinite(sq.heldB);
    resetIfNotFinite(sq.heldC);
    resetIfNotFinite(sq.startPulseTimer);
    resetIfNotFinite(sq.prevExtClock);
    for (float& v : sq.prevCp)
        resetIfNotFinite(v);
    resetIfNotFinite(sq.clockOut);
    resetIfNotFinite(sq.startOut);
    resetIfNotFinite(sq.endOut);
    for (float& v : sq.par)
        resetIfNotFinite(v);
    for (float& v : sq.gates)
        resetIfNotFinite(v);

    // The lamps and meters the editor shows.
    for (float* lamp :
         {&status.vcf1Over, &status.vcf2Over, &status.vcf1Level, &status.vcf2Level, &status.vca1Over, &status.vca2Over,
          &status.vca1Level, &status.vca2Level, &status.ringLevel, &status.efLevel, &status.lfo1Lamp, &status.lfo2Lamp,
          &status.meterL, &status.meterR, &status.pshaperLamp, &status.clockLamp})
        resetIfNotFinite(*lamp);
}
