// The voice module chain: for one voice and one internal sample, the two
// envelope generators, VCO drift, the three VCOs, the ring modulator, VCF-1
// (ladder or state-variable model), VCF-2, the two VCAs, the amplifier,
// envelope follower and integrator, and the mixer. Voice 0 also drives the
// lamps of the panel.
//
// Each module group is a stage for one voice v; tickVoice runs the stages in
// order for one voice, tickVoices runs each stage across all voices in use.

#include <cmath>

#include "dsp/primitives.h"
#include "zq48_engine.h"

using dsp::fastExp2;
using dsp::padeTanh;

namespace {

// The attack aims at 13 V and turns into decay at 10 V.
constexpr double attackAim = 13.0;
constexpr double attackTop = 10.0;
constexpr double releaseFloor = 0.0001; // volts; below it the envelope is idle at 0

constexpr float c2Hz = 65.406f; // 0 V: MIDI note 36

} // namespace

// 1. ADSR-1 and ADSR-2, gated by the voice's key (or the MANUAL GATE), or by
// their gate inputs in Ext Gate mode.
void ZQ48Engine::voiceEnvelopes(int v, bool first) noexcept
{
    VoiceState& vs = voices[v];
    const bool keyGate = keyboard.voices[v].gate || manualGate;
    const bool retrig = first && vs.trigEdge;
    static constexpr int gateJack[2] = {jack::adsr1_gate, jack::adsr2_gate};
    static constexpr int outJack[2] = {jack::adsr1_out, jack::adsr2_out};

    for (int k = 0; k < 2; ++k) {
        const EnvelopeParams& ep = envParams[k];
        Envelope& e = vs.env[k];
        bool gate;
        bool retrigger = false;
        if (ep.mode == 2) { // Ext Gate: a non-finite reading counts as low (readInput gives 0)
            gate = (hasCord(gateJack[k]) && readInput(gateJack[k], v) >= volts::gateThreshold) || manualGate;
        } else {
            gate = keyGate;
            retrigger = ep.mode == 0 && retrig; // Gate+Trig
        }
        if (gate) {
            if (!e.gateWas || retrigger)
                e.stage = Envelope::attack;
        } else if (e.gateWas) {
            e.stage = Envelope::release;
        }
        e.gateWas = gate;

        switch (e.stage) {
        case Envelope::attack:
            e.level += (attackAim - e.level) * static_cast<double>(ep.attackCoef);
            if (e.level >= attackTop) {
                e.level = attackTop;
                e.stage = Envelope::decay;
            }
            break;
        case Envelope::decay:
            e.level += (static_cast<double>(ep.sustain) - e.level) * static_cast<double>(ep.decayCoef);
            break;
        case Envelope::release:
            e.level = (1.0 - static_cast<double>(ep.releaseCoef)) * e.level;
            if (e.level < releaseFloor) {
                e.level = 0;
                e.stage = Envelope::idle;
            }
            break;
        default:
            break;
        }
        const float level = static_cast<float>(e.level);
        vs.envOut[k] = level;
        jackValue[outJack[k]][v] = level;
    }
}

// 2.-3. Drift and the three VCOs. First each VCO's pitch in volts (key,
// LFO-1, drift, panel and its own modulation) and pulse width.
void ZQ48Engine::oscillatorControl(int v, float lfo1, float cv[3], float pw[3]) noexcept
{
    VoiceState& vs = voices[v];
    const float k1 = jackValue[jack::kb_cv1][v]; // key voltage with pitch and bend

    // Drift: every 4096 internal samples each VCO gets a new random target
    // (at most about +-6 mV at drift 1).
    if (++vs.driftCounter > 4095) {
        vs.driftCounter = 0;
        for (int i = 0; i < 3; ++i) {
            uint32_t x = vs.driftRng;
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            vs.driftRng = x;
            vs.driftTarget[i] = static_cast<float>(static_cast<int32_t>(x)) * 2.7939677e-12f * drift;
        }
    }

    for (int i = 0; i < 3; ++i) {
        vs.drift[i] += (vs.driftTarget[i] - vs.drift[i]) * 0.0005f;
        cv[i] = k1 * keyOn[i] + lfo1 * vcoMod[i][0] + (vs.drift[i] + pitchOffset[i]);
    }
    cv[0] += readInput(jack::vco1_ext, v) * vcoMod[0][1];
    cv[1] += readInput(jack::vco2_ext, v) * vcoMod[1][2] + vs.envOut[0] * vcoMod[1][1];
    cv[2] += readInput(jack::vco3_ext, v) * vcoMod[2][2] + jackValue[jack::sh_out][0] * vcoMod[2][1];
    pw[0] = pwCoef[0] + pwmDepth * readInput(jack::vco1_pwm, v);
    pw[1] = pwCoef[1];
    pw[2] = pwCoef[2];
}

// The VCO's four output jacks and its waveform on the voice's bus.
void ZQ48Engine::oscillatorOutputs(int v, int i) noexcept
{
    VoiceState& vs = voices[v];
    const VcoCore& osc = vs.vco[i];
    const int j = jack::vco1_sine + 6 * i; // sine, triangle, sawtooth, pulse
    jackValue[j][v] = osc.sine;
    jackValue[j + 1][v] = osc.tri;
    jackValue[j + 2][v] = osc.saw;
    jackValue[j + 3][v] = osc.pulse;
    switch (vcoWave[i]) {
    case 0:
        vs.vcoBus[i] = osc.sine;
        break;
    case 1:
        vs.vcoBus[i] = osc.tri;
        break;
    case 2:
        vs.vcoBus[i] = osc.saw - 5.0f;
        break; // centred on 0 V
    default:
        vs.vcoBus[i] = osc.pulse - 5.0f;
        break;
    }
}

// VCO-2 and VCO-3 take a sync input; VCO-1 has none.
bool ZQ48Engine::oscillatorSynced(int i) const noexcept
{
    return (i == 1 && hasCord(jack::vco2_sync)) || (i == 2 && hasCord(jack::vco3_sync));
}

void ZQ48Engine::oscillatorProcess(int v, int i, float frequency, float pw) noexcept
{
    static constexpr int syncJack[3] = {-1, jack::vco2_sync, jack::vco3_sync};
    const bool synced = oscillatorSynced(i);
    const float sync = synced ? readInput(syncJack[i], v) : 0.0f;
    voices[v].vco[i].process(frequency, pw, sync, synced, vcoStrongSync[i], internalRate);
}

void ZQ48Engine::voiceOscillators(int v, float lfo1) noexcept
{
    float cv[3], pw[3];
    oscillatorControl(v, lfo1, cv, pw);
    for (int i = 0; i < 3; ++i) {
        // 0 V is MIDI note 36.
        float f = fastExp2(dsp::clampf(cv[i], -14.0f, 11.0f)) * c2Hz;
        f = f > 0.02f ? f : 0.02f;
        f = f < vcoMaxHz ? f : vcoMaxHz;
        oscillatorProcess(v, i, f, pw[i]);
        oscillatorOutputs(v, i);
    }
}

// 4. Ring modulator; the small X term lets a little of X through. A voice
// whose ring output nothing uses (no cord from it, VCF-2's ring input
// closed, not voice 0 with its lamp) skips it and keeps its last value.
void ZQ48Engine::voiceRingModulator(int v) noexcept
{
    if (v != 0 && !ringInUse)
        return;
    VoiceState& vs = voices[v];
    const float x = rmX < 3 ? vs.vcoBus[rmX] : readInput(jack::rm_x, v);
    float y;
    switch (rmY) {
    case 0:
        y = vs.vcoBus[0];
        break;
    case 1:
        y = vs.vcoBus[1];
        break;
    case 2:
        y = whiteNoise;
        break;
    default:
        y = readInput(jack::rm_y, v);
        break;
    }
    vs.ringOut = 10.0f * padeTanh(y * x * 0.020000001f + x * 0.00080000004f);
    jackValue[jack::rm_out][v] = vs.ringOut;
    if (v == 0)
        status.ringLevel = lampPeak(status.ringLevel, std::fabs(vs.ringOut) * 0.2f);
}

// 5. VCF-1: its input mix (the noise input always leaks a little white
// noise), its cutoff as log2 of Hz and the ladder's feedback amount.
void ZQ48Engine::filter1Control(int v, float lfo1, float& input, float& octaves, float& amount) const noexcept
{
    const VoiceState& vs = voices[v];
    const float k1 = jackValue[jack::kb_cv1][v];
    input = readInput(jack::vcf1_in, v) * vcf1Lvl[4] + vcf1Lvl[1] * vs.vcoBus[1] +
            ((vcf1Lvl[3] + 0.0002f) * whiteNoise + vcf1Lvl[2] * vs.vcoBus[2] + vcf1Lvl[0] * vs.vcoBus[0]);
    octaves = readInput(jack::vcf1_cv, v) * vcf1Mod[3] + vs.envOut[vcf1EnvSel] * vcf1Mod[1] +
              (lfo1 * vcf1Mod[2] + vcf1Base + k1 * vcf1Mod[0]);
    amount = vcf1Model == 1 ? 0.0f : dsp::clampf(readInput(jack::vcf1_rescv, v) * 0.47f + vcf1LadderRes, 0.0f, 5.5f);
}

void ZQ48Engine::filter1Outputs(int v, float input, float out) noexcept
{
    voices[v].vcf1Out = out;
    jackValue[jack::vcf1_out][v] = out;
    if (v == 0) {
        moduleLamps(status.vcf1Over, status.vcf1Level, input, out);
    }
}

void ZQ48Engine::voiceFilter1(int v, float lfo1) noexcept
{
    float input, octaves, amount;
    filter1Control(v, lfo1, input, octaves, amount);
    const float fc = fastExp2(dsp::clampf(octaves, 2.0f, 15.2f)); // Hz
    VoiceState& vs = voices[v];
    const float out = vcf1Model == 1 ? vs.svf1.process(input, fc, vcf1Res, vcf1Mode, internalRate)
                                     : vs.ladder.process(input, fc, amount, internalRate);
    filter1Outputs(v, input, out);
}

// 6. VCF-2 (state-variable).
void ZQ48Engine::filter2Control(int v, float lfo1, float& input, float& octaves) const noexcept
{
    const VoiceState& vs = voices[v];
    const float k1 = jackValue[jack::kb_cv1][v];
    input = readInput(jack::vcf2_in, v) * vcf2Lvl[4] + (vcf2Lvl[1] * vs.vcoBus[1] + vcf2Lvl[0] * vs.vcoBus[0]) +
            (vcf2Lvl[3] * vs.ringOut + whiteNoise * 0.0002f + vcf2Lvl[2] * vs.vcoBus[2]);
    octaves = readInput(jack::vcf2_cv, v) * vcf2Mod[3] + vs.envOut[vcf2EnvSel] * vcf2Mod[1] +
              (lfo1 * vcf2Mod[2] + vcf2Base + k1 * vcf2Mod[0]);
}

void ZQ48Engine::filter2Outputs(int v, float input, float out) noexcept
{
    voices[v].vcf2Out = out;
    jackValue[jack::vcf2_out][v] = out;
    if (v == 0) {
        moduleLamps(status.vcf2Over, status.vcf2Level, input, out);
    }
}

void ZQ48Engine::voiceFilter2(int v, float lfo1) noexcept
{
    float input, octaves;
    filter2Control(v, lfo1, input, octaves);
    const float fc = fastExp2(dsp::clampf(octaves, 2.0f, 15.2f));
    filter2Outputs(v, input, voices[v].svf2.process(input, fc, vcf2Res, vcf2Mode, internalRate));
}

// 7. VCA-1 and VCA-2. Exponential law: 10 V is unity gain and each volt is
// 10 dB, capped at 2; linear law: 10 V is unity, capped at 2. The output
// saturates softly towards 11 V.
float ZQ48Engine::vcaGain(int m, float cv) const noexcept
{
    if (vcaExp[m]) {
        if (!(cv > 0.0f))
            return 0.0f;
        const float g = fastExp2((cv - 10.0f) * 1.660964f);
        return g < 2.0f ? g : 2.0f;
    }
    return dsp::clampf(cv * 0.1f, 0.0f, 2.0f);
}

void ZQ48Engine::voiceAmplifiers(int v) noexcept
{
    VoiceState& vs = voices[v];

    const float audio1 = vca1Lvl[0] * vs.vcf1Out + vca1Lvl[1] * vs.vcf2Out + readInput(jack::vca1_in, v) * vca1Lvl[2];
    const float cv1 = vca1Mod[0] * vs.envOut[vcaEnvSel[0]] + vca1Gain + readInput(jack::vca1_cv, v) * vca1Mod[1];
    const float g1 = vcaGain(0, cv1);
    // No signal in gives exactly 0 V out: the saturator need not run.
    const float out1 = audio1 != 0.0f ? 11.0f * padeTanh(g1 * audio1 * 0.09090909f) : 0.0f;

    const float audio2 = vca2Lvl[0] * vs.vcf1Out + vca2Lvl[1] * vs.vcf2Out + readInput(jack::vca2_in, v) * vca2Lvl[2];
    const float cv2 = vca2Mod[0] * vs.envOut[vcaEnvSel[1]] + vca2Gain + readInput(jack::vca2_cv, v) * vca2Mod[1];
    const float g2 = vcaGain(1, cv2);
    const float out2 = audio2 != 0.0f ? 11.0f * padeTanh(g2 * audio2 * 0.09090909f) : 0.0f;

    vs.vca1Out = out1;
    vs.vca2Out = out2;
    jackValue[jack::vca1_out][v] = out1;
    jackValue[jack::vca2_out][v] = out2;
    if (v == 0) {
        moduleLamps(status.vca1Over, status.vca1Level, audio1, out1);
        moduleLamps(status.vca2Over, status.vca2Level, audio2, out2);
    }
}

// 8.-11. Amplifier, envelope follower, integrator and mixer.
void ZQ48Engine::voiceUtilities(int v) noexcept
{
    VoiceState& vs = voices[v];

    // Amplifier (0 V out without a cord in).
    const float amp = hasCord(jack::amp_in) ? 10.0f * padeTanh(readInput(jack::amp_in, v) * ampGain * 0.1f) : 0.0f;
    jackValue[jack::amp_out][v] = amp;

    // Envelope follower, normalled from the amplifier: 4 ms up, 60 ms down.
    const float efIn = hasCord(jack::ef_in) ? readInput(jack::ef_in, v) : amp;
    const float efTarget = 2.0f * std::fabs(efIn);
    vs.efLevel += (efTarget - vs.efLevel) * (vs.efLevel < efTarget ? efAttack : efRelease);
    const float efOut = vs.efLevel < 10.0f ? vs.efLevel : 10.0f;
    jackValue[jack::ef_out][v] = efOut;
    if (v == 0)
        status.efLevel = dsp::clampf(efOut * 0.2f, 0.0f, 1.0f);

    // Integrator, normalled from the follower: falling is slower than rising.
    const double intIn = hasCord(jack::int_in) ? readInput(jack::int_in, v) : efOut;
    const float coef = intIn > vs.intLevel ? intCoef : 0.87f * intCoef;
    vs.intLevel += (intIn - vs.intLevel) * static_cast<double>(coef);
    jackValue[jack::int_out][v] = static_cast<float>(vs.intLevel);

    // Mixer, with its saturating output and the inverted output (0 V with nothing plugged in).
    if (mixerInUse) {
        const float mix = readInput(jack::mix_in2, v) * mixLvl[1] + readInput(jack::mix_in1, v) * mixLvl[0] +
                          readInput(jack::mix_in3, v) * mixLvl[2];
        jackValue[jack::mix_out][v] = 13.0f * padeTanh(mix * 0.07692308f);
        jackValue[jack::mix_inv][v] = 13.0f * padeTanh(-mix * 0.07692308f);
    } else {
        jackValue[jack::mix_out][v] = 0.0f;
        jackValue[jack::mix_inv][v] = 0.0f;
    }
}

// 12. LFO lamps, shown with voice 0.
void ZQ48Engine::lfoLamps() noexcept
{
    status.lfo1Lamp = dsp::clampf(std::fabs(jackValue[jack::lfo1_out][0]) * 0.15f, 0.0f, 1.0f);
    status.lfo2Lamp = dsp::clampf(std::fabs(jackValue[jack::lfo2_out][0]) * 0.15f, 0.0f, 1.0f);
}

void ZQ48Engine::tickVoice(int v, bool first, float lfo1) noexcept
{
    voiceEnvelopes(v, first);
    voiceOscillators(v, lfo1);
    voiceRingModulator(v);
    voiceFilter1(v, lfo1);
    voiceFilter2(v, lfo1);
    voiceAmplifiers(v);
    voiceUtilities(v);
    if (v == 0)
        lfoLamps();
}

// All voices in use, one module group at a time. A voice reads only its own
// slots and shared values, never another voice's, so this order gives exactly
// what tickVoice gives voice by voice; but the independent chains of the
// voices now sit side by side, where the processor overlaps them.
void ZQ48Engine::tickVoices(bool first, float lfo1) noexcept
{
    const int n = voicesInUse;
    // Groups of four voices run the oscillators and filters on lanes; the rest one by one.
    const int laned = voiceLanes ? n - n % laneWidth : 0;
    for (int v = 0; v < n; ++v)
        voiceEnvelopes(v, first);
    for (int v = 0; v < laned; v += laneWidth)
        oscillatorLanes(v, lfo1);
    for (int v = laned; v < n; ++v)
        voiceOscillators(v, lfo1);
    for (int v = 0; v < n; ++v)
        voiceRingModulator(v);
    for (int v = 0; v < laned; v += laneWidth)
        filterLanes(v, lfo1);
    for (int v = laned; v < n; ++v) {
        voiceFilter1(v, lfo1);
        voiceFilter2(v, lfo1);
    }
    for (int v = 0; v < laned; v += laneWidth)
        amplifierLanes(v);
    for (int v = laned; v < n; ++v)
        voiceAmplifiers(v);
    for (int v = 0; v < n; ++v)
        voiceUtilities(v);
    lfoLamps();
}
