// The voice module chain: for one voice and one internal sample, the two
// envelope generators, VCO drift, the three VCOs, the ring modulator, VCF-1
// (ladder or state-variable model), VCF-2, the two VCAs, the amplifier,
// envelope follower and integrator, and the mixer. Voice 0 also drives the
// lamps of the panel.

#include <cmath>

#include "dsp/primitives.h"
#include "zq48_engine.h"

using dsp::fastExp2;
using dsp::padeTanh;

namespace {

// A lamp's peak follower: holds the larger of the new value and the decayed
// previous one. A NaN never enters (the comparison fails and the decay wins).
inline float lampPeak(float previous, float value) noexcept
{
    const float decayed = previous * 0.9995f;
    return value > decayed ? value : decayed;
}

// The attack aims at 13 V and turns into decay at 10 V.
constexpr double attackAim = 13.0;
constexpr double attackTop = 10.0;
constexpr double releaseFloor = 0.0001; // volts; below it the envelope is idle at 0

} // namespace

void ZQ48Engine::tickVoice(int v, bool first, float lfo1) noexcept
{
    VoiceState& vs = voices[v];
    const float r = internalRate;
    auto in = [&](int jackIndex) { return readInput(jackIndex, v); };
    auto slot = [&](int jackIndex) -> float& { return jackValue[jackIndex][v]; };

    // 0. The voice's key voltage, gate and retrigger.
    const float k1 = slot(jack::kb_cv1);
    const bool keyGate = keyboard.voices[v].gate || manualGate;
    const bool retrig = first && vs.trigEdge;

    // 1. ADSR-1 and ADSR-2.
    static constexpr int gateJack[2] = {jack::adsr1_gate, jack::adsr2_gate};
    static constexpr int outJack[2] = {jack::adsr1_out, jack::adsr2_out};
    for (int k = 0; k < 2; ++k) {
        const EnvelopeParams& ep = envParams[k];
        Envelope& e = vs.env[k];
        bool gate;
        bool retrigger = false;
        if (ep.mode == 2) { // Ext Gate: a non-finite reading counts as low (readInput gives 0)
            gate = (hasCord(gateJack[k]) && in(gateJack[k]) >= volts::gateThreshold) || manualGate;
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
        slot(outJack[k]) = level;
    }

    // 2. Drift: every 4096 internal samples each VCO gets a new random target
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

    // 3. VCOs.
    const float shValue = jackValue[jack::sh_out][0];
    for (int i = 0; i < 3; ++i) {
        vs.drift[i] += (vs.driftTarget[i] - vs.drift[i]) * 0.0005f;
        float cv = k1 * keyOn[i] + lfo1 * vcoMod[i][0] + (vs.drift[i] + pitchOffset[i]);
        float pw = pwCoef[i];
        float sync = 0.0f;
        bool syncOn = false;
        if (i == 0) {
            cv += in(jack::vco1_ext) * vcoMod[0][1];
            pw += pwmDepth * in(jack::vco1_pwm);
        } else if (i == 1) {
            cv += in(jack::vco2_ext) * vcoMod[1][2] + vs.envOut[0] * vcoMod[1][1];
            sync = in(jack::vco2_sync);
            syncOn = hasCord(jack::vco2_sync);
        } else {
            cv += in(jack::vco3_ext) * vcoMod[2][2] + shValue * vcoMod[2][1];
            sync = in(jack::vco3_sync);
            syncOn = hasCord(jack::vco3_sync);
        }
        // 0 V is MIDI note 36 (65.406 Hz).
        float f = fastExp2(dsp::clampf(cv, -14.0f, 11.0f)) * 65.406f;
        f = f > 0.02f ? f : 0.02f;
        f = f < vcoMaxHz ? f : vcoMaxHz;
        VcoCore& osc = vs.vco[i];
        osc.process(f, pw, sync, syncOn, vcoStrongSync[i], r);

        const int j = jack::vco1_sine + 6 * i; // sine, triangle, sawtooth, pulse
        slot(j) = osc.sine;
        slot(j + 1) = osc.tri;
        slot(j + 2) = osc.saw;
        slot(j + 3) = osc.pulse;
        switch (vcoWave[i]) {
        case 0: vs.vcoBus[i] = osc.sine; break;
        case 1: vs.vcoBus[i] = osc.tri; break;
        case 2: vs.vcoBus[i] = osc.saw - 5.0f; break; // centred on 0 V
        default: vs.vcoBus[i] = osc.pulse - 5.0f; break;
        }
    }

    // 4. Ring modulator; the small X term lets a little of X through.
    const float ringX = rmX < 3 ? vs.vcoBus[rmX] : in(jack::rm_x);
    float ringY;
    switch (rmY) {
    case 0: ringY = vs.vcoBus[0]; break;
    case 1: ringY = vs.vcoBus[1]; break;
    case 2: ringY = whiteNoise; break;
    default: ringY = in(jack::rm_y); break;
    }
    vs.ringOut = 10.0f * padeTanh(ringY * ringX * 0.020000001f + ringX * 0.00080000004f);
    slot(jack::rm_out) = vs.ringOut;
    if (v == 0)
        status.ringLevel = lampPeak(status.ringLevel, std::fabs(vs.ringOut) * 0.2f);

    // 5. VCF-1. The noise input always leaks a little white noise.
    {
        const float input = in(jack::vcf1_in) * vcf1Lvl[4] + vcf1Lvl[1] * vs.vcoBus[1]
                            + ((vcf1Lvl[3] + 0.0002f) * whiteNoise + vcf1Lvl[2] * vs.vcoBus[2]
                               + vcf1Lvl[0] * vs.vcoBus[0]);
        const float octaves = in(jack::vcf1_cv) * vcf1Mod[3] + vs.envOut[vcf1EnvSel] * vcf1Mod[1]
                              + (lfo1 * vcf1Mod[2] + vcf1Base + k1 * vcf1Mod[0]);
        const float fc = fastExp2(dsp::clampf(octaves, 2.0f, 15.2f));
        float out;
        if (vcf1Model == 1) {
            out = vs.svf1.process(input, fc, vcf1Res, vcf1Mode, r);
        } else {
            const float amount = dsp::clampf(in(jack::vcf1_rescv) * 0.47f + vcf1LadderRes, 0.0f, 5.5f);
            out = vs.ladder.process(input, fc, amount, r);
        }
        vs.vcf1Out = out;
        slot(jack::vcf1_out) = out;
        if (v == 0) {
            status.vcf1Over = lampPeak(status.vcf1Over, std::fabs(input) > 6.5f ? 1.0f : 0.0f);
            status.vcf1Level = lampPeak(status.vcf1Level, std::fabs(out) * 0.25f);
        }
    }

    // 6. VCF-2 (state-variable).
    {
        const float input = in(jack::vcf2_in) * vcf2Lvl[4] + (vcf2Lvl[1] * vs.vcoBus[1] + vcf2Lvl[0] * vs.vcoBus[0])
                            + (vcf2Lvl[3] * vs.ringOut + whiteNoise * 0.0002f + vcf2Lvl[2] * vs.vcoBus[2]);
        const float octaves = in(jack::vcf2_cv) * vcf2Mod[3] + vs.envOut[vcf2EnvSel] * vcf2Mod[1]
                              + (lfo1 * vcf2Mod[2] + vcf2Base + k1 * vcf2Mod[0]);
        const float fc = fastExp2(dsp::clampf(octaves, 2.0f, 15.2f));
        const float out = vs.svf2.process(input, fc, vcf2Res, vcf2Mode, r);
        vs.vcf2Out = out;
        slot(jack::vcf2_out) = out;
        if (v == 0) {
            status.vcf2Over = lampPeak(status.vcf2Over, std::fabs(input) > 6.5f ? 1.0f : 0.0f);
            status.vcf2Level = lampPeak(status.vcf2Level, std::fabs(out) * 0.25f);
        }
    }

    // 7. VCA-1 and VCA-2. Exponential law: 10 V is unity gain and each volt is
    // 10 dB, capped at 2; linear law: 10 V is unity, capped at 2.
    {
        static constexpr int vcaIn[2] = {jack::vca1_in, jack::vca2_in};
        static constexpr int vcaCv[2] = {jack::vca1_cv, jack::vca2_cv};
        static constexpr int vcaOut[2] = {jack::vca1_out, jack::vca2_out};
        const float* lvl[2] = {vca1Lvl, vca2Lvl};
        const float* mod[2] = {vca1Mod, vca2Mod};
        const float gainBase[2] = {vca1Gain, vca2Gain};
        float* over[2] = {&status.vca1Over, &status.vca2Over};
        float* level[2] = {&status.vca1Level, &status.vca2Level};
        float outs[2];
        for (int m = 0; m < 2; ++m) {
            const float* L = lvl[m];
            const float* D = mod[m];
            const float audio = L[0] * vs.vcf1Out + L[1] * vs.vcf2Out + in(vcaIn[m]) * L[2];
            const float cv = D[0] * vs.envOut[vcaEnvSel[m]] + gainBase[m] + in(vcaCv[m]) * D[1];
            float gain;
            if (vcaExp[m]) {
                gain = 0.0f;
                if (cv > 0.0f) {
                    gain = fastExp2((cv - 10.0f) * 1.660964f);
                    gain = gain < 2.0f ? gain : 2.0f;
                }
            } else {
                gain = dsp::clampf(cv * 0.1f, 0.0f, 2.0f);
            }
            const float out = 11.0f * padeTanh(gain * audio * 0.09090909f);
            outs[m] = out;
            slot(vcaOut[m]) = out;
            if (v == 0) {
                *over[m] = lampPeak(*over[m], std::fabs(audio) > 6.5f ? 1.0f : 0.0f);
                *level[m] = lampPeak(*level[m], std::fabs(out) * 0.25f);
            }
        }
        vs.vca1Out = outs[0];
        vs.vca2Out = outs[1];
    }

    // 8. Amplifier.
    const float amp = 10.0f * padeTanh(in(jack::amp_in) * ampGain * 0.1f);
    slot(jack::amp_out) = amp;

    // 9. Envelope follower, normalled from the amplifier: 4 ms up, 60 ms down.
    const float efIn = hasCord(jack::ef_in) ? in(jack::ef_in) : amp;
    const float efTarget = 2.0f * std::fabs(efIn);
    vs.efLevel += (efTarget - vs.efLevel) * (vs.efLevel < efTarget ? efAttack : efRelease);
    const float efOut = vs.efLevel < 10.0f ? vs.efLevel : 10.0f;
    slot(jack::ef_out) = efOut;
    if (v == 0)
        status.efLevel = dsp::clampf(efOut * 0.2f, 0.0f, 1.0f);

    // 10. Integrator, normalled from the follower: falling is slower than rising.
    const double intIn = hasCord(jack::int_in) ? in(jack::int_in) : efOut;
    const float coef = intIn > vs.intLevel ? intCoef : 0.87f * intCoef;
    vs.intLevel += (intIn - vs.intLevel) * static_cast<double>(coef);
    slot(jack::int_out) = static_cast<float>(vs.intLevel);

    // 11. Mixer, with its saturating output and the inverted output.
    const float mix = in(jack::mix_in2) * mixLvl[1] + in(jack::mix_in1) * mixLvl[0] + in(jack::mix_in3) * mixLvl[2];
    slot(jack::mix_out) = 13.0f * padeTanh(mix * 0.07692308f);
    slot(jack::mix_inv) = 13.0f * padeTanh(-mix * 0.07692308f);

    // 12. LFO lamps.
    if (v == 0) {
        status.lfo1Lamp = dsp::clampf(std::fabs(jackValue[jack::lfo1_out][0]) * 0.15f, 0.0f, 1.0f);
        status.lfo2Lamp = dsp::clampf(std::fabs(jackValue[jack::lfo2_out][0]) * 0.15f, 0.0f, 1.0f);
    }
}
