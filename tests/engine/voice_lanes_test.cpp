// The four-voice lanes must give exactly what the one-voice cores give: the
// same float operations in the same order, lane by lane.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "dsp/primitives.h"
#include "engine_test_support.h"
#include "voice_lanes.h"

using namespace engine_test;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Equal bit for bit (NaN equal to the same NaN).
bool same(float a, float b)
{
    // memcmp compares bit patterns, so +0 and -0 count as different, which == would treat as
    // equal. A NaN counts as equal to a NaN with the same bits, which == never allows. Every check
    // below therefore demands identical floats, not merely equal ones.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

lanes::F four(const float* x)
{
    // Reads x[0] to x[3], so the caller must point at four valid floats; the tests read lane l
    // back as [l].
    return lanes::F{x[0], x[1], x[2], x[3]};
}

} // namespace

TEST(VoiceLanes, PrimitivesMatchLaneByLane)
{
    // Hand-picked inputs: both signed zeros, a tiny value, large magnitudes of both signs, NaN and
    // both infinities. The loop below adds 400 random ones.
    std::vector<float> xs = {0.0f,    -0.0f, 1e-30f, -1.5f, 2.75f, 125.9f, 126.0f, 200.0f, -200.0f,
                             -126.5f, 4.97f, -4.97f, 5.0f,  0.45f, kNaN,   kInf,   -kInf};
    // A fixed seed gives the same inputs on every run, so a failing value printed below can be
    // reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-20.0f, 20.0f);
    for (int k = 0; k < 400; ++k)
        xs.push_back(d(rng));
    // Pads to a multiple of four so every group loaded below has four real entries: 17 + 400 = 417
    // values become 420.
    while (xs.size() % 4 != 0)
        xs.push_back(0.3f);
    for (size_t k = 0; k < xs.size(); k += 4) {
        const lanes::F x = four(&xs[k]);
        // padeTan gets |x| * 0.07 on both sides. For lane and scalar to agree, absf must also
        // match fabs bit for bit, since the product is taken afterwards.
        const lanes::F e = lanes::fastExp2(x), t = lanes::padeTanh(x), w = lanes::padeTan(lanes::absf(x) * 0.07f);
        for (int l = 0; l < 4; ++l) {
            // The streamed input names the value whose lane result differed.
            EXPECT_TRUE(same(e[l], dsp::fastExp2(xs[k + l]))) << xs[k + l];
            EXPECT_TRUE(same(t[l], dsp::padeTanh(xs[k + l]))) << xs[k + l];
            EXPECT_TRUE(same(w[l], dsp::padeTan(std::fabs(xs[k + l]) * 0.07f))) << xs[k + l];
        }
    }
}

TEST(VoiceLanes, OscillatorMatchesTheCore)
{
    std::mt19937 rng(11);
    // The ranges go past what a patch would give: widths below 0 and above 1, and frequencies
    // beyond the 24 kHz Nyquist limit at 48000.
    std::uniform_real_distribution<float> hz(0.0f, 30000.0f), width(-0.2f, 1.2f), coin(0.0f, 1.0f);
    for (float rate : {48000.0f, 96000.0f, 192000.0f}) {
        VcoCore scalar[4], laned[4];
        for (int l = 0; l < 4; ++l) {
            // Starting phases 0, 0.137, 0.274 and 0.411 make the four lanes start out of step.
            // Identical lanes could hide a mix-up between lanes.
            scalar[l].phase = laned[l].phase = 0.137f * static_cast<float>(l);
            // Only lane 2 starts with a pending syncStep, so a lane-local correction must not leak
            // into its neighbours.
            scalar[l].syncStep = laned[l].syncStep = l == 2 ? 0.6f : 0.0f; // a sync correction still pending
        }
        VcoCore* const cores[4] = {&laned[0], &laned[1], &laned[2], &laned[3]};
        for (int n = 0; n < 20000; ++n) {
            float f[4], pw[4];
            for (int l = 0; l < 4; ++l) {
                // In 1% of samples the frequency is NaN or 0, half each. Lane 0 is scaled to 0–300
                // Hz while the others reach 30 kHz, so slow and fast lanes run side by side.
                f[l] = coin(rng) < 0.01f ? (coin(rng) < 0.5f ? kNaN : 0.0f) : hz(rng) * (l == 0 ? 0.01f : 1.0f);
                pw[l] = width(rng);
                // The scalar core's remaining arguments stay fixed at 0.0f, false and true.
                // lanes::Vco::process takes no such arguments, so the match is shown for that
                // setting alone.
                scalar[l].process(f[l], pw[l], 0.0f, false, true, rate);
            }
            // A fresh lanes::Vco is loaded from the cores and stored back every sample. All state
            // between samples lives in the VcoCore objects, so load and store must carry every
            // field compared below.
            lanes::Vco v;
            v.load(cores);
            v.process(four(f), four(pw), rate);
            v.store(cores);
            for (int l = 0; l < 4; ++l) {
                // ASSERT stops at the first differing sample, since every later one would follow
                // from it. The message gives the sample index and lane.
                ASSERT_TRUE(same(laned[l].phase, scalar[l].phase)) << n << " lane " << l;
                ASSERT_TRUE(same(laned[l].saw, scalar[l].saw)) << n;
                ASSERT_TRUE(same(laned[l].pulse, scalar[l].pulse)) << n;
                ASSERT_TRUE(same(laned[l].tri, scalar[l].tri)) << n;
                ASSERT_TRUE(same(laned[l].sine, scalar[l].sine)) << n;
                ASSERT_TRUE(same(laned[l].syncStep, scalar[l].syncStep)) << n;
                ASSERT_TRUE(same(laned[l].inc, scalar[l].inc)) << n;
            }
        }
    }
}

TEST(VoiceLanes, LadderMatchesTheCoreIncludingItsReset)
{
    std::mt19937 rng(5);
    // Cutoffs run from -100 Hz to 60 kHz, past the 48 kHz Nyquist limit at 96000, and feedback
    // from 0 to 5.5.
    std::uniform_real_distribution<float> in(-12.0f, 12.0f), fc(-100.0f, 60000.0f), fb(0.0f, 5.5f), coin(0.0f, 1.0f);
    LadderFilter scalar[4], laned[4];
    LadderFilter* const filters[4] = {&laned[0], &laned[1], &laned[2], &laned[3]};
    for (int n = 0; n < 30000; ++n) {
        float x[4], c[4], k[4];
        for (int l = 0; l < 4; ++l) {
            const float r = coin(rng);
            // Of the inputs, 0.2% are NaN, 0.2% are 1e30 and the rest lie within ±12. Non-finite
            // and overflowing values must take the same path in the lanes as in the core.
            x[l] = r < 0.002f ? kNaN : (r < 0.004f ? 1e30f : in(rng));
            c[l] = fc(rng);
            k[l] = fb(rng);
        }
        float expected[4];
        for (int l = 0; l < 4; ++l)
            expected[l] = scalar[l].process(x[l], c[l], k[l], 96000.0f);
        lanes::Ladder lad;
        lad.load(filters);
        // Filled by process and handed to store, so what is written back to each filter depends on
        // what process reported for that lane.
        lanes::I finite;
        const lanes::F out = lad.process(four(x), four(c), four(k), 96000.0f, finite);
        lad.store(filters, finite);
        for (int l = 0; l < 4; ++l) {
            ASSERT_TRUE(same(out[l], expected[l])) << n << " lane " << l << ": " << out[l] << " vs " << expected[l];
            for (int i = 0; i < 4; ++i) {
                // Besides the four states, the input and output gains and the feedback gain kept
                // in each filter must match. Cached coefficients count as state here.
                ASSERT_TRUE(same(laned[l].s[i], scalar[l].s[i])) << n;
                ASSERT_TRUE(same(laned[l].inGain[i], scalar[l].inGain[i])) << n;
                ASSERT_TRUE(same(laned[l].outGain[i], scalar[l].outGain[i])) << n;
            }
            ASSERT_TRUE(same(laned[l].fbGain, scalar[l].fbGain)) << n;
        }
    }
}

TEST(VoiceLanes, StateVariableFilterMatchesTheCore)
{
    std::mt19937 rng(3);
    // Cutoffs reach 90 kHz against a 96 kHz Nyquist limit at 192000.
    std::uniform_real_distribution<float> in(-12.0f, 12.0f), fc(0.0f, 90000.0f), coin(0.0f, 1.0f);
    // Mode and resonance are shared by all four lanes. Each pairing of these four modes with the
    // four resonances, 0 and 1.0 included, is run on its own.
    for (int mode : {0, 1, 2, 7})
        for (float res : {0.0f, 0.5f, 0.95f, 1.0f}) {
            // Declared inside the loops, so each of the 16 mode and resonance pairs starts from
            // default filter state.
            SvfFilter scalar[4], laned[4];
            SvfFilter* const filters[4] = {&laned[0], &laned[1], &laned[2], &laned[3]};
            for (int n = 0; n < 5000; ++n) {
                float x[4], c[4];
                for (int l = 0; l < 4; ++l) {
                    x[l] = coin(rng) < 0.002f ? kNaN : in(rng);
                    c[l] = fc(rng);
                }
                float expected[4];
                for (int l = 0; l < 4; ++l)
                    expected[l] = scalar[l].process(x[l], c[l], res, mode, 192000.0f);
                lanes::Svf svf;
                svf.load(filters);
                const lanes::F out = svf.process(four(x), four(c), res, mode, 192000.0f);
                svf.store(filters);
                for (int l = 0; l < 4; ++l) {
                    ASSERT_TRUE(same(out[l], expected[l])) << "mode " << mode << " res " << res << " at " << n;
                    ASSERT_TRUE(same(laned[l].s1, scalar[l].s1));
                    ASSERT_TRUE(same(laned[l].s2, scalar[l].s2));
                }
            }
        }
}

// The whole engine, with and without lanes: the same samples, sample for
// sample, whatever the patch does to the cores.
TEST(VoiceLanes, EngineRendersTheSameWithAndWithoutLanes)
{
    struct Patch {
        const char* name;
        // Both counts are ones the comment says put voices on lanes: Poly 6 leaves two outside,
        // Poly 8 fills them.
        float voices; // setting: 3 Poly 6 (four on lanes, two alone), 4 Poly 8
        float vcf1Model;
        void (*apply)(ZQ48Engine&);
    };
    const Patch patches[] = {
        {"ladder, both filters", 4, 0,
         [](ZQ48Engine& e) {
             set(e, ctl::vcf1_res, 0.9f);
             set(e, ctl::vcf1_lvl2, 0.6f);
             set(e, ctl::vcf2_lvl1, 0.7f);
             set(e, ctl::vca2_lvl2, 0.8f);
             set(e, ctl::vca2_mod1, 1.0f);
             set(e, ctl::vcf2_res, 1.0f);
             set(e, ctl::vcf2_cutoff, 1.0f);
             set(e, ctl::vco1_pwm, 1.0f);
             // Cords feed LFO-2 into the pulse width and LFO-1 into VCF-1's resonance CV, so these
             // inputs change every sample rather than standing still.
             plug(e, jack::lfo2_out, jack::vco1_pwm);
             plug(e, jack::lfo1_out, jack::vcf1_rescv);
         }},
        {"state-variable, sync and ring", 3, 1,
         [](ZQ48Engine& e) {
             // The mode is written directly on the engine, not through SettingValues as vcf1Model
             // is.
             e.vcf1Mode = 1;
             set(e, ctl::vcf1_res, 1.0f);
             set(e, ctl::vcf1_lvl2, 0.8f);
             set(e, ctl::vcf1_lvl3, 0.8f);
             set(e, ctl::vco2_range, 4);
             set(e, ctl::vco3_syncmode, 1);
             set(e, ctl::vcf2_lvl4, 1.0f);
             set(e, ctl::vca1_lvl2, 0.5f);
             // A sync chain: VCO-1's pulse into VCO-2's sync, and VCO-2's pulse into VCO-3, whose
             // sync mode is set to 1 above.
             plug(e, jack::vco1_pulse, jack::vco2_sync);
             plug(e, jack::vco2_pulse, jack::vco3_sync);
             // White noise into VCF-2's CV, so both engines must draw the same noise for their
             // samples to agree.
             plug(e, jack::noise_white, jack::vcf2_cv);
             set(e, ctl::vcf2_mod4, 1.0f);
         }},
    };
    for (const auto& p : patches)
        for (int factor : {1, 4}) {
            // Both engines are made with the same arguments. Only voiceLanes, cleared on the
            // second, tells them apart.
            std::unique_ptr<ZQ48Engine> engines[2] = {makeEngine(factor, 48000, 0.5f), makeEngine(factor, 48000, 0.5f)};
            engines[1]->voiceLanes = false;
            Stereo out[2];
            for (int k = 0; k < 2; ++k) {
                ZQ48Engine& e = *engines[k];
                SettingValues s;
                s.voices = p.voices;
                s.vcf1Model = p.vcf1Model;
                s.drift = 0.5f;
                applySettings(e, s);
                p.apply(e);
                // Eight notes, 40 to 75 in steps of five.
                for (int note = 40; note < 80; note += 5)
                    e.keyboard.noteOn(note, 0.9f);
                out[k] = renderSeconds(e, 0.3);
                // A non-finite state in one voice's filter resets that filter alone.
                e.voices[2].ladder.s[1] = kNaN;
                e.voices[2].svf2.s1 = kInf;
                auto more = renderSeconds(e, 0.3);
                // Only the left channel of the second render is kept; the comparison below reads
                // the left side alone.
                out[k].left.insert(out[k].left.end(), more.left.begin(), more.left.end());
            }
            ASSERT_EQ(out[0].left.size(), out[1].left.size());
            size_t differing = 0;
            for (size_t i = 0; i < out[0].left.size(); ++i)
                differing += same(out[0].left[i], out[1].left[i]) ? 0 : 1;
            EXPECT_EQ(differing, 0u) << p.name << " at " << factor << "x";
            // Guards against a silent render, which would pass the sample comparison trivially.
            EXPECT_GT(sig::rms(out[0].left), 0.01) << p.name;
            // After the run, every jack value of every voice slot must match, not just the mixed
            // output.
            for (int j = 0; j < numJacks; ++j)
                for (int v = 0; v < maxVoices; ++v)
                    ASSERT_TRUE(same(engines[0]->jackValue[j][v], engines[1]->jackValue[j][v]))
                        << p.name << " " << jackDefs[j].id << " voice " << v;
        }
}
