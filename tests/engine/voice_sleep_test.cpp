// Sleeping voices: a voice whose envelopes are idle, whose VCAs are closed and
// whose jacks feed nothing but its own chain stops computing until a note, a
// gate or a cord wakes it. Only the free-running oscillators' phase and drift
// may come out different after waking; a voice that may sound never sleeps.

#include <gtest/gtest.h>

#include <cmath>

#include "engine_test_support.h"

using namespace engine_test;

namespace {

// The same engine twice: one as it runs, one with every voice kept awake.
struct SleepingAndAwake {
    std::unique_ptr<ZQ48Engine> sleeping, awake;

    SleepingAndAwake(int factor, float voices, void (*patch)(ZQ48Engine&))
    {
        sleeping = makeEngine(factor);
        SettingValues s;
        s.voices = voices;
        s.drift = 0.3f;
        applySettings(*sleeping, s);
        if (patch != nullptr)
            patch(*sleeping);
        awake = std::make_unique<ZQ48Engine>(*sleeping);
        awake->sleepingVoices = false;
    }

    template <typename F> void both(F f)
    {
        f(*sleeping);
        f(*awake);
    }
};

bool voicesAsleep(const ZQ48Engine& e)
{
    return e.groupsRunning == 0;
}

size_t firstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return i;
    return std::min(a.size(), b.size());
}

// The largest step between neighbouring samples.
double largestStep(const std::vector<float>& x, size_t from, size_t to)
{
    double step = 0;
    for (size_t i = from + 1; i < std::min(to, x.size()); ++i)
        step = std::max(step, std::fabs(static_cast<double>(x[i]) - x[i - 1]));
    return step;
}

} // namespace

// Played, released and left alone for seconds, the voices sleep; a note
// then sounds at once, at its pitch and level, exactly as from voices that
// stayed awake but for the oscillators' phase, without a click.
TEST(VoiceSleep, ANoteAfterALongSilenceSoundsAtOnce)
{
    const std::pair<int, float> runs[] = {{1, 4.0f}, {2, 4.0f}, {4, 4.0f}, {2, 0.0f}}; // factor, voices (Poly 8, Duo)
    for (auto [factor, voices] : runs) {
        SleepingAndAwake pair(factor, voices, nullptr);
        pair.both([](ZQ48Engine& e) {
            e.keyboard.noteOn(60, 0.8f);
            renderSeconds(e, 0.3);
            e.keyboard.noteOff(60);
            renderSeconds(e, 1.5);
        });
        EXPECT_TRUE(voicesAsleep(*pair.sleeping)) << factor << "x voices " << voices;
        EXPECT_FALSE(voicesAsleep(*pair.awake));

        Stereo out[2];
        std::vector<float> env[2], cv[2];
        int k = 0;
        pair.both([&](ZQ48Engine& e) {
            JackRecorder rec(e, {jack::adsr1_out, jack::kb_cv1});
            e.keyboard.noteOn(69, 0.8f); // A, 440 Hz
            out[k] = renderSeconds(e, 0.5);
            env[k] = rec.trace(0);
            cv[k] = rec.trace(1);
            ++k;
        });
        EXPECT_FALSE(voicesAsleep(*pair.sleeping));
        // The envelope and the key voltage are exactly those of the awake voice.
        EXPECT_EQ(firstDifference(env[0], env[1]), env[1].size()) << factor << "x";
        EXPECT_EQ(firstDifference(cv[0], cv[1]), cv[1].size()) << factor << "x";
        // It sounds within the first millisecond.
        EXPECT_GT(sig::peak(out[0].left, 0, 48), 1e-5) << factor << "x";
        // Right pitch and level.
        const size_t from = 24000 / 2;
        EXPECT_NEAR(sig::phaseFrequency(out[0].left, 48000, 440, from), 440.0, 0.5) << factor << "x";
        EXPECT_NEAR(sig::db(sig::rms(out[0].left, from) / sig::rms(out[1].left, from)), 0.0, 0.3) << factor << "x";
        // No click: its first steps are no larger than the awake voice's.
        EXPECT_LE(largestStep(out[0].left, 0, 480), 1.5 * largestStep(out[1].left, 0, 480) + 1e-4) << factor << "x";
    }
}

// A release tail is never cut: the voice sleeps only once the envelope has
// reached 0 V, so the sound is the awake voice's to the last sample.
TEST(VoiceSleep, AReleaseTailIsNeverCut)
{
    for (int factor : {1, 2}) {
        SleepingAndAwake pair(factor, 3.0f, [](ZQ48Engine& e) { // Poly 6
            set(e, ctl::adsr1_r, 0.75f);                        // a release of several seconds
            set(e, ctl::rev_lvl1, 0.0f);                        // nothing rings on after the voice
        });
        Stereo out[2];
        int k = 0;
        pair.both([&](ZQ48Engine& e) {
            e.keyboard.noteOn(48, 0.9f);
            e.keyboard.noteOn(55, 0.9f);
            Stereo a = renderSeconds(e, 0.3);
            e.keyboard.noteOff(48);
            e.keyboard.noteOff(55);
            Stereo b = renderSeconds(e, 7.0);
            a.left.insert(a.left.end(), b.left.begin(), b.left.end());
            out[k++] = a;
        });
        EXPECT_EQ(firstDifference(out[0].left, out[1].left), out[1].left.size()) << factor << "x";
        EXPECT_TRUE(voicesAsleep(*pair.sleeping)) << factor << "x";
        // The tail was long: still audible seconds after the release.
        EXPECT_GT(sig::rms(out[0].left, 48000 * 3, 48000 * 4), 1e-4) << factor << "x";
    }
}

// Voices that may sound without a note never sleep, and sound exactly as awake ones.
TEST(VoiceSleep, DronesAndVoicesFeedingSharedModulesKeepSounding)
{
    struct Case {
        const char* name;
        void (*patch)(ZQ48Engine&);
    };
    const Case cases[] = {
        {"VCA-1 held open by its gain knob (a drone)", [](ZQ48Engine& e) { set(e, ctl::vca1_gain, 0.4f); }},
        {"a VCO into the reverb input",
         [](ZQ48Engine& e) {
             set(e, ctl::rev_lvl3, 0.8f);
             plug(e, jack::vco1_sine, jack::rev_in); // sines: eight of them never sum past the input limit
         }},
        {"a VCO as the LFO-1 rate modulator",
         [](ZQ48Engine& e) {
             plug(e, jack::vco3_sine, jack::lfo1_cv);
             set(e, ctl::vca1_gain, 0.0f);
             set(e, ctl::pan_lvl1, 0.0f);
             set(e, ctl::std_level, 0.0f);
             plug(e, jack::lfo1_out, jack::pan_in3);
         }},
        {"a VCO through a multiple into the phaser, the phaser heard",
         [](ZQ48Engine& e) {
             set(e, ctl::ps_lvl1, 0.8f);
             plug(e, jack::vco2_sine, jack::mult1_1);
             plug(e, jack::mult1_3, jack::ps_in1);
             plug(e, jack::ps_out, jack::pan_in3);
         }},
        {"a VCA opened by an LFO cord",
         [](ZQ48Engine& e) {
             set(e, ctl::vca1_mod2, 1.0f);
             plug(e, jack::lfo1_out, jack::vca1_cv);
         }},
        {"an envelope gated from an LFO cord",
         [](ZQ48Engine& e) {
             set(e, ctl::adsr1_mode, 2); // Ext Gate
             set(e, ctl::lfo1_wave, 0);  // square, 0 / 10 V
             set(e, ctl::lfo1_freq, 0.8f);
             plug(e, jack::lfo1_out, jack::adsr1_gate);
         }},
    };
    for (const Case& c : cases)
        for (float voices : {0.0f, 4.0f}) {
            SleepingAndAwake pair(1, voices, c.patch);
            Stereo out[2];
            int k = 0;
            pair.both([&](ZQ48Engine& e) {
                e.keyboard.noteOn(60, 0.8f);
                renderSeconds(e, 0.1);
                e.keyboard.noteOff(60);
                out[k++] = renderSeconds(e, 1.2); // long after the release
            });
            EXPECT_FALSE(voicesAsleep(*pair.sleeping)) << c.name;
            EXPECT_GT(sig::rms(out[0].left, 48000), 1e-3) << c.name << ", voices setting " << voices;
            EXPECT_EQ(firstDifference(out[0].left, out[1].left), out[1].left.size()) << c.name;
        }
}

// A cord that opens a sleeping voice wakes it at the next chunk.
TEST(VoiceSleep, ACordWakesASleepingVoice)
{
    auto e = makeEngine(2);
    e->keyboard.noteOn(60, 0.8f);
    renderSeconds(*e, 0.2);
    e->keyboard.noteOff(60);
    renderSeconds(*e, 3.0);
    ASSERT_TRUE(voicesAsleep(*e));
    set(*e, ctl::vp_level, 0.8f);
    set(*e, ctl::vca1_mod2, 1.0f);
    plug(*e, jack::vp_pos, jack::vca1_cv); // 8 V: VCA-1 opens
    const Stereo out = renderSeconds(*e, 0.01);
    EXPECT_FALSE(voicesAsleep(*e));
    EXPECT_GT(sig::rms(out.left), 0.01);
}
