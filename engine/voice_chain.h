#pragma once
// The voice module chain for one internal sample, written once over the
// sample type T: float runs one voice, a lane vector runs one voice per lane
// (voices first .. first + width - 1). In this order: the two envelope
// generators, VCO drift, the three VCOs, the ring modulator, VCF-1 (ladder or
// state-variable model), VCF-2 and the two VCAs; the amplifier, envelope
// follower, integrator and mixer follow one voice at a time
// (ZQ48Engine::voiceUtilities). Voice 0 also drives the lamps of the panel.
//
// A voice reads only its own jack slots and shared values, never another
// voice's, so running voices side by side gives what running them one by one
// gives. Included by the files that instantiate it for each voice path.

#include <type_traits>

#include "dsp/adsr_core.h"
#include "dsp/lanes.h"
#include "dsp/primitives.h"
#include "zq48_engine.h"

namespace voice_chain {

inline constexpr float c2Hz = 65.406f; // 0 V: MIDI note 36

// An input of the voices first .. first + width - 1: 0 V without a cord; a
// shared source gives every voice its one value; non-finite readings give 0;
// held within +-15 V.
template <typename T> inline T readInput(const ZQ48Engine& e, int jackIndex, int first) noexcept
{
    const int s = e.cableSource[jackIndex];
    if (s < 0)
        return dsp::splat<T>(0.0f);
    const T x =
        jackDefs[s].perVoice == 1 ? dsp::loadLanes<T>(&e.jackValue[s][first]) : dsp::splat<T>(e.jackValue[s][0]);
    return dsp::clampf(dsp::select(dsp::isFinite(x), x, 0.0f), -volts::inputLimit, volts::inputLimit);
}

template <typename T> inline T slots(const ZQ48Engine& e, int jackIndex, int first) noexcept
{
    return dsp::loadLanes<T>(&e.jackValue[jackIndex][first]);
}

template <typename T> inline void setSlots(ZQ48Engine& e, int jackIndex, int first, T value) noexcept
{
    dsp::storeLanes(&e.jackValue[jackIndex][first], value);
}

// A VCA's gain for a control voltage. Exponential law: 10 V is unity gain and
// each volt is 10 dB, capped at 2; linear law: 10 V is unity, capped at 2.
template <typename T> inline T vcaGain(bool exponential, T cv) noexcept
{
    if (exponential) {
        const T g = dsp::fastExp2((cv - 10.0f) * 1.660964f);
        return dsp::select(cv > 0.0f, dsp::select(g < 2.0f, g, 2.0f), 0.0f);
    }
    return dsp::clampf(cv * 0.1f, 0.0f, 2.0f);
}

// The VCA's output, saturating softly towards 11 V; no signal in gives exactly 0 V.
template <typename T> inline T vcaOut(T gain, T audio) noexcept
{
    const auto sounding = audio != 0.0f;
    if (!dsp::any(sounding))
        return dsp::splat<T>(0.0f);
    return dsp::select(sounding, 11.0f * dsp::padeTanh(gain * audio * 0.09090909f), 0.0f);
}

// The filters' cutoff law: log2 of Hz, held within 4 Hz .. 37.6 kHz.
template <typename T> inline T cutoffHz(T octaves) noexcept
{
    return dsp::fastExp2(dsp::clampf(octaves, 2.0f, 15.2f));
}

// A filter's prewarped gain for a cutoff in log2 of Hz, computed again only
// when the cutoff moved in some lane (a cutoff standing still, with nothing
// at audio rate reaching it, costs no exponential and no tangent).
template <typename T> inline T filterGain(VoiceLanes<T>& st, int filter, T octaves, float rate) noexcept
{
    if (!dsp::all(octaves == st.cutoffOctaves[filter])) {
        st.cutoffOctaves[filter] = octaves;
        st.cutoffGain[filter] = dsp::prewarpedGain(cutoffHz(octaves), rate);
    }
    return st.cutoffGain[filter];
}

// A VCO's pitch law: 1 V per octave from 65.406 Hz, within 0.02 Hz .. 0.45 x the rate.
template <typename T> inline T pitchHz(T volts, float maxHz) noexcept
{
    T f = dsp::fastExp2(dsp::clampf(volts, -14.0f, 11.0f)) * c2Hz;
    f = dsp::select(f > 0.02f, f, 0.02f);
    return dsp::select(f < maxHz, f, maxHz);
}

// 1. ADSR-1 and ADSR-2 of the voices first .. first + width - 1, one per lane
// of D: gated by the voice's key (or the MANUAL GATE), or by their gate
// inputs in Ext Gate mode; their levels into their jacks.
template <typename D> inline void envelopes(ZQ48Engine& e, int first, bool firstSample) noexcept
{
    using Core = AdsrCore<D>;
    using F = std::conditional_t<Core::width == 1, float, dsp::F4>; // the float lanes of the same voices
    static constexpr int gateJack[2] = {jack::adsr1_gate, jack::adsr2_gate};
    static constexpr int outJack[2] = {jack::adsr1_out, jack::adsr2_out};
    const typename Core::Mask manual = Core::maskOf(e.manualGate);

    for (int k = 0; k < 2; ++k) {
        const EnvelopeParams& ep = e.envParams[k];
        typename Core::Mask gate = Core::maskOf(e.keyGate, first);
        typename Core::Mask retrigger = Core::maskOf(false);
        if (ep.mode == 2) { // Ext Gate: a non-finite reading counts as low (readInput gives 0)
            gate = manual;
            if (e.hasCord(gateJack[k])) {
                bool high[Core::width];
                for (int l = 0; l < Core::width; ++l)
                    high[l] = e.readInput(gateJack[k], first + l) >= volts::gateThreshold;
                gate = gate | Core::maskOf(high, 0);
            }
        } else if (ep.mode == 0 && firstSample && e.triggersPending) { // Gate+Trig
            retrigger = Core::maskOf(e.trigEdge, first);
        }
        Core adsr;
        adsr.load(e.env[k], first);
        adsr.process(gate, retrigger, ep.coefs);
        adsr.store(e.env[k], first);
        if constexpr (Core::width == 1)
            e.jackValue[outJack[k]][first] = static_cast<float>(adsr.level);
        else
            setSlots(e, outJack[k], first, __builtin_convertvector(adsr.level, F));
    }
}

// The voice chain of voices first .. first + width - 1 over the lane state st
// of those voices. first marks the first internal sample of a host sample. D
// runs the envelopes: dsp::D4, four voices per vector of doubles, where the
// code is compiled for AVX; else double, one voice at a time.
template <typename T, typename D>
inline void tick(ZQ48Engine& e, VoiceLanes<T>& st, int first, bool firstSample, float lfo1) noexcept
{
    constexpr int width = dsp::widthOf<T>;
    const int end = first + width < e.voicesInUse ? first + width : e.voicesInUse;

    // 1. Envelopes.
    for (int v = first; v < (dsp::widthOf<D> == 1 ? end : first + width); v += dsp::widthOf<D>)
        envelopes<D>(e, v, firstSample);

    // The drift generators' new targets, one voice at a time (counted at the
    // end of the render call when none is due in it).
    for (int v = first; v < end && !e.driftCountersWait; ++v) {
        if (++e.voices[v].driftCounter > 4095) {
            e.voices[v].driftCounter = 0;
            float targets[3];
            e.voiceDriftTargets(v, targets);
            for (int i = 0; i < 3; ++i)
                dsp::setLane(st.driftTarget[i], v - first, targets[i]);
        }
    }
    const T env[2] = {slots<T>(e, jack::adsr1_out, first), slots<T>(e, jack::adsr2_out, first)};
    const T k1 = slots<T>(e, jack::kb_cv1, first); // key voltage with pitch and bend

    // 2.-3. Drift and the three VCOs: pitch in volts (key, LFO-1, drift, panel
    // and the VCO's own modulation) and pulse width.
    T cv[3];
    for (int i = 0; i < 3; ++i) {
        st.drift[i] = st.drift[i] + (st.driftTarget[i] - st.drift[i]) * 0.0005f;
        cv[i] = k1 * e.keyOn[i] + lfo1 * e.vcoMod[i][0] + (st.drift[i] + e.pitchOffset[i]);
    }
    cv[0] = cv[0] + readInput<T>(e, jack::vco1_ext, first) * e.vcoMod[0][1];
    cv[1] = cv[1] + (readInput<T>(e, jack::vco2_ext, first) * e.vcoMod[1][2] + env[0] * e.vcoMod[1][1]);
    cv[2] = cv[2] +
            (readInput<T>(e, jack::vco3_ext, first) * e.vcoMod[2][2] + e.jackValue[jack::sh_out][0] * e.vcoMod[2][1]);
    const T pw[3] = {e.pwCoef[0] + e.pwmDepth * readInput<T>(e, jack::vco1_pwm, first), dsp::splat<T>(e.pwCoef[1]),
                     dsp::splat<T>(e.pwCoef[2])};

    static constexpr int syncJack[3] = {-1, jack::vco2_sync, jack::vco3_sync}; // VCO-1 has no sync input
    T bus[3];                                                                  // each VCO's selected waveform
    for (int i = 0; i < 3; ++i) {
        const T f = pitchHz(cv[i], e.vcoMaxHz);
        const bool synced = i > 0 && e.hasCord(syncJack[i]);
        const T sync = synced ? readInput<T>(e, syncJack[i], first) : dsp::splat<T>(0.0f);
        VcoCore<T>& osc = st.vco[i];
        const unsigned shapes = e.everyVcoShape ? VcoCore<T>::allShapes : e.vcoShapesRead[i];
        osc.process(f, pw[i], sync, synced, e.vcoStrongSync[i], e.internalRate, shapes);

        const int j = jack::vco1_sine + 6 * i; // sine, triangle, sawtooth, pulse
        if (shapes & VcoCore<T>::sineShape)
            setSlots(e, j, first, osc.sine);
        if (shapes & VcoCore<T>::triangleShape)
            setSlots(e, j + 1, first, osc.tri);
        setSlots(e, j + 2, first, osc.saw);
        if (shapes & VcoCore<T>::pulseShape)
            setSlots(e, j + 3, first, osc.pulse);
        // Sine and triangle as they are, sawtooth and pulse centred on 0 V.
        bus[i] = e.vcoWave[i] == 0   ? osc.sine
                 : e.vcoWave[i] == 1 ? osc.tri
                 : e.vcoWave[i] == 2 ? osc.saw - 5.0f
                                     : osc.pulse - 5.0f;
    }

    // 4. Ring modulator; the small X term lets a little of X through.
    const T x = e.rmX < 3 ? bus[e.rmX] : readInput<T>(e, jack::rm_x, first);
    const T y = e.rmY == 0   ? bus[0]
                : e.rmY == 1 ? bus[1]
                : e.rmY == 2 ? dsp::splat<T>(e.whiteNoise)
                             : readInput<T>(e, jack::rm_y, first);
    const T ring = 10.0f * dsp::padeTanh(y * x * 0.020000001f + x * 0.00080000004f);
    setSlots(e, jack::rm_out, first, ring);
    if (first == 0)
        e.status.ringLevel = ZQ48Engine::lampPeak(e.status.ringLevel, std::fabs(dsp::getLane(ring, 0)) * 0.2f);

    // 5. VCF-1: its input mix (the noise input always leaks a little white
    // noise), its cutoff and, in the ladder model, the feedback amount.
    const T input1 = readInput<T>(e, jack::vcf1_in, first) * e.vcf1Lvl[4] + e.vcf1Lvl[1] * bus[1] +
                     ((e.vcf1Lvl[3] + 0.0002f) * e.whiteNoise + e.vcf1Lvl[2] * bus[2] + e.vcf1Lvl[0] * bus[0]);
    const T octaves1 = readInput<T>(e, jack::vcf1_cv, first) * e.vcf1Mod[3] + env[e.vcf1EnvSel] * e.vcf1Mod[1] +
                       (lfo1 * e.vcf1Mod[2] + e.vcf1Base + k1 * e.vcf1Mod[0]);
    const T g1 = filterGain(st, 0, octaves1, e.internalRate);
    T out1;
    if (e.vcf1Model == 1) {
        out1 = st.svf1.processWithGain(input1, g1, e.vcf1Res, e.vcf1Mode);
    } else {
        const T amount = dsp::clampf(readInput<T>(e, jack::vcf1_rescv, first) * 0.47f + e.vcf1LadderRes, 0.0f, 5.5f);
        out1 = st.ladder.processWithGain(input1, g1, amount);
    }
    setSlots(e, jack::vcf1_out, first, out1);

    // 6. VCF-2 (state-variable).
    const T input2 = readInput<T>(e, jack::vcf2_in, first) * e.vcf2Lvl[4] +
                     (e.vcf2Lvl[1] * bus[1] + e.vcf2Lvl[0] * bus[0]) +
                     (e.vcf2Lvl[3] * ring + e.whiteNoise * 0.0002f + e.vcf2Lvl[2] * bus[2]);
    const T octaves2 = readInput<T>(e, jack::vcf2_cv, first) * e.vcf2Mod[3] + env[e.vcf2EnvSel] * e.vcf2Mod[1] +
                       (lfo1 * e.vcf2Mod[2] + e.vcf2Base + k1 * e.vcf2Mod[0]);
    const T out2 = st.svf2.processWithGain(input2, filterGain(st, 1, octaves2, e.internalRate), e.vcf2Res, e.vcf2Mode);
    setSlots(e, jack::vcf2_out, first, out2);

    // 7. VCA-1 and VCA-2.
    const T audio1 = e.vca1Lvl[0] * out1 + e.vca1Lvl[1] * out2 + readInput<T>(e, jack::vca1_in, first) * e.vca1Lvl[2];
    const T cv1 =
        e.vca1Mod[0] * env[e.vcaEnvSel[0]] + e.vca1Gain + readInput<T>(e, jack::vca1_cv, first) * e.vca1Mod[1];
    const T vca1 = vcaOut(vcaGain(e.vcaExp[0], cv1), audio1);
    const T audio2 = e.vca2Lvl[0] * out1 + e.vca2Lvl[1] * out2 + readInput<T>(e, jack::vca2_in, first) * e.vca2Lvl[2];
    const T cv2 =
        e.vca2Mod[0] * env[e.vcaEnvSel[1]] + e.vca2Gain + readInput<T>(e, jack::vca2_cv, first) * e.vca2Mod[1];
    const T vca2 = vcaOut(vcaGain(e.vcaExp[1], cv2), audio2);
    setSlots(e, jack::vca1_out, first, vca1);
    setSlots(e, jack::vca2_out, first, vca2);

    if (first == 0) {
        ZQ48Engine::moduleLamps(e.status.vcf1Over, e.status.vcf1Level, dsp::getLane(input1, 0), dsp::getLane(out1, 0));
        ZQ48Engine::moduleLamps(e.status.vcf2Over, e.status.vcf2Level, dsp::getLane(input2, 0), dsp::getLane(out2, 0));
        ZQ48Engine::moduleLamps(e.status.vca1Over, e.status.vca1Level, dsp::getLane(audio1, 0), dsp::getLane(vca1, 0));
        ZQ48Engine::moduleLamps(e.status.vca2Over, e.status.vca2Level, dsp::getLane(audio2, 0), dsp::getLane(vca2, 0));
    }
}

// The chain for the lanes first .. first + width - 1 of the engine's
// eight-lane state: in place for eight lanes, on the group's own copy of its
// lanes for fewer (ZQ48Engine::planVoices).
template <typename T, typename D = double>
inline void tickLanes(ZQ48Engine& e, int first, bool firstSample, float lfo1) noexcept
{
    if constexpr (dsp::widthOf<T> == 8)
        tick<T, D>(e, e.voiceLanes, first, firstSample, lfo1);
    else if constexpr (dsp::widthOf<T> == 4)
        tick<T, D>(e, e.groupLanes4[first / 4], first, firstSample, lfo1);
    else
        tick<T, D>(e, e.groupLanes1[first], first, firstSample, lfo1);
}

} // namespace voice_chain
