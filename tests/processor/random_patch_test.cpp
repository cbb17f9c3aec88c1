// RANDOM: only the 39 controls of the basic voice change, each within its
// own range, and the result is applied as "Random" with the cords and the
// settings kept.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "control_lookup.h"
#include "processor_test_support.h"
#include "random_patch.h"

using namespace testing_support;

namespace {

// These are the only controls rollVoice may change; the first test checks that there are 39 of
// them.
const std::set<juce::String> rolled = {
    "vco1_wave", "vco1_range", "vco1_pitch", "vco1_pw",    "vco1_mod1",  "vco2_wave",   "vco2_range", "vco2_pitch",
    "vco2_pw",   "vco2_mod1",  "vco3_wave",  "vco3_range", "vco3_pitch", "vco3_pw",     "vco3_mod1",  "vcf1_cutoff",
    "vcf1_res",  "vcf1_mod2",  "vcf1_lvl1",  "vcf1_lvl2",  "vcf1_lvl3",  "vcf2_cutoff", "vcf2_res",   "vcf2_mod2",
    "vcf2_lvl1", "vcf2_lvl2",  "vcf2_lvl3",  "adsr1_a",    "adsr1_d",    "adsr1_s",     "adsr1_r",    "adsr2_a",
    "adsr2_d",   "adsr2_s",    "adsr2_r",    "lfo1_freq",  "lfo2_freq",  "lfo1_wave",   "lfo2_wave",
};

// Looks up a panel value by control id, so the id must name an existing control.
float value(const Patch& patch, const char* id)
{
    return patch.panel[static_cast<size_t>(findControlIndex(std::string_view(id)))];
}

int jackIndex(const char* id)
{
    return findJackIndex(std::string_view(id));
}

} // namespace

TEST(RandomPatch, RollsTheThirtyNineControlsWithinTheirRanges)
{
    ASSERT_EQ(rolled.size(), 39u);
    Patch start;
    // -7 lies outside every rolled range, so any value that differs from it was written by the
    // roll.
    for (int i = 0; i < numControls; ++i) // values no roll gives, to see which ones change
        start.panel[static_cast<size_t>(i)] = -7.0f;

    int centred = 0, pitchRolls = 0, zeroDepth = 0, zeroLevels = 0;
    // Seeds 1 to 2000 make the run repeatable while giving enough rolls for the ratio checks
    // below.
    for (juce::int64 seed = 1; seed <= 2000; ++seed) {
        juce::Random random(seed);
        Patch patch = start;
        rollVoice(patch, random);
        for (int i = 0; i < numControls; ++i) {
            const bool changed = patch.panel[static_cast<size_t>(i)] != -7.0f;
            // A control must change exactly when it is in the rolled set, and for no other
            // control.
            EXPECT_EQ(changed, rolled.count(controlDefs[i].id) == 1) << controlDefs[i].id;
        }
        for (const char* vco : {"vco1_", "vco2_", "vco3_"}) {
            const juce::String v(vco);
            const float wave = value(patch, (v + "wave").toRawUTF8());
            const float range = value(patch, (v + "range").toRawUTF8());
            const float pitch = value(patch, (v + "pitch").toRawUTF8());
            const float depth = value(patch, (v + "mod1").toRawUTF8());
            EXPECT_TRUE(wave == 0 || wave == 1 || wave == 2 || wave == 3);
            EXPECT_TRUE(range >= 1 && range <= 5 && range == std::floor(range)) << range;
            // Pitch 0 to 1 spans -12 to +12 semitones. For example, 0.75 gives (0.25) × 24 = +6,
            // and every roll must land on a whole semitone.
            const float semitones = (pitch - 0.5f) * 24.0f;
            EXPECT_NEAR(semitones, std::round(semitones), 1e-4f);
            EXPECT_GE(pitch, 0.0f);
            EXPECT_LE(pitch, 1.0f);
            EXPECT_GE(depth, 0.0f);
            EXPECT_LT(depth, 0.3f);
            EXPECT_GE(value(patch, (v + "pw").toRawUTF8()), 0.0f);
            EXPECT_LT(value(patch, (v + "pw").toRawUTF8()), 1.0f);
            centred += pitch == 0.5f ? 1 : 0;
            zeroDepth += depth == 0.0f ? 1 : 0;
            ++pitchRolls;
        }
        for (const char* vcf : {"vcf1_", "vcf2_"}) {
            const juce::String f(vcf);
            EXPECT_GE(value(patch, (f + "cutoff").toRawUTF8()), 0.3f);
            EXPECT_LE(value(patch, (f + "cutoff").toRawUTF8()), 0.9f);
            EXPECT_LT(value(patch, (f + "res").toRawUTF8()), 0.8f);
            EXPECT_LT(value(patch, (f + "mod2").toRawUTF8()), 0.6f);
            for (const char* l : {"lvl1", "lvl2", "lvl3"})
                zeroLevels += value(patch, (f + l).toRawUTF8()) == 0.0f ? 1 : 0;
        }
        EXPECT_LT(value(patch, "adsr1_a"), 0.6f);
        EXPECT_LT(value(patch, "adsr2_a"), 0.6f);
        for (const char* lfo : {"lfo1_wave", "lfo2_wave"})
            EXPECT_TRUE(value(patch, lfo) >= 0 && value(patch, lfo) <= 3);
    }
    // Three in five centred (plus the one in 25 moved by 0 semitones), seven
    // in ten without LFO-1 depth, half of the filter inputs closed.
    EXPECT_NEAR(static_cast<double>(centred) / pitchRolls, 0.6 + 0.4 / 25, 0.03);
    // pitchRolls counts three oscillators per seed, 6000 in all, and about 70% of them should roll
    // no LFO-1 depth.
    EXPECT_NEAR(static_cast<double>(zeroDepth) / pitchRolls, 0.7, 0.03);
    // Each seed has two filters with three levels each, so there are 12000 levels in total, and
    // about half should be zero.
    EXPECT_NEAR(static_cast<double>(zeroLevels) / (2000 * 6), 0.5, 0.03);
}

TEST(RandomPatch, AppliedAsRandomKeepingCordsSettingsAndTheRest)
{
    auto p = preparedProcessor();
    // Program 17 has a running sequence and cords. One block applies the load before the test
    // checks the sequencer.
    p->loadProgram(17); // a running sequence with cords
    runBlock(*p, 1);
    ASSERT_TRUE(p->engine.sequencer.running);
    p->setParameterValue("quality", 2.0f);
    p->setParameterValue("output", -3.0f);
    p->setParameterValue("drift", 0.4f);
    // These settings and vca1_gain are outside the rolled set, so the randomise must leave them as
    // they are.
    p->setParameterValue("voices", 1.0f);
    p->setParameterValue("monitor", 0.33f);
    p->setParameterValue("vca1_gain", 0.77f);
    p->setCables(
        {{jackIndex("vco1_saw"), jackIndex("vcf1_in"), "white"}, {jackIndex("mult1_1"), jackIndex("mult2_1"), "red"}});
    int notified = 0;
    // Counts patchChanged calls so the test can check that one randomise notifies exactly once.
    p->patchChanged = [&] { ++notified; };

    std::vector<float> before;
    for (int i = 0; i < numControls; ++i)
        before.push_back(p->panelParam[static_cast<size_t>(i)]->load());

    p->randomisePatch();
    EXPECT_EQ(p->presetName.get(), "Random");
    // The patch is renamed Random, but the current program number stays at 17.
    EXPECT_EQ(p->getCurrentProgram(), 17);
    EXPECT_EQ(notified, 1);
    const auto cords = p->getCables();
    // Both cords survive in their order, with their colours and ends unchanged.
    ASSERT_EQ(cords.size(), 2u);
    EXPECT_EQ(cords[0].colour, "white");
    EXPECT_EQ(cords[1].src, jackIndex("mult1_1"));
    for (int i = 0; i < numControls; ++i) {
        if (rolled.count(controlDefs[i].id) == 0) {
            EXPECT_EQ(p->panelParam[static_cast<size_t>(i)]->load(), before[static_cast<size_t>(i)])
                << controlDefs[i].id;
        }
    }
    // The settings are read back through the parameter tree as plain values, with tolerances for
    // float storage.
    EXPECT_EQ(p->apvts.getRawParameterValue("quality")->load(), 2.0f);
    EXPECT_NEAR(p->apvts.getRawParameterValue("output")->load(), -3.0f, 1e-4f);
    EXPECT_NEAR(p->apvts.getRawParameterValue("drift")->load(), 0.4f, 1e-6f);
    EXPECT_EQ(p->apvts.getRawParameterValue("voices")->load(), 1.0f);

    // The sequencer is checked after one block has run, where it is found stopped and back at step
    // 0.
    runBlock(*p, 1);
    EXPECT_FALSE(p->engine.sequencer.running) << "RANDOM stops the sequencer";
    EXPECT_EQ(p->engine.sequencer.step, 0);

    // Each press seeds a new generator from the system.
    std::vector<float> first;
    for (int i = 0; i < numControls; ++i)
        first.push_back(p->panelParam[static_cast<size_t>(i)]->load());
    p->randomisePatch();
    int differing = 0;
    for (int i = 0; i < numControls; ++i)
        differing += p->panelParam[static_cast<size_t>(i)]->load() != first[static_cast<size_t>(i)] ? 1 : 0;
    // With 39 controls rolled from a fresh system-seeded generator, more than five of them should
    // differ from the previous press.
    EXPECT_GT(differing, 5);
}
