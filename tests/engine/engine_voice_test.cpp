#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "dsp/primitives.h"
#include "engine_test_support.h"
#include "signal_analysis.h"

using namespace engine_test;
namespace sa = sig;

namespace {
constexpr int factors[] = {1, 2, 4};

double firstTimeAtOrAbove(const std::vector<float>& x, float level, double rate)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] >= level)
            return static_cast<double>(i) / rate;
    return -1;
}
} // namespace

// Init: ADSR-1 rises towards 13 V, turns into decay at exactly 10 V after
// about its attack time (9.3 ms), and settles on its 6 V sustain.
TEST(EngineVoice, InitEnvelopePeaksAtTenVoltsAndSustains)
{
    for (int factor : factors) {
        auto e = makeEngine(factor);
        JackRecorder rec(*e, {jack::adsr1_out, jack::adsr2_out});
        e->keyboard.noteOn(60, 0.8f);
        renderSeconds(*e, 1.5);
        const auto& env = rec.trace(0);
        EXPECT_EQ(sa::peak(env), 10.0) << factor;
        const double attack = dsp::expMap(0.18f, 0.002f, 10.0f);
        EXPECT_NEAR(firstTimeAtOrAbove(env, 10.0f, 48000), attack, 0.1 * attack) << factor;
        EXPECT_NEAR(env.back(), 6.0f, 1e-3f) << factor;
        EXPECT_NEAR(rec.trace(1).back(), 5.0f, 1e-3f) << factor; // ADSR-2 sustain 0.5

        // Release: down to exact zero and idle.
        e->keyboard.noteOff(60);
        renderSeconds(*e, 2.0);
        EXPECT_EQ(rec.trace(0).back(), 0.0f) << factor;
        EXPECT_EQ(e->env[0].stageOf(0), EnvelopeBank::idle) << factor;
    }
}

// Ten-second segments at the highest rate move by less than half a float
// step per sample near their targets; they still arrive.
TEST(EngineVoice, LongDecayArrivesAtItsSustain)
{
    auto e = makeEngine(4);
    set(*e, ctl::adsr1_d, 1.0f); // 10 s, a time constant of 4.3 s
    set(*e, ctl::adsr1_time, 1); // x1/10: 1 s, 0.43 s time constant
    set(*e, ctl::adsr1_s, 0.6f);
    e->keyboard.noteOn(60, 0.8f);
    renderSeconds(*e, 12.0); // about 27 time constants
    EXPECT_NEAR(e->env[0].level[0], 6.0, 1e-6);
    EXPECT_EQ(e->jackValue[jack::adsr1_out][0], 6.0f);
}

// The stated envelope times hold within 1 % at the lowest and the highest
// internal rate: an attack crosses 10 V after its time, a decay or release
// falls from 10 V to 1 V in its time (a time constant of a 2.3rd of it).
// Rendered through a voice for segments up to one second (the x1/10 range).
TEST(EngineVoice, EnvelopeTimesHoldAtEveryRateAndFactor)
{
    struct Rate {
        double hz;
        int factor;
    };
    const Rate rates[] = {{44100, 1}, {192000, 4}};
    struct Case {
        const char* what;
        float knob;
        int timeRange;
    };
    const Case cases[] = {{"1 s (x1/10)", 1.0f, 1}, {"0.14 s", 0.5f, 0}, {"2 ms", 0.0f, 0}};
    auto firstBelow = [](const std::vector<float>& x, size_t from, float level) {
        for (size_t i = from; i < x.size(); ++i)
            if (x[i] <= level)
                return static_cast<double>(i - from);
        return -1.0;
    };
    for (const Rate& r : rates) {
        for (const Case& c : cases) {
            const double seconds = dsp::expMap(c.knob, 0.002f, 10.0f) * (c.timeRange == 1 ? 0.1 : 1.0);
            const double tolerance = seconds * 0.01 + 1.5 / r.hz;                // 1 %, and the sample grid
            const auto samples = static_cast<size_t>(seconds * r.hz * 2.1 + 64); // attack, then decay
            const std::string where =
                std::string(c.what) + " at " + std::to_string(static_cast<int>(r.hz)) + " x" + std::to_string(r.factor);

            // ADSR-1 attacks with this time towards a full sustain; ADSR-2
            // attacks at once and decays with this time towards 0 V.
            auto e = makeEngine(r.factor, r.hz);
            set(*e, ctl::adsr1_a, c.knob);
            set(*e, ctl::adsr1_s, 1.0f);
            set(*e, ctl::adsr1_time, static_cast<float>(c.timeRange));
            set(*e, ctl::adsr2_a, 0.0f);
            set(*e, ctl::adsr2_d, c.knob);
            set(*e, ctl::adsr2_s, 0.0f);
            set(*e, ctl::adsr2_time, static_cast<float>(c.timeRange));
            JackRecorder rec(*e, {jack::adsr1_out, jack::adsr2_out});
            e->keyboard.noteOn(60, 0.8f);
            render(*e, samples);
            const double attack = firstTimeAtOrAbove(rec.trace(0), 10.0f, r.hz);
            EXPECT_NEAR(attack, seconds, tolerance) << "attack " << where;
            // The decay starts at the peak (between host samples above 1x).
            const auto& adsr2 = rec.trace(1);
            const auto peak = static_cast<size_t>(std::max_element(adsr2.begin(), adsr2.end()) - adsr2.begin());
            ASSERT_GT(adsr2[peak], 9.99f) << where;
            const double decay = firstBelow(adsr2, peak, 1.0f) / r.hz;
            EXPECT_NEAR(decay, seconds, tolerance) << "decay " << where;

            // ADSR-1 releases from its 10 V sustain with this time.
            set(*e, ctl::adsr1_r, c.knob);
            rec.clear();
            e->keyboard.noteOff(60);
            render(*e, static_cast<size_t>(seconds * r.hz * 1.1 + 64));
            const double release = firstBelow(rec.trace(0), 0, 1.0f) / r.hz;
            EXPECT_NEAR(release, seconds, tolerance) << "release " << where;
        }
    }
}

// The same for the ten-second segments, from the coefficients the mapping
// gives (a voice's level after n samples has a closed form): at 44.1 kHz 1x
// and 192 kHz 4x, every knob position and both time ranges.
TEST(EngineVoice, EnvelopeCoefficientsGiveTheirTimesUpToTenSeconds)
{
    struct Rate {
        double hz;
        int factor;
    };
    const Rate rates[] = {{44100, 1}, {192000, 4}};
    for (const Rate& r : rates) {
        auto e = makeEngine(r.factor, r.hz);
        const double internal = r.hz * r.factor;
        for (int range : {0, 1}) {
            for (float knob : {0.0f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f}) {
                set(*e, ctl::adsr1_a, knob);
                set(*e, ctl::adsr1_d, knob);
                set(*e, ctl::adsr1_r, knob);
                set(*e, ctl::adsr1_time, static_cast<float>(range));
                e->updateParameters();
                const EnvelopeParams& p = e->envParams[0];
                const double seconds = dsp::expMap(knob, 0.002f, 10.0f) * (range == 1 ? 0.1 : 1.0);
                // Samples until the attack from 0 V towards 13 V reaches 10 V,
                // and until a fall towards 0 V covers 10 V to 1 V.
                const double attack = std::ceil(std::log(3.0 / 13.0) / std::log1p(-double(p.attackCoef))) / internal;
                const double decay = std::ceil(std::log(0.1) / std::log1p(-double(p.decayCoef))) / internal;
                const double release = std::ceil(std::log(0.1) / std::log1p(-double(p.releaseCoef))) / internal;
                const double tolerance = seconds * 0.01 + 1.0 / internal;
                const std::string where = std::to_string(knob) + (range == 1 ? " x1/10" : " x1") + " at " +
                                          std::to_string(static_cast<int>(r.hz)) + " x" + std::to_string(r.factor);
                EXPECT_NEAR(attack, seconds, tolerance) << "attack " << where;
                EXPECT_NEAR(decay, seconds, tolerance) << "decay " << where;
                EXPECT_NEAR(release, seconds, tolerance) << "release " << where;
                if (knob == 1.0f && range == 0)
                    std::printf("10 s segments at %.0f Hz x%d: attack %.3f s, decay %.3f s, release %.3f s\n", r.hz,
                                r.factor, attack, decay, release);
            }
        }
    }
}

TEST(EngineVoice, IntegratorArrivesRisingAndFalling)
{
    auto e = makeEngine(2);
    set(*e, ctl::int_lag, 1.0f);  // 3 s lag, a 1.3 s time constant
    set(*e, ctl::vp_level, 1.0f); // 10 V
    plug(*e, jack::vp_pos, jack::int_in);
    renderSeconds(*e, 20.0); // fifteen time constants
    EXPECT_NEAR(e->jackValue[jack::int_out][0], 10.0f, 1e-5f);

    set(*e, ctl::vp_level, 0.2f); // falls to 2 V, 0.87 times as fast
    renderSeconds(*e, 22.0);
    EXPECT_NEAR(e->jackValue[jack::int_out][0], 2.0f, 1e-5f);
}

TEST(EngineVoice, IntegratorRisesFasterThanItFalls)
{
    auto e = makeEngine(2);
    set(*e, ctl::int_lag, 0.5f); // 0.5 s
    set(*e, ctl::vp_level, 1.0f);
    plug(*e, jack::vp_pos, jack::int_in);
    JackRecorder rec(*e, {jack::int_out});
    renderSeconds(*e, 3.0);
    const double rise = firstTimeAtOrAbove(rec.trace(0), 5.0f, 48000);
    rec.clear();
    set(*e, ctl::vp_level, 0.0f);
    renderSeconds(*e, 3.0);
    double fall = -1;
    for (size_t i = 0; i < rec.trace(0).size(); ++i)
        if (rec.trace(0)[i] <= 5.0f) {
            fall = static_cast<double>(i) / 48000;
            break;
        }
    ASSERT_GT(rise, 0);
    ASSERT_GT(fall, 0);
    EXPECT_NEAR(fall / rise, 1.0 / 0.87, 0.02);
    EXPECT_NEAR(rise, 0.5 * 0.43478262 * std::log(2.0), 0.01);
}

// Gate+Trig restarts the attack on a new Mono key held legato; Gate does not.
TEST(EngineVoice, RetriggerOnlyInGateTrigMode)
{
    for (int mode : {0, 1}) {
        auto e = makeEngine(2);
        SettingValues s;
        s.voices = 1; // Mono
        s.drift = 0;
        applySettings(*e, s);
        set(*e, ctl::adsr1_mode, static_cast<float>(mode));
        e->keyboard.noteOn(60, 0.8f);
        renderSeconds(*e, 1.0); // in sustain at 6 V
        JackRecorder rec(*e, {jack::adsr1_out});
        e->keyboard.noteOn(64, 0.8f);
        renderSeconds(*e, 0.05);
        if (mode == 0)
            EXPECT_GT(sa::peak(rec.trace(0)), 9.99) << "Gate+Trig restarts the attack";
        else
            EXPECT_LT(sa::peak(rec.trace(0)), 6.01) << "Gate holds the sustain";
    }
}

// Ext Gate follows its gate input (at least 5 V) or the MANUAL GATE button;
// the keyboard's gate has no effect.
TEST(EngineVoice, ExtGateFollowsItsInputAndTheManualGate)
{
    auto e = makeEngine(2);
    set(*e, ctl::adsr1_mode, 2);
    e->keyboard.noteOn(60, 0.8f);
    renderSeconds(*e, 0.3);
    EXPECT_EQ(e->jackValue[jack::adsr1_out][0], 0.0f);

    set(*e, ctl::vp_level, 0.49f); // 4.9 V: below the threshold
    plug(*e, jack::vp_pos, jack::adsr1_gate);
    renderSeconds(*e, 0.3);
    EXPECT_EQ(e->jackValue[jack::adsr1_out][0], 0.0f);
    set(*e, ctl::vp_level, 0.5f);
    renderSeconds(*e, 0.5);
    EXPECT_NEAR(e->jackValue[jack::adsr1_out][0], 6.0f, 0.05f);

    plug(*e, -1, jack::adsr1_gate);
    renderSeconds(*e, 2.0);
    EXPECT_EQ(e->jackValue[jack::adsr1_out][0], 0.0f);
    e->manualGate = true;
    renderSeconds(*e, 0.5);
    EXPECT_NEAR(e->jackValue[jack::adsr1_out][0], 6.0f, 0.05f);
}

// Exponential VCA: 10 V is unity, each volt 10 dB, 0 V silence, capped at 2.
TEST(EngineVoice, ExponentialVcaGains)
{
    struct Case {
        float gainKnob;
        double gain;
    };
    const Case cases[] = {{1.0f, 1.0}, {0.9f, 0.31623}, {0.0f, 0.0}, {0.5f, 0.0031623}};
    for (const auto& c : cases) {
        auto e = makeEngine(2);
        set(*e, ctl::vca1_exp, 1);
        set(*e, ctl::vca1_mod1, 0); // no envelope
        set(*e, ctl::vca1_gain, c.gainKnob);
        set(*e, ctl::vca1_lvl1, 0);
        set(*e, ctl::vca1_lvl3, 1);
        set(*e, ctl::vp_level, 0.1f); // 1 V into the VCA's Ext input: well inside its headroom
        plug(*e, jack::vp_pos, jack::vca1_in);
        renderSeconds(*e, 0.01);
        // The output stage saturates softly towards 11 V.
        EXPECT_NEAR(e->jackValue[jack::vca1_out][0], 11.0 * std::tanh(c.gain / 11.0), 1e-6 + c.gain * 1e-3)
            << c.gainKnob;
    }
    // 12 V would be a gain of 10; it stops at 2 (1 V in gives 2 V, saturated a little).
    auto e = makeEngine(2);
    set(*e, ctl::vca1_exp, 1);
    set(*e, ctl::vca1_mod1, 0);
    set(*e, ctl::vca1_gain, 1.0f);
    set(*e, ctl::vca1_mod2, 1.0f);
    set(*e, ctl::vca1_lvl1, 0);
    set(*e, ctl::vca1_lvl3, 1);
    set(*e, ctl::vp_level, 0.2f); // 2 V: into the Ext CV (10 + 2 = 12 V) and, halved, as audio
    plug(*e, jack::vp_pos, jack::vca1_cv);
    plug(*e, jack::vp_pos, jack::vca1_in);
    renderSeconds(*e, 0.01);
    EXPECT_NEAR(e->jackValue[jack::vca1_out][0], 11.0 * std::tanh(4.0 / 11.0), 0.01);
}

TEST(EngineVoice, LinearVcaFollowsTheEnvelope)
{
    auto e = makeEngine(2);
    set(*e, ctl::vca1_lvl1, 0);
    set(*e, ctl::vca1_lvl3, 1);
    set(*e, ctl::vp_level, 0.1f);
    plug(*e, jack::vp_pos, jack::vca1_in);
    e->keyboard.noteOn(60, 0.8f);
    renderSeconds(*e, 1.5);
    // ADSR-1 at its 6 V sustain: gain 0.6 on 1 V.
    EXPECT_NEAR(e->jackValue[jack::vca1_out][0], 0.6f, 0.002f);
}

// With Y silent the ring modulator still lets 0.0008 of X through.
TEST(EngineVoice, RingModulatorLeaksALittleX)
{
    auto e = makeEngine(2);
    set(*e, ctl::rm_x, 3); // Ext
    set(*e, ctl::rm_y, 3); // Ext, unplugged: 0 V
    set(*e, ctl::vp_level, 0.5f);
    plug(*e, jack::vp_pos, jack::rm_x);
    e->keyboard.noteOn(36, 0.8f); // a key held, so that the voice does not sleep
    renderSeconds(*e, 0.01);
    EXPECT_NEAR(e->jackValue[jack::rm_out][0], 10.0 * std::tanh(0.004), 1e-4); // about 0.04 V
    EXPECT_NEAR(e->jackValue[jack::rm_out][0], 0.04f, 1e-3f);
}

// A cord of 10 V into the ladder's resonance CV adds 4.7 to the feedback,
// capped at 5.5: the ladder then rings on by itself.
TEST(EngineVoice, LadderResonanceCvDrivesItIntoOscillation)
{
    auto e = makeEngine(2);
    set(*e, ctl::vcf1_lvl1, 0); // nothing into VCF-1 but the noise leak
    set(*e, ctl::vcf1_mod2, 0); // the envelope leaves the cutoff alone
    set(*e, ctl::vp_level, 1.0f);
    e->keyboard.noteOn(36, 0.8f); // a key held at 0 V, so that the voice does not sleep
    JackRecorder rec(*e, {jack::vcf1_out});
    renderSeconds(*e, 0.5);
    EXPECT_LT(sa::rms(tail(rec.trace(0), 4800)), 0.01);
    plug(*e, jack::vp_pos, jack::vcf1_rescv);
    rec.clear();
    renderSeconds(*e, 1.0);
    EXPECT_GT(sa::rms(tail(rec.trace(0), 4800)), 1.0);
}

// Voices beyond the count in use are not ticked and keep their jack values.
TEST(EngineVoice, UnusedVoicesKeepTheirState)
{
    auto e = makeEngine(2);
    SettingValues s;
    s.voices = 4; // Poly 8
    s.drift = 0;
    applySettings(*e, s);
    for (int note = 60; note < 66; ++note)
        e->keyboard.noteOn(note, 0.8f);
    renderSeconds(*e, 0.2);
    const float saw5 = e->jackValue[jack::vco1_saw][5];
    const float phase5 = e->voiceLanes.vco[0].phase[5];
    ASSERT_NE(e->env[0].level[5], 0.0);

    s.voices = 2; // Poly 4
    applySettings(*e, s);
    renderSeconds(*e, 0.2);
    EXPECT_EQ(e->voicesInUse, 4);
    EXPECT_EQ(e->jackValue[jack::vco1_saw][5], saw5);
    EXPECT_EQ(e->voiceLanes.vco[0].phase[5], phase5);
}
