// The oscillators, filters and VCAs of four voices at once (voices v .. v + 3
// on lanes 0 .. 3). Every value is computed with the same float operations in
// the same order as the one-voice chain in engine_voice.cpp, so the two give
// the same samples; a voice's jack slots for the four voices lie side by side
// in jackValue and are read and written as one vector.

#include <cmath>
#include <cstring>

#include "voice_lanes.h"
#include "zq48_engine.h"

using lanes::F;
using lanes::I;

namespace {

// The lane helpers treat the jackValue slots of lanes::width consecutive voices as one F, so the
// vector width must equal the engine's lane width or loads and stores would cover the wrong
// voices.
static_assert(lanes::width == ZQ48Engine::laneWidth);

// Copies lanes::width floats starting at slots into one vector; memcpy puts no alignment demand on
// the jack row, and v + width must stay within it.
inline F loadSlots(const float* slots) noexcept
{
    F x;
    std::memcpy(&x, slots, sizeof x);
    return x;
}

inline void storeSlots(float* slots, F x) noexcept
{
    std::memcpy(slots, &x, sizeof x);
}

// An input for four voices, as readInput reads it for each.
inline F readInputLanes(const ZQ48Engine& e, int jackIndex, int v) noexcept
{
    // A negative cableSource means no cord, and every lane then reads 0 V.
    const int s = e.cableSource[jackIndex];
    if (s < 0)
        return lanes::splat(0.0f);
    // A per-voice source gives each lane its own voice's slot; a shared source's single value in
    // slot 0 is copied to all four lanes.
    const F x = jackDefs[s].perVoice == 1 ? loadSlots(&e.jackValue[s][v]) : lanes::splat(e.jackValue[s][0]);
    // Non-finite values are replaced by 0 before the clamp, so NaN or infinity from a source reads
    // as 0 V on that lane only.
    return lanes::clampf(lanes::select(lanes::isFinite(x), x, 0.0f), -volts::inputLimit, volts::inputLimit);
}

// A per-voice field of VoiceState for four voices.
template <typename Field> inline F gather(const VoiceState* vs, Field field) noexcept
{
    // Reads four consecutive VoiceState entries, so vs must leave room for four voices.
    return F{field(vs[0]), field(vs[1]), field(vs[2]), field(vs[3])};
}

// At one volt per octave, 1 V gives 130.812 Hz and 2 V gives 261.62 Hz.
constexpr float c2Hz = 65.406f; // 0 V: MIDI note 36

} // namespace

void ZQ48Engine::oscillatorLanes(int v, float lfo1) noexcept
{
    VoiceState* const vs = &voices[v];

    // Drift, one voice at a time (a new target every 4096 samples).
    F drifts[3];
    for (int l = 0; l < lanes::width; ++l) {
        VoiceState& voice = vs[l];
        // The counter runs 0..4095 and wraps on the 4096th increment; the draw below repeats
        // voiceDriftTargets step for step, and the two must stay identical for the paths to match.
        if (++voice.driftCounter > 4095) {
            voice.driftCounter = 0;
            for (int i = 0; i < 3; ++i) {
                uint32_t x = voice.driftRng;
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                voice.driftRng = x;
                voice.driftTarget[i] = static_cast<float>(static_cast<int32_t>(x)) * 2.7939677e-12f * drift;
            }
        }
        for (int i = 0; i < 3; ++i) {
            // Each internal sample closes 0.05% of the gap to the target, a time constant of about
            // 2000 samples.
            voice.drift[i] += (voice.driftTarget[i] - voice.drift[i]) * 0.0005f;
            drifts[i][l] = voice.drift[i];
        }
    }

    // Pitch in volts and pulse width, as oscillatorControl computes them.
    const F k1 = loadSlots(&jackValue[jack::kb_cv1][v]);
    F cv[3];
    for (int i = 0; i < 3; ++i)
        cv[i] = k1 * keyOn[i] + lfo1 * vcoMod[i][0] + (drifts[i] + pitchOffset[i]);
    cv[0] += readInputLanes(*this, jack::vco1_ext, v) * vcoMod[0][1];
    cv[1] += readInputLanes(*this, jack::vco2_ext, v) * vcoMod[1][2] +
             loadSlots(&jackValue[jack::adsr1_out][v]) * vcoMod[1][1];
    // The sample-and-hold output is shared, so its slot 0 is multiplied in as a scalar for all
    // lanes.
    cv[2] += readInputLanes(*this, jack::vco3_ext, v) * vcoMod[2][2] + jackValue[jack::sh_out][0] * vcoMod[2][1];
    // Only VCO-1 has a PWM input; the other two use their fixed pulse widths on every lane.
    const F pw[3] = {pwCoef[0] + pwmDepth * readInputLanes(*this, jack::vco1_pwm, v), lanes::splat(pwCoef[1]),
                     lanes::splat(pwCoef[2])};

    // The three frequencies first: three independent chains side by side.
    F freq[3];
    for (int i = 0; i < 3; ++i) {
        // The clamp keeps exp2 in range: -14 V gives about 0.004 Hz and 11 V about 133950 Hz,
        // before the limits below.
        F f = lanes::fastExp2(lanes::clampf(cv[i], -14.0f, 11.0f)) * c2Hz;
        // A NaN frequency fails the comparison and becomes 0.02 Hz.
        f = lanes::select(f > 0.02f, f, 0.02f);
        freq[i] = lanes::select(f < vcoMaxHz, f, vcoMaxHz);
    }

    for (int i = 0; i < 3; ++i) {
        const F f = freq[i];
        F sine, tri, saw, pulse;
        // A synced oscillator runs lane by lane through the scalar oscillatorProcess; otherwise
        // the four cores are loaded into one vector oscillator and stored back afterwards.
        if (oscillatorSynced(i)) {
            for (int l = 0; l < lanes::width; ++l) {
                oscillatorProcess(v + l, i, f[l], pw[i][l]);
                const VcoCore& osc = vs[l].vco[i];
                sine[l] = osc.sine;
                tri[l] = osc.tri;
                saw[l] = osc.saw;
                pulse[l] = osc.pulse;
            }
        } else {
            VcoCore* const cores[lanes::width] = {&vs[0].vco[i], &vs[1].vco[i], &vs[2].vco[i], &vs[3].vco[i]};
            lanes::Vco osc;
            osc.load(cores);
            osc.process(f, pw[i], internalRate);
            osc.store(cores);
            sine = osc.sine;
            tri = osc.tri;
            saw = osc.saw;
            pulse = osc.pulse;
        }

        // Each VCO owns six table entries, four outputs followed by two inputs, so VCO i's sine is
        // at 6 * i (0, 6, 12).
        const int j = jack::vco1_sine + 6 * i;
        storeSlots(&jackValue[j][v], sine);
        storeSlots(&jackValue[j + 1][v], tri);
        storeSlots(&jackValue[j + 2][v], saw);
        storeSlots(&jackValue[j + 3][v], pulse);
        // On the internal bus the saw and pulse are shifted down by 5 V; the jacks keep the
        // unshifted waves.
        const F bus = vcoWave[i] == 0 ? sine : vcoWave[i] == 1 ? tri : vcoWave[i] == 2 ? saw - 5.0f : pulse - 5.0f;
        for (int l = 0; l < lanes::width; ++l)
            vs[l].vcoBus[i] = bus[l];
    }
}

void ZQ48Engine::filterLanes(int v, float lfo1) noexcept
{
    VoiceState* const vs = &voices[v];
    const F k1 = loadSlots(&jackValue[jack::kb_cv1][v]);
    const F bus0 = gather(vs, [](const VoiceState& s) { return s.vcoBus[0]; });
    const F bus1 = gather(vs, [](const VoiceState& s) { return s.vcoBus[1]; });
    const F bus2 = gather(vs, [](const VoiceState& s) { return s.vcoBus[2]; });
    // vcf1EnvSel and vcf2EnvSel index this table and must be 0 or 1.
    static constexpr int envJack[2] = {jack::adsr1_out, jack::adsr2_out}; // the envelopes' outputs, envOut

    // VCF-1, as filter1Control and voiceFilter1 compute it.
    const F input1 = readInputLanes(*this, jack::vcf1_in, v) * vcf1Lvl[4] + vcf1Lvl[1] * bus1 +
                     ((vcf1Lvl[3] + 0.0002f) * whiteNoise + vcf1Lvl[2] * bus2 + vcf1Lvl[0] * bus0);
    const F octaves1 = readInputLanes(*this, jack::vcf1_cv, v) * vcf1Mod[3] +
                       loadSlots(&jackValue[envJack[vcf1EnvSel]][v]) * vcf1Mod[1] +
                       (lfo1 * vcf1Mod[2] + vcf1Base + k1 * vcf1Mod[0]);
    // Clamping to 2..15.2 octaves keeps the cutoff between 4 Hz and about 37.6 kHz.
    const F fc1 = lanes::fastExp2(lanes::clampf(octaves1, 2.0f, 15.2f));
    F out1;
    // Model 1 is the state-variable filter; every other value selects the ladder.
    if (vcf1Model == 1) {
        SvfFilter* const f[lanes::width] = {&vs[0].svf1, &vs[1].svf1, &vs[2].svf1, &vs[3].svf1};
        lanes::Svf svf;
        svf.load(f);
        out1 = svf.process(input1, fc1, vcf1Res, vcf1Mode, internalRate);
        svf.store(f);
    } else {
        // The resonance input adds 0.47 per volt to the knob, then clamps to 0..5.5: 5 V on a knob
        // of 1 gives 3.35.
        const F amount = lanes::clampf(readInputLanes(*this, jack::vcf1_rescv, v) * 0.47f + vcf1LadderRes, 0.0f, 5.5f);
        LadderFilter* const f[lanes::width] = {&vs[0].ladder, &vs[1].ladder, &vs[2].ladder, &vs[3].ladder};
        lanes::Ladder ladder;
        ladder.load(f);
        I finite;
        // The lane mask that process fills is handed on to store.
        out1 = ladder.process(input1, fc1, amount, internalRate, finite);
        ladder.store(f, finite);
    }
    storeSlots(&jackValue[jack::vcf1_out][v], out1);
    // The output also goes to VoiceState, where code outside the jack table reads it.
    for (int l = 0; l < lanes::width; ++l)
        vs[l].vcf1Out = out1[l];

    // VCF-2, as filter2Control and voiceFilter2 compute it.
    const F ring = gather(vs, [](const VoiceState& s) { return s.ringOut; });
    // Unlike VCF-1, noise enters VCF-2 only at the fixed 0.0002 level; the fourth level scales the
    // voice's ring modulator output instead.
    const F input2 = readInputLanes(*this, jack::vcf2_in, v) * vcf2Lvl[4] + (vcf2Lvl[1] * bus1 + vcf2Lvl[0] * bus0) +
                     (vcf2Lvl[3] * ring + whiteNoise * 0.0002f + vcf2Lvl[2] * bus2);
    const F octaves2 = readInputLanes(*this, jack::vcf2_cv, v) * vcf2Mod[3] +
                       loadSlots(&jackValue[envJack[vcf2EnvSel]][v]) * vcf2Mod[1] +
                       (lfo1 * vcf2Mod[2] + vcf2Base + k1 * vcf2Mod[0]);
    const F fc2 = lanes::fastExp2(lanes::clampf(octaves2, 2.0f, 15.2f));
    SvfFilter* const f2[lanes::width] = {&vs[0].svf2, &vs[1].svf2, &vs[2].svf2, &vs[3].svf2};
    lanes::Svf svf2;
    svf2.load(f2);
    const F out2 = svf2.process(input2, fc2, vcf2Res, vcf2Mode, internalRate);
    svf2.store(f2);
    storeSlots(&jackValue[jack::vcf2_out][v], out2);
    for (int l = 0; l < lanes::width; ++l)
        vs[l].vcf2Out = out2[l];

    // The lamps follow voice 0 alone, which is lane 0 of the group starting at voice 0.
    if (v == 0) {
        moduleLamps(status.vcf1Over, status.vcf1Level, input1[0], out1[0]);
        moduleLamps(status.vcf2Over, status.vcf2Level, input2[0], out2[0]);
    }
}

void ZQ48Engine::amplifierLanes(int v) noexcept
{
    VoiceState* const vs = &voices[v];
    const F vcf1 = loadSlots(&jackValue[jack::vcf1_out][v]);
    const F vcf2 = loadSlots(&jackValue[jack::vcf2_out][v]);
    static constexpr int envJack[2] = {jack::adsr1_out, jack::adsr2_out};

    // Exponential mode gives gain 1 at 10 V and 10 dB less per volt below (9 V: 0.316), 0 at or
    // under 0 V, capped at 2; linear mode gives 0.1 per volt, so 5 V is 0.5.
    auto gain = [this](int m, F cv) {
        if (vcaExp[m]) {
            const F g = lanes::fastExp2((cv - 10.0f) * 1.660964f);
            return lanes::select(cv > 0.0f, lanes::select(g < 2.0f, g, 2.0f), 0.0f);
        }
        return lanes::clampf(cv * 0.1f, 0.0f, 2.0f);
    };
    auto saturate = [](F g, F audio) {
        // Soft clipping at 11 V: small signals pass at gain g, and a lane with zero audio gives
        // exactly 0 whatever its gain.
        return lanes::select(audio != 0.0f, 11.0f * lanes::padeTanh(g * audio * 0.09090909f), 0.0f);
    };

    // Each VCA mixes VCF-1, VCF-2 and its input jack with its three level knobs.
    const F audio1 = vca1Lvl[0] * vcf1 + vca1Lvl[1] * vcf2 + readInputLanes(*this, jack::vca1_in, v) * vca1Lvl[2];
    const F cv1 = vca1Mod[0] * loadSlots(&jackValue[envJack[vcaEnvSel[0]]][v]) + vca1Gain +
                  readInputLanes(*this, jack::vca1_cv, v) * vca1Mod[1];
    const F out1 = saturate(gain(0, cv1), audio1);

    const F audio2 = vca2Lvl[0] * vcf1 + vca2Lvl[1] * vcf2 + readInputLanes(*this, jack::vca2_in, v) * vca2Lvl[2];
    const F cv2 = vca2Mod[0] * loadSlots(&jackValue[envJack[vcaEnvSel[1]]][v]) + vca2Gain +
                  readInputLanes(*this, jack::vca2_cv, v) * vca2Mod[1];
    const F out2 = saturate(gain(1, cv2), audio2);

    // Both outputs go to the jack slots and to VoiceState, as the filters' do.
    storeSlots(&jackValue[jack::vca1_out][v], out1);
    storeSlots(&jackValue[jack::vca2_out][v], out2);
    for (int l = 0; l < lanes::width; ++l) {
        vs[l].vca1Out = out1[l];
        vs[l].vca2Out = out2[l];
    }
    if (v == 0) {
        moduleLamps(status.vca1Over, status.vca1Level, audio1[0], out1[0]);
        moduleLamps(status.vca2Over, status.vca2Level, audio2[0], out2[0]);
    }
}
