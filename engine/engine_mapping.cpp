// Parameter mapping: at a render call whose panel values, cords, rate, voice
// mode or bend changed, the 219 panel values become the voltages,
// frequencies, coefficients, gains and switch positions that the modules use
// per sample. The only place where expMap's logarithm and the pan
// law's sine and cosine are evaluated.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/primitives.h"
#include "zq48_engine.h"

using dsp::expMap;
using dsp::fastExp2;
using dsp::onePoleCoeff;

namespace {

// A panel value as the mapping reads it: a value that is not a finite number
// (a broken host or file) counts as the control's default.
struct PanelReader {
    const float* params;

    float operator()(int control) const noexcept
    {
        const float v = params[control];
        return std::isfinite(v) ? v : controlDefs[control].defaultValue;
    }

    // A stepped control's position: the nearest whole number (halves away from
    // zero), held within 0 .. positions - 1 so that no value indexes outside a table.
    int index(int control, int positions) const noexcept
    {
        const float v = std::clamp((*this)(control), 0.0f, static_cast<float>(positions - 1));
        return static_cast<int>(std::round(v));
    }
};

} // namespace

// Whether the mapping's inputs are those of the last mapping: the panel
// values (bit for bit), the rate, the voice mode, the bend and the cords.
bool ZQ48Engine::mappingHolds() const noexcept
{
    return mappingValid && internalRate == mappedRate && keyboard.mode == mappedMode &&
           keyboard.polyCount == mappedPolyCount && std::memcmp(&bendInput, &mappedBend, sizeof bendInput) == 0 &&
           std::memcmp(params, mappedParams, sizeof params) == 0 &&
           std::memcmp(cableSource, mappedCables, sizeof cableSource) == 0;
}

void ZQ48Engine::updateParameters() noexcept
{
    if (!idleShortcuts || !mappingHolds()) {
        mapParameters();
        std::memcpy(mappedParams, params, sizeof params);
        std::memcpy(mappedCables, cableSource, sizeof cableSource);
        mappedRate = internalRate;
        mappedMode = keyboard.mode;
        mappedPolyCount = keyboard.polyCount;
        mappedBend = bendInput;
        mappingValid = true;
    }
    // The step is the sequencer's own: held within the steps in use at every call.
    if (sequencer.step >= sequencer.steps || sequencer.step < 0)
        sequencer.step = 0;
}

void ZQ48Engine::mapParameters() noexcept
{
    const PanelReader p{params};
    const float r = internalRate;
    rateInv = 1.0f / r;
    rateInvD = 1.0 / static_cast<double>(r);
    vcoMaxHz = 0.45f * r;

    // VCO-1, VCO-2, VCO-3: pitch, range, fine, pulse width, wave, key CV.
    static constexpr float octave[6] = {-5, -2, -1, 0, 1, 2}; // LO, 32', 16', 8', 4', 2'
    static constexpr int waveCtl[3] = {ctl::vco1_wave, ctl::vco2_wave, ctl::vco3_wave};
    static constexpr int keyCvCtl[3] = {ctl::vco1_keycv, ctl::vco2_keycv, ctl::vco3_keycv};
    for (int i = 0; i < 3; ++i) {
        const int base = ctl::vco1_pw + 4 * i; // pw, range, pitch, fine
        const int range = p.index(base + 1, 6);
        const float pitch = p(base + 2);
        const float m = range == 0 ? 2.0f : 1.0f; // PITCH spans +-2 V in LO, else +-1 V
        pitchOffset[i] = ((pitch - 0.5f) + pitch - 0.5f) * m + (p(base + 3) - 0.5f) * 0.16666667f + octave[range];
        pwCoef[i] = p(base) * 0.8f + 0.1f;
        vcoWave[i] = p.index(waveCtl[i], 4);
        keyOn[i] = p.index(keyCvCtl[i], 2) == 0 ? 1.0f : 0.0f;
    }

    // VCO modulation depths; an attenuator at 1/10 scales its depth.
    auto att = [&](int control) { return p.index(control, 2) == 0 ? 0.1f : 1.0f; };
    vcoMod[0][0] = p(ctl::vco1_mod1) * att(ctl::vco1_att1);
    vcoMod[0][1] = p(ctl::vco1_mod2) * att(ctl::vco1_att2);
    vcoMod[0][2] = 0;
    vcoMod[1][0] = p(ctl::vco2_mod1) * att(ctl::vco2_att1);
    vcoMod[1][1] = p(ctl::vco2_mod2) * att(ctl::vco2_att2);
    vcoMod[1][2] = p(ctl::vco2_mod3) * att(ctl::vco2_att3);
    vcoMod[2][0] = p(ctl::vco3_mod1) * att(ctl::vco3_att1);
    vcoMod[2][1] = p(ctl::vco3_mod2) * att(ctl::vco3_att2);
    vcoMod[2][2] = p(ctl::vco3_mod3) * att(ctl::vco3_att3);
    vcoStrongSync[0] = true; // VCO-1 has no sync input
    vcoStrongSync[1] = p.index(ctl::vco2_syncmode, 2) == 0;
    vcoStrongSync[2] = p.index(ctl::vco3_syncmode, 2) == 0;
    pwmDepth = p(ctl::vco1_pwm) * 0.1f;

    // Ring modulator sources: X 0..2 a VCO, 3 Ext; Y 0 VCO-1, 1 VCO-2, 2 noise, 3 Ext.
    rmX = p.index(ctl::rm_x, 4);
    rmY = p.index(ctl::rm_y, 4);

    // Filters: cutoff as log2 of Hz, 20 Hz .. 30 kHz.
    vcf1Base = p(ctl::vcf1_cutoff) * 10.550747f + 4.321928f;
    vcf2Base = p(ctl::vcf2_cutoff) * 10.550747f + 4.321928f;
    vcf1Res = p(ctl::vcf1_res);
    vcf1LadderRes = p(ctl::vcf1_res) * 5.3f;
    vcf2Res = p(ctl::vcf2_res);
    for (int k = 0; k < 5; ++k) {
        vcf1Lvl[k] = p(ctl::vcf1_lvl1 + k);
        vcf2Lvl[k] = p(ctl::vcf2_lvl1 + k);
    }
    for (int k = 0; k < 4; ++k) {
        vcf1Mod[k] = p(ctl::vcf1_mod1 + k);
        vcf2Mod[k] = p(ctl::vcf2_mod1 + k);
    }
    vcf1EnvSel = p.index(ctl::vcf1_adsr, 2);
    vcf2EnvSel = p.index(ctl::vcf2_adsr, 2);
    vcf2Mode = p.index(ctl::vcf2_mode, 3);

    // VCAs.
    for (int k = 0; k < 3; ++k) {
        vca1Lvl[k] = p(ctl::vca1_lvl1 + k);
        vca2Lvl[k] = p(ctl::vca2_lvl1 + k);
    }
    vca1Mod[0] = p(ctl::vca1_mod1);
    vca1Mod[1] = p(ctl::vca1_mod2);
    vca2Mod[0] = p(ctl::vca2_mod1);
    vca2Mod[1] = p(ctl::vca2_mod2);
    vca1Gain = p(ctl::vca1_gain) * 10.0f;
    vca2Gain = p(ctl::vca2_gain) * 10.0f;
    vcaExp[0] = p.index(ctl::vca1_exp, 2) == 1;
    vcaExp[1] = p.index(ctl::vca2_exp, 2) == 1;
    vcaEnvSel[0] = p.index(ctl::vca1_adsr, 2);
    vcaEnvSel[1] = p.index(ctl::vca2_adsr, 2);

    // Envelopes: times 2 ms .. 10 s (x1/10 in the short range). The attack aims
    // at 13 V with a time constant of 0.682 x its time, so it crosses 10 V after
    // about that time; decay and release use time / 2.3.
    static constexpr int envBase[2] = {ctl::adsr1_a, ctl::adsr2_a};
    static constexpr int envModeCtl[2] = {ctl::adsr1_mode, ctl::adsr2_mode};
    static constexpr int envTimeCtl[2] = {ctl::adsr1_time, ctl::adsr2_time};
    for (int k = 0; k < 2; ++k) {
        const float scale = p.index(envTimeCtl[k], 2) == 1 ? 0.1f : 1.0f;
        const int a = envBase[k];
        EnvelopeParams& e = envParams[k];
        e.mode = p.index(envModeCtl[k], 3);
        e.attackCoef = onePoleCoeff(expMap(p(a), 0.002f, 10.0f) * scale, r * 0.68212825f);
        e.decayCoef = onePoleCoeff(expMap(p(a + 1), 0.002f, 10.0f) * scale, r * 0.43478262f);
        e.sustain = p(a + 2) * 10.0f;
        e.releaseCoef = onePoleCoeff(expMap(p(a + 3), 0.002f, 10.0f) * scale, r * 0.43478262f);
        e.coefs = {e.attackCoef, e.decayCoef, e.sustain, e.releaseCoef};
    }

    // LFOs.
    lfo1Hz = expMap(p(ctl::lfo1_freq), 0.03f, 30.0f);
    lfo2Hz = expMap(p(ctl::lfo2_freq), 0.03f, 30.0f);
    lfo1IncUnplugged = lfoIncrement(0.0f, lfo1Hz, r);
    lfo2IncUnplugged = lfoIncrement(0.0f, lfo2Hz, r);
    lfo2Pw = p(ctl::lfo2_pw) * 0.8f + 0.1f;
    lfo1Wave = p.index(ctl::lfo1_wave, 4);
    lfo2Wave = p.index(ctl::lfo2_wave, 4);
    lfo1KeyTrig = p.index(ctl::lfo1_keytrig, 2) == 0;
    lfo2KeyTrig = p.index(ctl::lfo2_keytrig, 2) == 0;
    lfo1DelayCoef = onePoleCoeff(expMap(p(ctl::lfo1_delay), 0.002f, 10.0f) * 0.43478262f, r);

    // Sample and hold.
    shMode = p.index(ctl::sh_mode, 3);
    shInternal = p.index(ctl::sh_clock, 2) == 1;
    shRate = expMap(p(ctl::sh_rate), 0.3f, 30.0f);
    shInc = static_cast<double>(shRate) * rateInvD;
    shSmooth = onePoleCoeff(0.0003f, r);

    // Amplifier, envelope follower, integrator.
    static constexpr float ampRange[3] = {1000, 100, 10};
    ampGain = p(ctl::amp_gain) * ampRange[p.index(ctl::amp_range, 3)];
    efAttack = onePoleCoeff(0.004f, r);
    efRelease = onePoleCoeff(0.06f, r);
    {
        static constexpr float lagPoints[7] = {0.003f, 0.1f, 0.2f, 0.5f, 1.0f, 2.0f, 3.0f}; // seconds
        const float x = std::clamp(p(ctl::int_lag), 0.0f, 1.0f) * 6.0f;
        const int j = std::min(static_cast<int>(x), 5);
        const float lag = lagPoints[j] + (lagPoints[j + 1] - lagPoints[j]) * (x - static_cast<float>(j));
        intCoef = onePoleCoeff(lag * 0.43478262f, r);
    }

    // Mixer, reverb, panning: equal-power pan law, 1.0 to both sides at the centre.
    for (int k = 0; k < 3; ++k) {
        mixLvl[k] = p(ctl::mix_lvl1 + k);
        revLvl[k] = p(ctl::rev_lvl1 + k);
        panLvl[k] = p(ctl::pan_lvl1 + k);
        const float a = p(ctl::pan_pos1 + k) * 1.5707963f;
        panGainL[k] = std::cos(a) * 1.4142f;
        panGainR[k] = std::sin(a) * 1.4142f;
    }

    // Phase shifter.
    psLvl1 = p(ctl::ps_lvl1);
    psLvl2 = p(ctl::ps_lvl2);
    psRes = p(ctl::ps_res);
    psInt = p(ctl::ps_int);
    psSpeed = expMap(p(ctl::ps_speed), 0.03f, 10.0f);
    sweepInc = static_cast<double>(psSpeed) * rateInvD;
    psAuto = p.index(ctl::ps_auto, 2) == 0;

    // Standard oscillator: off below 0.02; 110 .. 1760 Hz square or a 1 kHz sine.
    const float stdLevel = p(ctl::std_level);
    stdAmp = stdLevel >= 0.02f ? stdLevel * 5.0f : 0.0f;
    const int stdIndex = p.index(ctl::std_freq, 6);
    stdSine = stdIndex == 5;
    stdFreq = stdSine ? 1000.0f : 110.0f * static_cast<float>(1 << std::min(stdIndex, 4));
    stdInc = stdFreq * rateInv;
    stdDest = p.index(ctl::std_dest, 3);

    // Voltage processor, monitor (a cubic law, 1.0 at 0.7), power, pulse shaper.
    vpVolts = p(ctl::vp_level) * 10.0f;
    const float mon = p(ctl::monitor);
    monitorGain = mon * mon * (mon * 2.915452f);
    powerOn = p.index(ctl::power, 2) == 0;
    psThreshold = p(ctl::pshaper_thr) * 10.0f;
    {
        static constexpr float tx[6] = {0.0f, 0.25f, 0.4f, 0.75f, 0.9f, 1.0f};
        static constexpr float ty[6] = {0.0f, 0.1f, 0.2f, 1.0f, 2.0f, 3.0f}; // seconds
        const float v = p(ctl::pshaper_time);
        int j = 0;
        while (j < 4 && v > tx[j + 1])
            ++j;
        psTime = ty[j] + (ty[j + 1] - ty[j]) * (v - tx[j]) / (tx[j + 1] - tx[j]);
    }

    // Keyboard controller: pitch offset, glide, bender plus MIDI bend.
    keyboard.pitchSemitones = (p(ctl::kb_pitch) - 0.5f) * 12.0f;
    keyboard.portaOn = p.index(ctl::kb_portaon, 2) == 1;
    keyboard.portaTime = expMap(p(ctl::kb_porta), 0.1f, 10.0f) * 0.5f;
    const float bender = p(ctl::kb_bender);
    const float midiBend = std::isfinite(bendInput) ? bendInput : 0.0f;
    bendPosition = std::clamp(((bender - 0.5f) + bender - 0.5f) + midiBend, -1.0f, 1.0f);
    static constexpr float bendRange[4] = {5.0f, 1.0f, 0.1f, 0.0f}; // 5V, 1V, 0.1V, Off
    keyboard.bendVolts = bendPosition * bendRange[p.index(ctl::kb_bendrange, 4)];
    voicesInUse = keyboard.mode == KeyboardController::poly ? std::clamp<int32_t>(keyboard.polyCount, 1, maxVoices) : 1;

    // Routing facts for this chunk.
    mixerInUse = hasCord(jack::mix_in1) || hasCord(jack::mix_in2) || hasCord(jack::mix_in3);
    utilitiesPatched = hasCord(jack::amp_in) || hasCord(jack::ef_in) || hasCord(jack::int_in);
    // A cord from a jack the voice modules write (not the keyboard's), or from
    // a multiple that carries one, into a shared module's input: every
    // voice's signal reaches the shared modules.
    auto voiceWritten = [](int s) { return jackDefs[s].perVoice == 1 && (s < jack::kb_cv1 || s > jack::kb_vel); };
    auto carriesVoices = [&](int s) {
        if (jackDefs[s].kind != JackKind::multiple)
            return voiceWritten(s);
        const int first = jack::mult1_1 + 5 * ((s - jack::mult1_1) / 5);
        for (int m = first; m < first + 5; ++m) {
            const int f = cableSource[m];
            if (f >= 0 && !(f >= first && f < first + 5) &&
                (f >= numJacks || jackDefs[f].kind == JackKind::multiple || voiceWritten(f)))
                return true;
        }
        return false;
    };
    voiceJacksFeedShared = false;
    phaserHeard = false;
    pinkHeard = false;
    cordIntoShared = false;
    cordIntoMultiple = false;
    multiplesFollowQuietly = true;
    controlCordsPlugged = false;
    controlCordsFollowQuietly = true;
    // A jack whose value a quiet chunk leaves as its last sample would: not
    // the noise, nor a module later in the order than the multiples.
    auto followsQuietly = [](int src) {
        return src < numJacks && src != jack::noise_white && src != jack::noise_pink && src != jack::rev_out &&
               src != jack::ps_out && src != jack::out_l && src != jack::out_r;
    };
    // A VCO's jacks, from vco1_sine on: sine, triangle, sawtooth, pulse, then
    // two inputs; its wave switch picks the same four in the same order.
    static constexpr uint32_t shapeAt[6] = {
        VcoCore<float>::sineShape, VcoCore<float>::triangleShape, 0, VcoCore<float>::pulseShape, 0, 0};
    for (int i = 0; i < 3; ++i)
        vcoShapesRead[i] = shapeAt[std::clamp(vcoWave[i], 0, 3)];
    for (int j = 0; j < numJacks; ++j) {
        const int src = cableSource[j];
        if (src >= jack::vco1_sine && src <= jack::vco3_pulse)
            vcoShapesRead[(src - jack::vco1_sine) / 6] |= shapeAt[(src - jack::vco1_sine) % 6];
        phaserHeard = phaserHeard || src == jack::ps_out;
        pinkHeard = pinkHeard || src == jack::noise_pink;
        // Into a multiple, or into a module that exists once for all voices.
        const bool intoControl =
            j == jack::clk_ext || j == jack::clk_cv || (j >= jack::seq_cp_start && j <= jack::seq_cp_end);
        if (src >= 0 && jackDefs[j].kind == JackKind::multiple) {
            cordIntoMultiple = true;
            // From another column it would bring that column's previous sample.
            multiplesFollowQuietly =
                multiplesFollowQuietly && followsQuietly(src) && jackDefs[src].kind != JackKind::multiple;
        } else if (src >= 0 && intoControl) {
            controlCordsPlugged = true;
            controlCordsFollowQuietly = controlCordsFollowQuietly && followsQuietly(src);
        } else if (src >= 0 && !(jackDefs[j].kind == JackKind::input && jackDefs[j].perVoice == 1)) {
            const bool phaserToPanning = src == jack::ps_out && j >= jack::pan_in1 && j <= jack::pan_in3;
            cordIntoShared = cordIntoShared || !phaserToPanning;
        }
        if (src >= 0 && src < numJacks && jackDefs[j].perVoice != 1 && carriesVoices(src))
            voiceJacksFeedShared = true;
    }
    for (int col = 0; col < 2; ++col) {
        const int first = jack::mult1_1 + 5 * col;
        int count = 0;
        for (int j = first; j < first + 5; ++j) {
            const int src = cableSource[j];
            // A cord between two jacks of one column joins what is already joined.
            if (src >= 0 && src < numJacks && !(src >= first && src < first + 5))
                multSources[col][count++] = static_cast<int16_t>(src);
        }
        multSourceCount[col] = count;
        if (count == 0)
            for (int j = first; j < first + 5; ++j)
                std::fill(std::begin(jackValue[j]), std::begin(jackValue[j]) + voicesInUse, 0.0f);
    }

    // Sequencer: the twelve steps and the shared controls.
    static constexpr float divide[6] = {1.0f / 32, 1.0f / 16, 1.0f / 8, 1.0f / 4, 1.0f / 2, 1.0f};
    for (int k = 0; k < Sequencer::numSteps; ++k) {
        const int b = ctl::step1_a + 5 * k; // a, b, c, div, fine
        sequencer.stepA[k] = p(b);
        sequencer.stepB[k] = p(b + 1);
        sequencer.stepC[k] = p(b + 2);
        sequencer.stepDiv[k] = divide[p.index(b + 3, 6)];
        sequencer.stepFine[k] = p(b + 4) + 1.0f;
        sequencer.stepHold[k] = p.index(ctl::step1_hold + k, 2) == 1;
    }
    static constexpr float parRange[3] = {10.0f, 4.0f, 2.0f};
    for (int k = 0; k < 3; ++k)
        sequencer.range[k] = parRange[p.index(ctl::par_range_a + k, 3)];
    sequencer.rate = expMap(p(ctl::clk_rate), 2.0f, 20.0f) * (p.index(ctl::clk_range, 2) == 0 ? 10.0f : 1.0f);
    sequencer.pulseWidth = p(ctl::clk_pw) * 0.8f + 0.1f;
    sequencer.mode = p.index(ctl::ser_mode, 4);
    sequencer.repeat = p.index(ctl::ser_repeat, 2) == 1;
    sequencer.steps = p.index(ctl::ser_steps, 12) + 1;
}
