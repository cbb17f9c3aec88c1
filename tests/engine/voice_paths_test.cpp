// The voice chain runs one voice at a time, four voices per vector or eight
// (where the processor has AVX2). All three must give the same samples, bit
// for bit, over patches that use every mode of the voice modules, at every
// oversampling factor.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "dsp/primitives.h"
#include "engine_test_support.h"

using namespace engine_test;

namespace {

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Same meaning as sameBits, under the name the core tests use.
bool same(float a, float b)
{
    return sameBits(a, b);
}

dsp::F4 four(const float* x)
{
    return dsp::F4{x[0], x[1], x[2], x[3]};
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct PatchCase {
    const char* name;
    float voices;    // the voices setting: 0 Duo, 3 Poly 6, 4 Poly 8
    float vcf1Model; // 0 ladder, 1 state-variable
    float vcf1Mode;  // state-variable mode of VCF-1
    // Passed to the settings; only the Duo case sets it to 1.
    float droop;
    // Run after prepare, on the engine the settings were applied to.
    void (*apply)(ZQ48Engine&);
};

const PatchCase patchCases[] = {
    {"ladder at high resonance, PWM and resonance from cords", 4, 0, 2, 0,
     [](ZQ48Engine& e) {
         set(e, ctl::vcf1_res, 0.9f);
         set(e, ctl::vcf1_lvl2, 0.6f);
         set(e, ctl::vco1_wave, 3); // pulse
         set(e, ctl::vco1_pwm, 1.0f);
         // LFO-2 on the pulse width and LFO-1 on the resonance CV, with VCO-1 set to pulse, so the
         // width is modulated continuously.
         plug(e, jack::lfo2_out, jack::vco1_pwm);
         plug(e, jack::lfo1_out, jack::vcf1_rescv);
     }},
    {"state-variable VCF-1 high-pass, VCF-2 band-pass, ADSR-2 selected", 3, 1, 0, 0,
     [](ZQ48Engine& e) {
         set(e, ctl::vcf1_res, 0.7f);
         set(e, ctl::vcf1_lvl3, 0.8f);
         set(e, ctl::vcf1_adsr, 1);
         set(e, ctl::vcf2_mode, 1);
         set(e, ctl::vcf2_lvl1, 0.7f);
         set(e, ctl::vcf2_res, 0.8f);
         set(e, ctl::vcf2_mod2, 0.5f);
         set(e, ctl::vcf2_adsr, 1);
         set(e, ctl::vca1_lvl2, 0.6f);
         set(e, ctl::vca1_adsr, 1);
     }},
    {"state-variable VCF-1 band-pass, VCF-2 high-pass, exponential VCAs", 4, 1, 1, 0,
     [](ZQ48Engine& e) {
         set(e, ctl::vcf1_res, 1.0f);
         set(e, ctl::vcf1_cutoff, 1.0f);
         set(e, ctl::vcf2_mode, 0);
         set(e, ctl::vcf2_lvl2, 0.9f);
         set(e, ctl::vca1_exp, 1);
         set(e, ctl::vca2_exp, 1);
         set(e, ctl::vca2_lvl2, 0.8f);
         set(e, ctl::vca2_mod1, 1.0f);
         set(e, ctl::vca2_adsr, 1);
         set(e, ctl::vca2_gain, 0.2f);
     }},
    {"state-variable VCF-1 low-pass, strong and weak sync, VCA CV from a cord", 4, 1, 2, 0,
     [](ZQ48Engine& e) {
         set(e, ctl::vcf1_lvl2, 0.8f);
         set(e, ctl::vcf1_lvl3, 0.8f);
         set(e, ctl::vco2_range, 4);
         set(e, ctl::vco3_range, 5);
         set(e, ctl::vco3_syncmode, 1); // weak
         // VCO-1 syncs VCO-2 and VCO-2 syncs VCO-3, with VCO-3 in the weak mode set above, so the
         // two kinds of sync run in one patch.
         plug(e, jack::vco1_pulse, jack::vco2_sync);
         plug(e, jack::vco2_pulse, jack::vco3_sync);
         set(e, ctl::vca1_mod2, 0.5f);
         // LFO-1 drives VCA-1's CV from a cord, with its modulation depth at 0.5.
         plug(e, jack::lfo1_out, jack::vca1_cv);
     }},
    {"ring modulator: VCO-2 by noise into VCF-2", 4, 0, 2, 0,
     [](ZQ48Engine& e) {
         set(e, ctl::rm_x, 1);
         set(e, ctl::rm_y, 2);
         set(e, ctl::vcf2_lvl4, 1.0f);
         set(e, ctl::vca1_lvl2, 0.7f);
     }},
    {"ring modulator: VCO-1 by VCO-2 into VCF-2, high-pass", 4, 0, 2, 0,
     [](ZQ48Engine& e) {
         set(e, ctl::rm_x, 0);
         set(e, ctl::rm_y, 1);
         set(e, ctl::vco2_range, 4);
         set(e, ctl::vcf2_mode, 0);
         set(e, ctl::vcf2_lvl4, 0.9f);
         set(e, ctl::vca1_lvl2, 0.7f);
     }},
    {"ring modulator: external X and Y, VCO-3 by VCO-1", 3, 0, 2, 0,
     [](ZQ48Engine& e) {
         set(e, ctl::rm_x, 3);
         set(e, ctl::rm_y, 3);
         // Both ring modulator inputs are set to 3 and fed from cords: LFO-1 on X, VCO-3's saw on
         // Y. The result goes by cord into VCF-1.
         plug(e, jack::lfo1_out, jack::rm_x);
         plug(e, jack::vco3_saw, jack::rm_y);
         plug(e, jack::rm_out, jack::vcf1_in);
         set(e, ctl::vcf1_lvl5, 0.7f);
     }},
    {"ring modulator: VCO-3 by VCO-1, FM and filter modulation from cords", 4, 0, 2, 0,
     [](ZQ48Engine& e) {
         set(e, ctl::rm_x, 2);
         set(e, ctl::rm_y, 0);
         set(e, ctl::vcf2_lvl4, 0.8f);
         set(e, ctl::vca2_lvl2, 0.8f);
         set(e, ctl::vca2_mod1, 1.0f);
         set(e, ctl::vco1_mod2, 0.3f);
         plug(e, jack::vco2_sine, jack::vco1_ext);
         set(e, ctl::vco2_mod2, 0.2f); // ADSR-1 into VCO-2
         set(e, ctl::vco3_mod2, 0.3f); // S&H into VCO-3
         set(e, ctl::vcf1_mod3, 0.4f); // LFO-1 into VCF-1
         set(e, ctl::vcf2_mod4, 0.5f);
         plug(e, jack::noise_pink, jack::vcf2_cv);
     }},
    {"glide and droop in Duo, Gate mode", 0, 0, 2, 1,
     [](ZQ48Engine& e) {
         set(e, ctl::kb_portaon, 1);
         set(e, ctl::kb_porta, 0.2f);
         set(e, ctl::adsr1_mode, 1);
         set(e, ctl::vcf1_lvl2, 0.5f);
     }},
    {"ADSR-1 retriggered by the keys, ADSR-2 gated from a cord, quick segments", 4, 0, 2, 0,
     [](ZQ48Engine& e) {
         set(e, ctl::adsr1_mode, 0); // Gate+Trig
         set(e, ctl::adsr1_a, 0.05f);
         set(e, ctl::adsr1_d, 0.1f);
         set(e, ctl::adsr1_s, 0.3f);
         set(e, ctl::adsr1_r, 0.1f);
         set(e, ctl::adsr2_mode, 2); // Ext Gate
         set(e, ctl::adsr2_a, 0.0f);
         set(e, ctl::adsr2_r, 0.05f);
         set(e, ctl::lfo2_wave, 0); // square, 0 / 10 V
         set(e, ctl::lfo2_freq, 0.9f);
         // LFO-2's square gates ADSR-2 through a cord, so its gates come from the patch rather
         // than the keys, and ADSR-2 plays VCA-1.
         plug(e, jack::lfo2_out, jack::adsr2_gate);
         set(e, ctl::vca1_adsr, 1); // ADSR-2 plays VCA-1
         set(e, ctl::vcf1_mod2, 0.6f);
     }},
    {"glide in Poly 6", 3, 0, 2, 0,
     [](ZQ48Engine& e) {
         set(e, ctl::kb_portaon, 1);
         set(e, ctl::kb_porta, 0.1f);
     }},
};

// Renders the patch through one voice path: a chord, a release, a new chord
// over it, a broken filter state in one voice. Sleeping is off, so that every
// path computes every voice in use.
Stereo renderThrough(const PatchCase& p, int factor, VoicePath path, ZQ48Engine*& engine,
                     std::unique_ptr<ZQ48Engine>& keep)
{
    // A fresh engine each call. keep owns it so the caller can read its state after the render,
    // and engine hands back the same object as a raw pointer.
    keep = std::make_unique<ZQ48Engine>();
    ZQ48Engine& e = *keep;
    engine = keep.get();
    SettingValues s;
    s.voices = p.voices;
    s.vcf1Model = p.vcf1Model;
    s.vcf1Mode = p.vcf1Mode;
    s.droop = p.droop;
    s.drift = 0.5f; // new drift targets every 4096 samples
    applySettings(e, s);
    // The settings and the path are set before prepare, the patch after it. Every path takes the
    // same steps, so only the path itself can make the renders differ.
    e.voicePath = path;
    e.sleepingVoices = false;
    // 48 kHz and 512-frame blocks at the given factor; renderSeconds(e, 0.03) then gives 1440
    // frames a step.
    e.prepare(48000, 512, factor);
    p.apply(e);

    Stereo out;
    auto append = [&out](const Stereo& more) {
        out.left.insert(out.left.end(), more.left.begin(), more.left.end());
        out.right.insert(out.right.end(), more.right.begin(), more.right.end());
    };
    // Eight voices' worth of notes, 40 to 75, so Poly 8 fills every voice. Poly 6 and Duo have
    // fewer voices than notes.
    for (int note = 40; note < 80; note += 5)
        e.keyboard.noteOn(note, 0.9f);
    append(renderSeconds(e, 0.03));
    // Two notes are released mid-chord, so releasing and held voices run side by side.
    e.keyboard.noteOff(45);
    e.keyboard.noteOff(60);
    append(renderSeconds(e, 0.03));
    e.keyboard.noteOn(52, 0.5f);
    e.keyboard.noteOn(83, 0.7f);
    e.keyboard.noteOn(70, 1.0f); // held already: its voice is retriggered
    append(renderSeconds(e, 0.03));
    // A non-finite state in one voice's filters resets those filters alone.
    e.voiceLanes.ladder.s[1][2] = std::numeric_limits<float>::quiet_NaN();
    e.voiceLanes.svf2.s1[2] = std::numeric_limits<float>::infinity();
    append(renderSeconds(e, 0.03));
    // Four steps of 1440 frames, 5760 frames per channel.
    return out;
}

} // namespace

TEST(VoicePaths, OneVoiceFourLanesAndEightLanesGiveTheSameSamples)
{
    // One voice and four lanes are always compared. Eight lanes join only when the engine reports
    // it as the fastest path here.
    std::vector<VoicePath> paths = {VoicePath::oneVoice, VoicePath::fourLanes};
    if (ZQ48Engine::fastestVoicePath() == VoicePath::eightLanes)
        paths.push_back(VoicePath::eightLanes);
    else
        std::printf("this processor has no AVX2: eight lanes not compared\n");

    for (const PatchCase& p : patchCases)
        for (int factor : {1, 2, 4}) {
            // Three slots hold the most paths; only the first paths.size() are filled.
            std::unique_ptr<ZQ48Engine> keep[3];
            ZQ48Engine* engines[3]{};
            Stereo out[3];
            for (size_t k = 0; k < paths.size(); ++k)
                out[k] = renderThrough(p, factor, paths[k], engines[k], keep[k]);
            // The one-voice path is the reference each lane path is held to, and it must not be
            // silent.
            EXPECT_GT(sig::rms(out[0].left), 0.01) << p.name;
            for (size_t k = 1; k < paths.size(); ++k) {
                // The path is printed by its enum value.
                const std::string what = std::string(p.name) + " at " + std::to_string(factor) + "x, " +
                                         std::to_string(static_cast<int>(paths[k])) + " lanes against one voice";
                ASSERT_EQ(out[k].left.size(), out[0].left.size());
                size_t differing = 0;
                // Counts frames where either channel differs by so much as one bit.
                for (size_t i = 0; i < out[0].left.size(); ++i)
                    differing +=
                        sameBits(out[k].left[i], out[0].left[i]) && sameBits(out[k].right[i], out[0].right[i]) ? 0 : 1;
                EXPECT_EQ(differing, 0u) << what;
                // Every jack of every voice slot must match, including the modulation signals, not
                // only the output.
                for (int j = 0; j < numJacks; ++j)
                    for (int v = 0; v < maxVoices; ++v)
                        ASSERT_TRUE(sameBits(engines[k]->jackValue[j][v], engines[0]->jackValue[j][v]))
                            << what << ": " << jackDefs[j].id << " voice " << v;
                // Compares every byte of the lane state, so lanes no voice uses, such as lanes 6
                // and 7 in Poly 6, must hold the same bytes on every path too.
                EXPECT_EQ(std::memcmp(&engines[k]->voiceLanes, &engines[0]->voiceLanes, sizeof engines[0]->voiceLanes),
                          0)
                    << what << ": the voices' oscillator and filter states";
                // The envelope bank, compared byte for byte as well.
                EXPECT_EQ(std::memcmp(engines[k]->env, engines[0]->env, sizeof engines[0]->env), 0)
                    << what << ": the voices' envelopes";
            }
        }
}

// A voice group narrower than eight lanes runs on its own copy of its lanes
// through a render call. Through voice counts that leave lanes of a group
// unused, groups that fall asleep and wake, and chunks of every length, the
// paths keep giving the same samples and leave the same state.
TEST(VoicePaths, GroupsKeepTheirLanesThroughVoiceCountsSleepAndChunks)
{
    std::vector<VoicePath> paths = {VoicePath::oneVoice, VoicePath::fourLanes};
    if (ZQ48Engine::fastestVoicePath() == VoicePath::eightLanes)
        paths.push_back(VoicePath::eightLanes);
    static constexpr int lengths[] = {32, 1, 57, 7, 13, 128};
    for (int factor : {1, 2}) {
        std::unique_ptr<ZQ48Engine> engines[3];
        std::vector<float> out[3];
        for (size_t k = 0; k < paths.size(); ++k) {
            // Unlike renderThrough, sleeping voices are left as the engine sets them, so groups
            // can fall asleep and wake.
            engines[k] = makeEngine(factor, 48000, 0.4f);
            ZQ48Engine& e = *engines[k];
            e.voicePath = paths[k];
            set(e, ctl::vcf1_lvl2, 0.6f);
            set(e, ctl::adsr1_r, 0.1f); // short releases: voices fall asleep
            // Shared across all play calls, so the cycle of lengths runs on from one phase to the
            // next instead of restarting.
            size_t chunks = 0;
            // Each phase reapplies the settings with its voice count, releases the listed notes,
            // then presses new ones before rendering.
            auto play = [&](float voices, std::initializer_list<int> on, std::initializer_list<int> off, int frames) {
                SettingValues s;
                s.voices = voices;
                s.drift = 0.4f;
                applySettings(e, s);
                for (int note : off)
                    e.keyboard.noteOff(note);
                for (int note : on)
                    e.keyboard.noteOn(note, 0.8f);
                // The last chunk of a phase is cut short. For 4000 frames, 16 full cycles of 238
                // give 3808, then 32, 1, 57, 7 and 13 bring it to 3918, and the last chunk is 82
                // instead of 128.
                for (int done = 0; done < frames; ++chunks) {
                    const int n = std::min(lengths[chunks % 6], frames - done);
                    float l[128], r[128];
                    e.render(l, r, n);
                    // Only the left channel is recorded.
                    out[k].insert(out[k].end(), l, l + n);
                    done += n;
                }
            };
            play(4, {48, 52, 55, 59, 62, 65, 69, 72}, {}, 4000); // Poly 8, every lane
            play(3, {}, {}, 4000);                               // Poly 6: lanes 6 and 7 unused
            play(3, {}, {48, 52, 55, 59}, 12000);                // voices 0-3 asleep
            play(2, {}, {62, 65, 69, 72}, 12000);                // Poly 4, everything asleep
            play(2, {50}, {}, 4000);                             // one voice wakes
            play(4, {60, 64}, {}, 4000);                         // Poly 8 again
            // Duo leaves one voice, so most groups drop out of use.
            play(0, {}, {}, 2000);                               // Duo: one voice
            play(4, {67}, {}, 4000);
        }
        // Output, lane state, envelopes and jack values must all match byte for byte once every
        // phase has run.
        for (size_t k = 1; k < paths.size(); ++k) {
            const std::string what = std::to_string(factor) + "x, " + std::to_string(static_cast<int>(paths[k])) +
                                     " lanes against one voice";
            ASSERT_EQ(out[k].size(), out[0].size());
            size_t differing = 0;
            for (size_t i = 0; i < out[0].size(); ++i)
                differing += sameBits(out[k][i], out[0][i]) ? 0 : 1;
            EXPECT_EQ(differing, 0u) << what;
            EXPECT_EQ(std::memcmp(&engines[k]->voiceLanes, &engines[0]->voiceLanes, sizeof engines[0]->voiceLanes), 0)
                << what;
            EXPECT_EQ(std::memcmp(engines[k]->env, engines[0]->env, sizeof engines[0]->env), 0) << what;
            EXPECT_EQ(std::memcmp(engines[k]->jackValue, engines[0]->jackValue, sizeof engines[0]->jackValue), 0)
                << what;
        }
        // Guards the reference render against silence.
        EXPECT_GT(sig::rms(out[0]), 0.01);
    }
}

// The primitives give on every lane what they give for one float.
TEST(VoicePaths, PrimitivesMatchLaneByLane)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> xs = {0.0f,    -0.0f, 1e-30f, -1.5f, 2.75f, 125.9f, 126.0f, 200.0f, -200.0f,
                             -126.5f, 4.97f, -4.97f, 5.0f,  0.45f, nan,    inf,    -inf};
    // Deterministic values within ±20 drawn from sin, with no generator involved.
    for (int k = 0; k < 400; ++k)
        xs.push_back(std::sin(static_cast<float>(k) * 12.9898f) * 20.0f);
    // 17 + 400 = 417 values, padded to 420.
    while (xs.size() % 4 != 0)
        xs.push_back(0.3f);
    for (size_t k = 0; k < xs.size(); k += 4) {
        const dsp::F4 x = {xs[k], xs[k + 1], xs[k + 2], xs[k + 3]};
        const dsp::F4 e = dsp::fastExp2(x), t = dsp::padeTanh(x), w = dsp::padeTan(dsp::absf(x) * 0.07f);
        // polyBlep gets |x| * 0.05 and the same 0.3 on every lane. The scalar call below must then
        // give each lane's result.
        const dsp::F4 b = dsp::polyBlep(dsp::absf(x) * 0.05f, dsp::splat<dsp::F4>(0.3f));
        for (int l = 0; l < 4; ++l) {
            const float xl = xs[k + static_cast<size_t>(l)];
            EXPECT_TRUE(sameBits(e[l], dsp::fastExp2(xl))) << xl;
            EXPECT_TRUE(sameBits(t[l], dsp::padeTanh(xl))) << xl;
            EXPECT_TRUE(sameBits(w[l], dsp::padeTan(std::fabs(xl) * 0.07f))) << xl;
            EXPECT_TRUE(sameBits(b[l], dsp::polyBlep(std::fabs(xl) * 0.05f, 0.3f))) << xl;
        }
    }
}

// The cores themselves, lane by lane against one float each, fed random
// and broken input.
TEST(VoicePaths, OscillatorLanesMatchTheCore)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> hz(0.0f, 30000.0f), width(-0.2f, 1.2f), coin(0.0f, 1.0f);
    for (float rate : {48000.0f, 96000.0f, 192000.0f}) {
        // Each sync kind runs against the same random stream; sync > 0 and sync == 1 become the
        // two flags passed to both cores.
        for (int sync = 0; sync < 3; ++sync) { // none, strong, weak
            VcoCore<float> scalar[4];
            // One object holds four lanes, read back per field as field[l]. The scalar side has
            // one core per lane.
            VcoCore<dsp::F4> laned;
            for (int l = 0; l < 4; ++l) {
                scalar[l].phase = 0.137f * static_cast<float>(l);
                scalar[l].syncStep = l == 2 ? 0.6f : 0.0f; // a sync correction still pending
                // Both sides start from identical state, lane 2 included with its pending sync
                // correction.
                laned.phase[l] = scalar[l].phase;
                laned.syncStep[l] = scalar[l].syncStep;
            }
            for (int n = 0; n < 20000; ++n) {
                float f[4], pw[4], sv[4];
                for (int l = 0; l < 4; ++l) {
                    f[l] = coin(rng) < 0.01f ? (coin(rng) < 0.5f ? kNaN : 0.0f) : hz(rng) * (l == 0 ? 0.01f : 1.0f);
                    pw[l] = width(rng);
                    // In 30% of samples a lane gets a value from 0 to 10 for the third argument,
                    // otherwise 0, so the sync flags have something to act on.
                    sv[l] = coin(rng) < 0.3f ? 10.0f * coin(rng) : 0.0f;
                    scalar[l].process(f[l], pw[l], sv[l], sync > 0, sync == 1, rate);
                }
                laned.process(four(f), four(pw), four(sv), sync > 0, sync == 1, rate);
                for (int l = 0; l < 4; ++l) {
                    ASSERT_TRUE(same(laned.phase[l], scalar[l].phase)) << n << " lane " << l;
                    ASSERT_TRUE(same(laned.saw[l], scalar[l].saw)) << n;
                    ASSERT_TRUE(same(laned.pulse[l], scalar[l].pulse)) << n;
                    ASSERT_TRUE(same(laned.tri[l], scalar[l].tri)) << n;
                    ASSERT_TRUE(same(laned.sine[l], scalar[l].sine)) << n;
                    ASSERT_TRUE(same(laned.syncStep[l], scalar[l].syncStep)) << n;
                    ASSERT_TRUE(same(laned.inc[l], scalar[l].inc)) << n;
                    // lastSync is compared too; a difference there would show only in a later
                    // sample.
                    ASSERT_TRUE(same(laned.lastSync[l], scalar[l].lastSync)) << n;
                }
            }
        }
    }
}

TEST(VoicePaths, LadderLanesMatchTheCoreIncludingItsReset)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> in(-12.0f, 12.0f), fc(-100.0f, 60000.0f), fb(0.0f, 5.5f), coin(0.0f, 1.0f);
    LadderFilter<float> scalar[4];
    // Persists across all 30000 samples, so a lane's reset must leave its neighbours running on
    // untouched.
    LadderFilter<dsp::F4> laned;
    for (int n = 0; n < 30000; ++n) {
        float x[4], c[4], k[4];
        for (int l = 0; l < 4; ++l) {
            const float r = coin(rng);
            x[l] = r < 0.002f ? kNaN : (r < 0.004f ? 1e30f : in(rng));
            c[l] = fc(rng);
            k[l] = fb(rng);
        }
        float expected[4];
        for (int l = 0; l < 4; ++l)
            expected[l] = scalar[l].process(x[l], c[l], k[l], 96000.0f);
        const dsp::F4 out = laned.process(four(x), four(c), four(k), 96000.0f);
        for (int l = 0; l < 4; ++l) {
            ASSERT_TRUE(same(out[l], expected[l])) << n << " lane " << l << ": " << out[l] << " vs " << expected[l];
            for (int i = 0; i < 4; ++i) {
                ASSERT_TRUE(same(laned.s[i][l], scalar[l].s[i])) << n;
                ASSERT_TRUE(same(laned.inGain[i][l], scalar[l].inGain[i])) << n;
                ASSERT_TRUE(same(laned.outGain[i][l], scalar[l].outGain[i])) << n;
            }
            ASSERT_TRUE(same(laned.fbGain[l], scalar[l].fbGain)) << n;
        }
    }
}

TEST(VoicePaths, StateVariableFilterLanesMatchTheCore)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> in(-12.0f, 12.0f), fc(0.0f, 90000.0f), coin(0.0f, 1.0f);
    for (int mode : {0, 1, 2, 7})
        for (float res : {0.0f, 0.5f, 0.95f, 1.0f}) {
            SvfFilter<float> scalar[4];
            // Declared per mode and resonance pair, so each pair starts from default state.
            SvfFilter<dsp::F4> laned;
            for (int n = 0; n < 5000; ++n) {
                float x[4], c[4];
                for (int l = 0; l < 4; ++l) {
                    x[l] = coin(rng) < 0.002f ? kNaN : in(rng);
                    c[l] = fc(rng);
                }
                float expected[4];
                for (int l = 0; l < 4; ++l)
                    expected[l] = scalar[l].process(x[l], c[l], res, mode, 192000.0f);
                const dsp::F4 out = laned.process(four(x), four(c), res, mode, 192000.0f);
                for (int l = 0; l < 4; ++l) {
                    ASSERT_TRUE(same(out[l], expected[l])) << "mode " << mode << " res " << res << " at " << n;
                    ASSERT_TRUE(same(laned.s1[l], scalar[l].s1));
                    ASSERT_TRUE(same(laned.s2[l], scalar[l].s2));
                }
            }
        }
}

// The envelope core on four lanes of doubles against one envelope per lane,
// through random gates, retriggers, rates and sustain levels, from every
// stage and from broken levels; and the lanes' state through the bank the
// engine keeps it in.
TEST(VoicePaths, EnvelopeLanesMatchOneEnvelope)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coin(0.0, 1.0), volts(-1.0, 12.0);
    // 0 and 1.0 are the extremes. The rate lambda picks from this list 80% of the time and a
    // uniform value otherwise.
    const double rates[] = {0.0, 1e-7, 2e-6, 0.001, 0.05, 0.3, 0.9999, 1.0};
    auto rate = [&] { return coin(rng) < 0.8 ? rates[rng() % 8] : coin(rng); };
    for (int run = 0; run < 50; ++run) {
        EnvelopeBank bank;
        for (int v = 0; v < 4; ++v) {
            // Every lane starts in one of four stage values, 0 to 3, so each stage is entered from
            // the bank at random.
            bank.stage[v] = static_cast<double>(rng() % 4);
            const double r = coin(rng);
            // Cumulative thresholds: 5% NaN, 5% zero, 5% just under 10, and the rest from -1 to
            // 12. Broken and out-of-range levels start the runs.
            bank.level[v] = r < 0.05 ? kNaN : r < 0.1 ? 0.0 : r < 0.15 ? 9.9999999 : volts(rng);
            bank.gateWas[v] = coin(rng) < 0.5 ? -1 : 0;
        }
        AdsrCore<double> one[4];
        // Each scalar core loads slot v, while the lanes load four slots starting at 0.
        for (int v = 0; v < 4; ++v)
            one[v].load(bank, v);
        AdsrCore<dsp::D4> lanes;
        lanes.load(bank, 0);
        bool gate[4] = {};
        for (int n = 0; n < 4000; ++n) {
            // One set of coefficients per sample, shared by all lanes. Sustain is 0 one time in
            // ten, otherwise 0 to 10.
            AdsrCoefs c;
            c.attack = rate();
            c.decay = rate();
            c.release = rate();
            c.sustain = coin(rng) < 0.1 ? 0.0 : 10.0 * coin(rng);
            bool retrigger[4];
            for (int v = 0; v < 4; ++v) {
                // Gates flip in 1% of samples and retriggers come in 0.5%, so every stage is
                // reached with and without a gate.
                if (coin(rng) < 0.01)
                    gate[v] = !gate[v];
                retrigger[v] = coin(rng) < 0.005;
                one[v].process(gate[v], retrigger[v], c);
            }
            lanes.process(AdsrCore<dsp::D4>::maskOf(gate, 0), AdsrCore<dsp::D4>::maskOf(retrigger, 0), c);
            for (int v = 0; v < 4; ++v) {
                // The level is compared as the bytes of a double, so NaN levels must match too.
                ASSERT_EQ(std::memcmp(&lanes.level[v], &one[v].level, sizeof(double)), 0)
                    << run << " at " << n << ", lane " << v << ": " << lanes.level[v] << " vs " << one[v].level;
                ASSERT_EQ(lanes.stage[v], one[v].stage) << run << " at " << n << ", lane " << v;
                ASSERT_EQ(lanes.gateWas[v] != 0, one[v].gateWas) << run << " at " << n << ", lane " << v;
            }
        }
        // The lanes are stored into the bank, then each slot is reloaded into a fresh scalar core.
        // store and load must round-trip stage, level and gateWas.
        lanes.store(bank, 0);
        for (int v = 0; v < 4; ++v) {
            AdsrCore<double> back;
            back.load(bank, v);
            EXPECT_EQ(std::memcmp(&back.level, &one[v].level, sizeof(double)), 0) << run;
            EXPECT_EQ(back.stage, one[v].stage) << run;
            EXPECT_EQ(back.gateWas, one[v].gateWas) << run;
        }
    }
}

// A filter's prewarped gain is kept while its cutoff stands still; a change
// of the oversampling factor computes it again for the new rate.
TEST(VoicePaths, FilterGainFollowsAChangeOfFactor)
{
    auto e = makeEngine(1);
    set(*e, ctl::vcf1_mod2, 0.0f); // the cutoff stands still
    e->keyboard.noteOn(60, 0.8f);
    renderSeconds(*e, 0.05);
    // Starting at 1x, the factor steps to 4x, 2x and back to 1x; each step changes the internal
    // rate.
    for (int factor : {4, 2, 1}) {
        e->setFactor(factor);
        // A short render so the filter runs at least once at the new rate.
        renderSeconds(*e, 0.01);
        const float octaves = e->voiceLanes.cutoffOctaves[0][0];
        // Recomputes the gain from the stored octaves: clamped to [2, 15.2], through fastExp2,
        // then prewarpedGain at the new internalRate. EXPECT_EQ requires float equality, so the
        // kept gain must come from these same steps at the new rate.
        EXPECT_EQ(e->voiceLanes.cutoffGain[0][0],
                  dsp::prewarpedGain(dsp::fastExp2(dsp::clampf(octaves, 2.0f, 15.2f)), e->internalRate))
            << factor << "x";
    }
}
