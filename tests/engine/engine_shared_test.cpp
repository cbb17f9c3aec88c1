#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>

#include "engine_test_support.h"
#include "signal_analysis.h"

using namespace engine_test;
namespace sa = sig;

namespace {
constexpr int factors[] = {1, 2, 4};

SettingValues polySettings(float voices)
{
    SettingValues s;
    s.voices = voices;
    s.drift = 0;
    return s;
}
} // namespace

// Init: 0.75 of the VCA-1 sum on each side plus 0.5 of the reverb, which gets
// 0.35 x 0.6 of the VCA-1 sum. Checked through cords that take the normals' place.
TEST(EngineShared, InitRoutesThroughTheNormals)
{
    auto e = makeEngine(2);
    e->keyboard.noteOn(60, 1.0f);
    renderSeconds(*e, 0.5);

    // With the reverb silenced, the sides carry 0.75 x the VCA-1 output.
    set(*e, ctl::pan_lvl3, 0);
    JackRecorder rec(*e, {jack::out_l, jack::out_r, jack::vca1_out});
    renderSeconds(*e, 0.1);
    for (size_t i = 0; i < rec.trace(0).size(); i += 97) {
        EXPECT_NEAR(rec.trace(0)[i], 0.75f * rec.trace(2)[i], 1e-4f) << i;
        EXPECT_NEAR(rec.trace(1)[i], 0.75f * rec.trace(2)[i], 1e-4f) << i;
    }

    // The Init sound as it leaves: the VCA-1 sum arrives at the output.
    auto out = renderSeconds(*e, 0.5);
    EXPECT_GT(sa::rms(out.left), 0.05);
    EXPECT_NEAR(sa::rms(out.left), sa::rms(out.right), 1e-6);
}

TEST(EngineShared, ReverbIsFedAndMixedAsThePanelSays)
{
    // The reverb alone on the outputs: pan levels of VCA-1 and VCA-2 at 0.
    auto e = makeEngine(2);
    set(*e, ctl::pan_lvl1, 0);
    set(*e, ctl::pan_lvl2, 0);
    e->keyboard.noteOn(60, 1.0f);
    JackRecorder rec(*e, {jack::out_l, jack::rev_out});
    auto out = renderSeconds(*e, 1.0);
    EXPECT_GT(sa::rms(out.left), 0.01); // the reverb sounds
    for (size_t i = 0; i < rec.trace(0).size(); i += 101)
        EXPECT_NEAR(rec.trace(0)[i], 0.5f * rec.trace(1)[i], 1e-5f) << i;

    // No reverb send: the reverb stays silent.
    auto dry = makeEngine(2);
    set(*dry, ctl::rev_lvl1, 0);
    dry->keyboard.noteOn(60, 1.0f);
    JackRecorder dryRec(*dry, {jack::rev_out});
    renderSeconds(*dry, 0.5);
    EXPECT_EQ(sa::peak(dryRec.trace(0)), 0.0);
}

// Equal-power panning: hard left, centre, hard right.
TEST(EngineShared, PanLaw)
{
    struct Case {
        float pos;
        float left;
        float right;
    };
    const Case cases[] = {{0.0f, 1.4142f, 0.0f}, {0.5f, 1.0f, 1.0f}, {1.0f, 0.0f, 1.4142f}, {0.25f, 1.3066f, 0.5412f}};
    for (const auto& c : cases) {
        auto e = makeEngine(1);
        set(*e, ctl::vp_level, 0.1f); // 1 V
        set(*e, ctl::pan_lvl1, 1.0f);
        set(*e, ctl::pan_pos1, c.pos);
        plug(*e, jack::vp_pos, jack::pan_in1);
        JackRecorder rec(*e, {jack::out_l, jack::out_r});
        renderSeconds(*e, 0.01);
        EXPECT_NEAR(rec.trace(0).back(), c.left, 2e-4f) << c.pos;
        EXPECT_NEAR(rec.trace(1).back(), c.right, 2e-4f) << c.pos;
    }
}

// Poly: every voice in use reaches the output, summed; Duo: one voice whose
// second key voltage plays through a cord.
TEST(EngineShared, PolyAndDuoVoicesAreSummed)
{
    for (int factor : factors) {
        // Each note alone, then both: the output carries each voice as it sounds alone.
        auto play = [factor](std::vector<int> notes) {
            auto e = makeEngine(factor);
            applySettings(*e, polySettings(2)); // Poly 4
            for (int n : notes)
                e->keyboard.noteOn(n, 0.8f);
            auto out = renderSeconds(*e, 1.5);
            EXPECT_EQ(e->voicesInUse, 4);
            return tail(out.left, 48000);
        };
        const auto low = play({57});  // 220 Hz
        const auto high = play({64}); // 329.63 Hz
        const auto both = play({57, 64});
        const double a = amplitudeAt(low, 220.0, 48000);
        const double b = amplitudeAt(high, 329.6276, 48000);
        EXPECT_GT(a, 0.03) << factor;
        EXPECT_GT(b, 0.03) << factor;
        EXPECT_NEAR(amplitudeAt(both, 220.0, 48000), a, 0.03 * a) << factor;
        EXPECT_NEAR(amplitudeAt(both, 329.6276, 48000), b, 0.03 * b) << factor;
        EXPECT_LT(amplitudeAt(low, 329.6276, 48000), 0.01 * b) << factor;
    }

    // Duo: the lowest key on CV1 plays VCO-1, the highest on CV2 reaches VCO-2 through a cord.
    auto e = makeEngine(2);
    applySettings(*e, polySettings(0));
    set(*e, ctl::vcf1_cutoff, 1.0f);
    set(*e, ctl::vco2_keycv, 1);   // Off
    set(*e, ctl::vco2_mod3, 1.0f); // Ext depth 1: 1 V per octave
    set(*e, ctl::vcf1_lvl2, 0.8f);
    plug(*e, jack::kb_cv2, jack::vco2_ext);
    e->keyboard.noteOn(57, 0.8f);
    e->keyboard.noteOn(69, 0.8f);
    auto out = renderSeconds(*e, 1.5);
    const auto steady = tail(out.left, 48000);
    EXPECT_GT(amplitudeAt(steady, 220.0, 48000), 0.03);
    EXPECT_GT(amplitudeAt(steady, 440.0 * 1.0, 48000), amplitudeAt(steady, 220.0, 48000) * 0.5);
    EXPECT_NEAR(sa::phaseFrequency(steady, 48000, 220.0), 220.0, 0.01);
    EXPECT_EQ(e->voicesInUse, 1);
}

// A cord re-routes the sound: VCO-1's sine into VCF-1's Ext input replaces the
// silenced internal bus with a pure tone.
TEST(EngineShared, ACordChangesTheSound)
{
    for (int factor : factors) {
        auto e = makeEngine(factor);
        set(*e, ctl::vcf1_lvl1, 0); // VCO-1 no longer feeds VCF-1 internally
        set(*e, ctl::vcf1_lvl5, 0.8f);
        e->keyboard.noteOn(69, 0.8f);
        auto before = renderSeconds(*e, 0.5);
        EXPECT_LT(sa::rms(tail(before.left, 4800)), 0.002) << factor; // only the noise leak, under the VCA

        plug(*e, jack::vco1_sine, jack::vcf1_in);
        renderSeconds(*e, 1.0);
        auto after = renderSeconds(*e, 1.0);
        const double fundamental = amplitudeAt(after.left, 440.0, 48000);
        EXPECT_GT(fundamental, 0.05) << factor;
        // A sine: its second and third partials are far below the fundamental (a sawtooth's are 1/2 and 1/3).
        EXPECT_LT(amplitudeAt(after.left, 880.0, 48000), 0.05 * fundamental) << factor;
        EXPECT_LT(amplitudeAt(after.left, 1320.0, 48000), 0.05 * fundamental) << factor;
    }
}

// Two cords into one column of multiples: all five jacks carry the sum, voice by voice.
TEST(EngineShared, MultiplesSumWhatIsPluggedIn)
{
    auto e = makeEngine(2);
    set(*e, ctl::vp_level, 0.3f); // 3 V
    plug(*e, jack::vp_pos, jack::mult1_1);
    plug(*e, jack::lfo1_out, jack::mult1_4);
    renderSeconds(*e, 0.1);
    const float expected = 3.0f + e->jackValue[jack::lfo1_out][0];
    for (int j = jack::mult1_1; j <= jack::mult1_5; ++j)
        EXPECT_NEAR(e->jackValue[j][0], expected, 1e-5f) << jackDefs[j].id;
    for (int j = jack::mult2_1; j <= jack::mult2_5; ++j)
        EXPECT_EQ(e->jackValue[j][0], 0.0f);

    // A cord between two jacks of the same column adds nothing and feeds nothing back.
    plug(*e, jack::mult1_2, jack::mult1_3);
    renderSeconds(*e, 0.1);
    EXPECT_NEAR(e->jackValue[jack::mult1_5][0], 3.0f + e->jackValue[jack::lfo1_out][0], 1e-5f);

    // Per voice: the keyboard's key voltage through a multiple into each voice's VCO.
    auto p = makeEngine(2);
    applySettings(*p, polySettings(2));
    plug(*p, jack::kb_cv1, jack::mult2_1);
    p->keyboard.noteOn(48, 0.8f);
    p->keyboard.noteOn(60, 0.8f);
    renderSeconds(*p, 0.01);
    EXPECT_NEAR(p->jackValue[jack::mult2_5][0], 1.0f, 1e-6f);
    EXPECT_NEAR(p->jackValue[jack::mult2_5][1], 2.0f, 1e-6f);
}

// Internal clock at 1 Hz: a new value every second, the clock output high for
// the first half of each second.
TEST(EngineShared, SampleAndHoldClock)
{
    auto e = makeEngine(1);
    set(*e, ctl::sh_rate, 0.26144f); // expMap(0.26144, 0.3, 30) = 1.0 Hz
    JackRecorder rec(*e, {jack::sh_out, jack::sh_clkout});
    renderSeconds(*e, 3.05);
    ASSERT_NEAR(e->shRate, 1.0f, 0.002f);
    const auto& out = rec.trace(0);
    const auto& clock = rec.trace(1);
    int changes = 0;
    for (size_t i = 48; i < out.size(); ++i)
        if (std::fabs(out[i] - out[i - 48]) > 1e-3f && (i % 48000) > 300 && (i % 48000) < 47900)
            ++changes;
    EXPECT_EQ(changes, 0); // only at the turns of the second (and the 0.3 ms glide after them)
    const auto rises = sa::risingCrossings(clock, 7.5f);
    ASSERT_EQ(rises.size(), 3u);
    EXPECT_NEAR(rises[1] - rises[0], 48000.0 / e->shRate, 2.0);
    double high = 0;
    for (size_t i = 48000; i < 96000; ++i)
        high += clock[i] > 7.5f ? 1 : 0;
    EXPECT_NEAR(high / 48000, 0.5, 0.002);
    EXPECT_NE(out[60000], out[110000]); // two different samples of the noise
}

TEST(EngineShared, SampleAndHoldOfLfo1GrowsAsTheDelayFadesIn)
{
    auto e = makeEngine(1);
    set(*e, ctl::sh_mode, 0);        // LFO-1
    set(*e, ctl::sh_rate, 0.8f);     // about 12 Hz
    set(*e, ctl::lfo1_freq, 0.6f);   // a few Hz
    set(*e, ctl::lfo1_delay, 0.75f); // about 1.2 s
    JackRecorder rec(*e, {jack::sh_out});
    e->keyboard.noteOn(60, 0.8f); // a phrase start restarts the fade
    renderSeconds(*e, 4.0);
    const auto& x = rec.trace(0);
    EXPECT_LT(sa::peak(slice(x, 0, 4800)), 0.5);
    EXPECT_GT(sa::peak(slice(x, 144000, 192000)), 4.0);
}

// The pulse shaper's pulse lasts at least 4 ms even at a time of 0.
TEST(EngineShared, PulseShaperMinimumPulse)
{
    for (int factor : factors) {
        auto e = makeEngine(factor);
        set(*e, ctl::pshaper_time, 0);
        set(*e, ctl::pshaper_thr, 0.5f); // 5 V
        plug(*e, jack::kb_gateout, jack::ps1_in);
        JackRecorder rec(*e, {jack::ps1_out1});
        e->keyboard.noteOn(60, 0.8f);
        renderSeconds(*e, 0.05);
        double high = 0;
        for (float v : rec.trace(0))
            high += v > 7.5f ? 1 : 0;
        EXPECT_NEAR(high / 48000.0, 0.004, 1.5 / 48000) << factor;

        // A longer time: 0.1 s at 0.25.
        set(*e, ctl::pshaper_time, 0.25f);
        e->keyboard.noteOff(60);
        renderSeconds(*e, 0.05);
        rec.clear();
        e->keyboard.noteOn(60, 0.8f);
        renderSeconds(*e, 0.3);
        high = 0;
        for (float v : rec.trace(0))
            high += v > 7.5f ? 1 : 0;
        EXPECT_NEAR(high / 48000.0, 0.1, 2.0 / 48000) << factor;
    }
}

// A held step ignores its analog input: the rows keep the held values.
TEST(EngineShared, StepAnalogInputIsAttenuatedAndIgnoredWhenHeld)
{
    auto e = makeEngine(1);
    set(*e, ctl::vp_level, 0.8f); // 8 V
    set(*e, ctl::step1_a, 0.5f);
    set(*e, ctl::step1_b, 0.25f);
    plug(*e, jack::vp_pos, jack::step1_in);
    renderSeconds(*e, 0.01);
    EXPECT_NEAR(e->jackValue[jack::par_a1][0], 4.0f, 1e-5f);
    EXPECT_NEAR(e->jackValue[jack::par_b2][0], 2.0f, 1e-5f);
    EXPECT_NEAR(e->jackValue[jack::ser_out1][0], 4.0f, 1e-5f); // row A plays in series mode A

    set(*e, ctl::step1_hold, 1);
    renderSeconds(*e, 0.01);
    EXPECT_NEAR(e->jackValue[jack::par_a1][0], e->sequencer.par[0], 1e-6f);
    EXPECT_NEAR(e->jackValue[jack::par_b1][0], e->sequencer.par[1], 1e-6f);
}

// The phaser's output replaces the reverb on the third pan channel when
// patched there; the pan runs before the phaser, so it gets the phaser's
// previous internal sample.
TEST(EngineShared, PhaserReachesTheMixOnlyThroughACord)
{
    auto e = makeEngine(1);
    set(*e, ctl::pan_lvl1, 0);
    set(*e, ctl::rev_lvl1, 0);
    set(*e, ctl::ps_lvl1, 1.0f);
    e->keyboard.noteOn(60, 1.0f);
    auto out = renderSeconds(*e, 0.5);
    EXPECT_EQ(sa::peak(out.left), 0.0);
    plug(*e, jack::ps_out, jack::pan_in3);
    JackRecorder rec(*e, {jack::ps_out, jack::out_l});
    out = renderSeconds(*e, 0.5);
    EXPECT_GT(sa::rms(out.left), 0.02);
    for (size_t i = 1; i < rec.trace(0).size(); i += 89)
        EXPECT_NEAR(rec.trace(1)[i], 0.5f * rec.trace(0)[i - 1], 1e-5f);
}

// Quality changes aliasing, not the sound: white and pink noise, patched
// straight into the output module, have the same level in every part of the
// audio band at 1x, 2x and 4x (the hi-hat and the snare are noise).
TEST(EngineShared, NoiseKeepsItsAudioBandLevelAtEveryFactor)
{
    struct Band {
        double lo, hi;
    };
    const Band bands[] = {{50, 500}, {500, 5000}, {5000, 15000}, {15000, 19000}};
    for (int source : {int(jack::noise_white), int(jack::noise_pink)}) {
        double reference[std::size(bands)]{};
        for (int factor : {1, 2, 4}) {
            auto e = makeEngine(factor, 48000);
            plug(*e, source, jack::pan_in1);
            set(*e, ctl::pan_lvl1, 0.25f); // well below the clipper
            set(*e, ctl::pan_lvl2, 0.0f);
            set(*e, ctl::pan_lvl3, 0.0f);
            const auto out = renderSeconds(*e, 2.0).left;
            std::printf("%s noise at x%d:", source == jack::noise_white ? "white" : "pink", factor);
            for (size_t b = 0; b < std::size(bands); ++b) {
                const double level = sa::db(sa::bandRms(out, 48000, bands[b].lo, bands[b].hi));
                std::printf(" %.0f-%.0f Hz %.2f dB;", bands[b].lo, bands[b].hi, level);
                if (factor == 1)
                    reference[b] = level;
                else
                    EXPECT_NEAR(level, reference[b], 0.5) << (source == jack::noise_white ? "white" : "pink") << " x"
                                                          << factor << " band from " << bands[b].lo << " Hz";
            }
            std::printf("\n");
        }
    }
}

// An LFO with nothing in its CV input moves exactly as with a cord carrying
// 0 V (its step is mapped once instead of at every sample), and a CV moves it
// one octave per volt.
TEST(EngineShared, LfoSpeedWithoutACordIsThatOfZeroVolts)
{
    for (int factor : {1, 2, 4}) {
        auto unplugged = makeEngine(factor);
        auto zero = makeEngine(factor);
        auto octave = makeEngine(factor);
        for (ZQ48Engine* e : {unplugged.get(), zero.get(), octave.get()}) {
            set(*e, ctl::lfo1_freq, 0.83f);
            set(*e, ctl::lfo2_freq, 0.41f);
        }
        set(*zero, ctl::vp_level, 0.0f); // the voltage processor gives 0 V
        plug(*zero, jack::vp_pos, jack::lfo1_cv);
        plug(*zero, jack::vp_neg, jack::lfo2_cv);
        set(*octave, ctl::vp_level, 0.1f); // +1 V and -1 V
        plug(*octave, jack::vp_pos, jack::lfo1_cv);
        plug(*octave, jack::vp_neg, jack::lfo2_cv);
        for (int k = 0; k < 50; ++k) {
            for (ZQ48Engine* e : {unplugged.get(), zero.get(), octave.get()})
                renderSeconds(*e, 0.01);
            ASSERT_EQ(unplugged->lfo1.phase, zero->lfo1.phase) << factor << "x";
            ASSERT_EQ(unplugged->lfo2.phase, zero->lfo2.phase) << factor << "x";
        }
        // Half a second: the LFOs have turned by their frequency times 0.5 (modulo 1).
        auto turned = [](double hz) { return std::fmod(hz * 0.5, 1.0); };
        EXPECT_NEAR(unplugged->lfo1.phase, turned(unplugged->lfo1Hz), 1e-3) << factor << "x";
        EXPECT_NEAR(octave->lfo1.phase, turned(2.0 * octave->lfo1Hz), 1e-3) << factor << "x";
        EXPECT_NEAR(octave->lfo2.phase, turned(0.5 * octave->lfo2Hz), 1e-3) << factor << "x";
    }
}
