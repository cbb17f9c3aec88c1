// The parts of the voice chain that run one voice at a time (drift
// generator, amplifier, follower, integrator, mixer), the voice paths (one
// voice at a time, four or eight voices per vector) and sleeping voices.
// The chain itself is voice_chain.h.

#include <algorithm>
#include <bit>
#include <cmath>

#include "dsp/primitives.h"
#include "voice_chain.h"
#include "zq48_engine.h"

using dsp::fastExp2;
using dsp::padeTanh;

// 2. Drift: every 4096 internal samples each VCO of the voice gets a new
// random target (at most about +-6 mV at drift 1).
void ZQ48Engine::voiceDriftTargets(int v, float targets[3]) noexcept
{
    VoiceState& vs = voices[v];
    for (int i = 0; i < 3; ++i) {
        uint32_t x = vs.driftRng;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        vs.driftRng = x;
        targets[i] = static_cast<float>(static_cast<int32_t>(x)) * 2.7939677e-12f * drift;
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

// A sleeping voice 0 lets its module lamps fade; whether any is still lit.
bool ZQ48Engine::fadeVoiceLamps() noexcept
{
    bool lit = false;
    for (float* lamp : {&status.vcf1Over, &status.vcf1Level, &status.vcf2Over, &status.vcf2Level, &status.vca1Over,
                        &status.vca1Level, &status.vca2Over, &status.vca2Level, &status.ringLevel}) {
        *lamp = lampPeak(*lamp, 0.0f);
        lit = lit || *lamp != 0.0f;
    }
    return lit;
}

// 12. LFO lamps, shown with voice 0.
void ZQ48Engine::lfoLamps() noexcept
{
    status.lfo1Lamp = dsp::clampf(std::fabs(jackValue[jack::lfo1_out][0]) * 0.15f, 0.0f, 1.0f);
    status.lfo2Lamp = dsp::clampf(std::fabs(jackValue[jack::lfo2_out][0]) * 0.15f, 0.0f, 1.0f);
}

// The eight-lane form lives in its own file, compiled for AVX2.
void tickVoiceLanesAvx2(ZQ48Engine& e, bool first, float lfo1) noexcept;

VoicePath ZQ48Engine::fastestVoicePath() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2"))
        return VoicePath::eightLanes;
#endif
    return VoicePath::fourLanes;
}

// A voice sounds, or may start to within the chunk, unless every way to its
// outputs is closed: no key, gate or trigger; envelopes idle at 0 V and not
// gated from a cord; both VCAs shut (no gain knob, no control voltage from a
// cord); the follower and integrator settled with nothing plugged in; and no
// cord taking any of the voice's signals to a shared module.
bool ZQ48Engine::voiceMaySound(int v) const noexcept
{
    const KeyboardVoice& kv = keyboard.voices[v];
    const VoiceState& vs = voices[v];
    if (voiceJacksFeedShared || kv.gate || kv.trigCountdown > 0 || manualGate)
        return true;
    static constexpr int gateJack[2] = {jack::adsr1_gate, jack::adsr2_gate};
    for (int k = 0; k < 2; ++k) {
        const EnvelopeBank& bank = env[k];
        if (bank.stageOf(v) != EnvelopeBank::idle || bank.level[v] != 0.0 || bank.gateWas[v] != 0)
            return true;
        if (envParams[k].mode == 2 && hasCord(gateJack[k]))
            return true; // a gate from a cord may rise at any sample
    }
    if (!(vca1Gain <= 0.0f) || !(vca2Gain <= 0.0f))
        return true; // a drone
    if ((hasCord(jack::vca1_cv) && vca1Mod[1] != 0.0f) || (hasCord(jack::vca2_cv) && vca2Mod[1] != 0.0f))
        return true;
    return utilitiesPatched || vs.efLevel != 0.0f || vs.intLevel != 0.0;
}

void ZQ48Engine::planVoices(int hostSamples) noexcept
{
    const int n = voicesInUse;
    // One voice alone runs fastest without lanes.
    groupWidth = voicePath == VoicePath::oneVoice || n == 1 ? 1 : (voicePath == VoicePath::fourLanes || n <= 4 ? 4 : 8);
    groupsRunning = 0;
    for (int v = 0; v < maxVoices; ++v) {
        voiceAwake[v] = v < n && (!sleepingVoices || voiceMaySound(v));
        if (voiceAwake[v])
            groupsRunning |= 1u << (v / groupWidth);
    }
    for (int v = 0; v < maxVoices; ++v) {
        voiceComputed[v] = v < n && ((groupsRunning >> (v / groupWidth)) & 1u) != 0;
        keyGate[v] = keyboard.voices[v].gate || manualGate ? -1 : 0;
    }
    // A trigger rises only at the first host sample that finds it running.
    triggersPending = false;
    for (int v = 0; v < n; ++v)
        triggersPending = triggersPending || keyboard.voices[v].trigCountdown > 0;

    // With no cord into them and nothing left to follow, the amplifier,
    // follower, integrator and mixer hold 0 V for the whole chunk.
    utilitiesRunning = 0;
    for (int v = 0; v < n; ++v) {
        const VoiceState& vs = voices[v];
        utilitiesSettled[v] = !utilitiesPatched && !mixerInUse && vs.efLevel == 0.0f && vs.intLevel == 0.0 &&
                              jackValue[jack::amp_out][v] == 0.0f && jackValue[jack::ef_out][v] == 0.0f &&
                              jackValue[jack::int_out][v] == 0.0f && jackValue[jack::mix_out][v] == 0.0f &&
                              jackValue[jack::mix_inv][v] == 0.0f;
        if (v == 0 && utilitiesSettled[0])
            status.efLevel = 0.0f;
        if (voiceComputed[v] && !utilitiesSettled[v])
            utilitiesRunning |= 1u << v;
    }

    // Each computed voice counts an internal sample towards its next drift
    // target; when none of them gets there in this call, they count all at
    // the end.
    driftStepsLeft = std::max(hostSamples, 0) * factor;
    driftCountersWait = idleShortcuts;
    for (int v = 0; v < n; ++v)
        driftCountersWait = driftCountersWait && (!voiceComputed[v] || voices[v].driftCounter + driftStepsLeft <= 4095);

    reverbSilent = reverb.silent();
    phaserSilent = phaser.silent();

    // Lanes of a running group beyond the voices in use are computed along
    // with it but must keep their state and slots: saved here, put back by
    // restoreUnusedLanes at the end of the chunk.
    unusedLanesFrom = n;
    unusedLanesTo = n % groupWidth == 0 || !voiceComputed[n - 1] ? n : (n / groupWidth + 1) * groupWidth;
    if (unusedLanesTo > n) {
        savedLanes = voiceLanes;
        savedEnv[0] = env[0];
        savedEnv[1] = env[1];
        for (int k = 0; k < numChainOutputs; ++k)
            for (int v = unusedLanesFrom; v < unusedLanesTo; ++v)
                savedSlots[k][v] = jackValue[chainOutputs[k]][v];
    }

    // Narrower running groups take their lanes for the chunk.
    for (int v = 0; v < maxVoices && groupWidth < 8; v += groupWidth) {
        if (((groupsRunning >> (v / groupWidth)) & 1u) == 0)
            continue;
        if (groupWidth == 4)
            dsp::copyLanesOut(groupLanes4[v / 4], voiceLanes, v);
        else if (voiceComputed[v])
            dsp::copyLanesOut(groupLanes1[v], voiceLanes, v);
    }
}

void ZQ48Engine::finishDriftCounters() noexcept
{
    if (!driftCountersWait)
        return;
    for (int v = 0; v < voicesInUse; ++v)
        if (voiceComputed[v])
            voices[v].driftCounter += driftStepsLeft;
    driftCountersWait = false;
}

void ZQ48Engine::putBackGroupLanes() noexcept
{
    if (groupWidth == 8)
        return; // they ran in place
    for (int v = 0; v < maxVoices; v += groupWidth) {
        if (((groupsRunning >> (v / groupWidth)) & 1u) == 0)
            continue;
        if (groupWidth == 4)
            dsp::copyLanesIn(voiceLanes, groupLanes4[v / 4], v);
        else if (voiceComputed[v])
            dsp::copyLanesIn(voiceLanes, groupLanes1[v], v);
    }
}

void ZQ48Engine::restoreUnusedLanes() noexcept
{
    for (int v = unusedLanesFrom; v < unusedLanesTo; ++v) {
        VoiceLanes<float> lane;
        dsp::copyLanesOut(lane, savedLanes, v);
        dsp::copyLanesIn(voiceLanes, lane, v);
        for (int k = 0; k < 2; ++k) {
            env[k].stage[v] = savedEnv[k].stage[v];
            env[k].level[v] = savedEnv[k].level[v];
            env[k].gateWas[v] = savedEnv[k].gateWas[v];
        }
        for (int k = 0; k < numChainOutputs; ++k)
            jackValue[chainOutputs[k]][v] = savedSlots[k][v];
    }
    unusedLanesTo = unusedLanesFrom;
}

// All voices in use, as the voice path runs them; sleeping groups not at all.
void ZQ48Engine::tickVoices(bool first, float lfo1) noexcept
{
    if (groupsRunning != 0) {
        switch (groupWidth == 1 ? VoicePath::oneVoice : voicePath) {
        case VoicePath::eightLanes:
            tickVoiceLanesAvx2(*this, first, lfo1);
            break;
        case VoicePath::fourLanes:
            for (int g = 0; g < 2; ++g)
                if ((groupsRunning >> g) & 1u)
                    voice_chain::tickLanes<dsp::F4>(*this, 4 * g, first, lfo1);
            break;
        default:
            for (int v = 0; v < voicesInUse; ++v)
                if (voiceComputed[v])
                    voice_chain::tickLanes<float>(*this, v, first, lfo1);
            break;
        }
    }

    // The amplifier, follower, integrator and mixer of a voice with nothing
    // plugged into them and nothing left to settle give 0 V, as they hold.
    for (uint32_t running = utilitiesRunning; running != 0; running &= running - 1)
        voiceUtilities(std::countr_zero(running));

    if (!voiceComputed[0]) {
        fadeVoiceLamps();
        status.efLevel = 0.0f;
    }
    lfoLamps();
}
