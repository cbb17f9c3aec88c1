/*
 * Checks how setCables turns a list of cords into routing. Each call raises routingVersion by one
 * and writes, for every jack, the source of the last cord into it into publishedSource, with -1
 * where none routes. The engine's cableSource is only updated when a block runs, so a test must
 * call runBlock before reading it. getCables returns the list unfiltered, including cords whose
 * jacks are out of range. The last test checks that a cord changes what is heard.
 */
#include <gtest/gtest.h>

#include "processor_test_support.h"

using namespace testing_support;

namespace {
// Reads the atomic published source for one jack, where -1 means no cord routes into it.
int16_t published(const ZQ48Processor& p, int jackIndex)
{
    return p.publishedSource[static_cast<size_t>(jackIndex)].load();
}
} // namespace

TEST(CableList, EmptyListClearsEveryEntryAndRaisesTheVersionByOne)
{
    auto p = preparedProcessor();
    p->setCables({{jack::vco1_saw, jack::vcf1_in, "red"}, {jack::lfo1_out, jack::vcf1_cv, "blue"}});
    // The version is read after the first list, so the empty list alone must add exactly one.
    const int version = p->routingVersion.load();
    p->setCables({});
    EXPECT_EQ(p->routingVersion.load(), version + 1);
    for (int j = 0; j < numJacks; ++j)
        EXPECT_EQ(published(*p, j), -1) << j;
    EXPECT_TRUE(p->getCables().empty());
}

TEST(CableList, TheLastCordIntoAJackRoutes)
{
    auto p = preparedProcessor();
    const int in = jack::vcf2_in;
    // Both cords end at the same jack, and the later one in list order wins, so 9 rather than 3.
    p->setCables({{3, in, "red"}, {9, in, "green"}});
    EXPECT_EQ(published(*p, in), 9);
    EXPECT_EQ(p->getCables().size(), 2u); // both stay in the list
    // With the order reversed, source 3 wins, which shows that list order decides and not the
    // source's number.
    p->setCables({{9, in, "green"}, {3, in, "red"}});
    EXPECT_EQ(published(*p, in), 3);
    runBlock(*p, 16);
    EXPECT_EQ(p->engine.cableSource[in], 3);
}

TEST(CableList, GetCablesReturnsTheListAsGiven)
{
    auto p = preparedProcessor();
    const std::vector<Cable> cords = {
        {jack::vco1_saw, jack::vcf1_in, "red"}, {jack::vco2_pulse, 74, "yellow"}, {74, jack::rm_x, "white"}};
    p->setCables(cords);
    const auto copy = p->getCables();
    ASSERT_EQ(copy.size(), cords.size());
    for (size_t i = 0; i < cords.size(); ++i) {
        EXPECT_EQ(copy[i].src, cords[i].src);
        EXPECT_EQ(copy[i].dst, cords[i].dst);
        EXPECT_EQ(copy[i].colour, cords[i].colour);
    }
    EXPECT_EQ(published(*p, 74), jack::vco2_pulse); // a cord into a multiple routes like any other
    EXPECT_EQ(published(*p, jack::rm_x), 74);
}

TEST(CableList, TheNextBlockCopiesTheLatestOfSeveralVersions)
{
    auto p = preparedProcessor();
    runBlock(*p, 16);
    // Three calls raise the version by three, but the engine applies only the newest list, at the
    // next block.
    const int version = p->routingVersion.load();
    p->setCables({{jack::vco1_saw, jack::vcf1_in, "red"}});
    p->setCables({{jack::vco2_saw, jack::vcf1_in, "red"}});
    p->setCables({{jack::vco3_saw, jack::vcf1_in, "red"}, {jack::noise_white, jack::rev_in, "blue"}});
    EXPECT_EQ(p->routingVersion.load(), version + 3);
    EXPECT_EQ(p->engine.cableSource[jack::vcf1_in], -1); // the engine waits for the block
    runBlock(*p, 16);
    EXPECT_EQ(p->appliedRoutingVersion, version + 3);
    EXPECT_EQ(p->engine.cableSource[jack::vcf1_in], jack::vco3_saw);
    EXPECT_EQ(p->engine.cableSource[jack::rev_in], jack::noise_white);
    for (int j = 0; j < numJacks; ++j)
        EXPECT_EQ(p->engine.cableSource[j], published(*p, j)) << j;
}

TEST(CableList, CordsBetweenJacksTheTableLacksNeverRoute)
{
    auto p = preparedProcessor();
    // The -1 source and the numJacks destination lie outside 0..numJacks-1, so they publish
    // nothing but stay in the list. The valid third cord still routes.
    p->setCables({{-1, jack::vcf1_in, "red"}, {jack::vco1_saw, numJacks, "red"}, {jack::vco1_saw, jack::vcf2_in, "red"}});
    EXPECT_EQ(published(*p, jack::vcf1_in), -1);
    EXPECT_EQ(published(*p, jack::vcf2_in), jack::vco1_saw);
    EXPECT_EQ(p->getCables().size(), 3u);
    runBlock(*p, 16);
}

namespace {
// Root mean square of both channels over n samples rendered in 512-sample blocks.
float renderRms(ZQ48Processor& p, int n)
{
    // The sum of squares is kept in double so that thousands of float samples add up without
    // losing precision.
    double sum = 0;
    for (int done = 0; done < n; done += 512) {
        const auto b = runBlock(p, 512);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                sum += static_cast<double>(b.getSample(ch, i)) * b.getSample(ch, i);
    }
    // The divisor is 2·n because the samples of both channels are counted together.
    return static_cast<float>(std::sqrt(sum / (2.0 * n)));
}
} // namespace

TEST(CableList, ACordIsHeard)
{
    auto p = preparedProcessor();
    // The first render is thrown away so the settling from preparation does not enter the quiet
    // measurement.
    renderRms(*p, 9600); // the Init patch at rest, settled
    const float quiet = renderRms(*p, 9600);

    // White noise into the output module's first channel, in place of its VCA-1 normal.
    p->setCables({{jack::noise_white, jack::pan_in1, "red"}});
    const float patched = renderRms(*p, 9600);
    EXPECT_GT(patched, 0.01f);
    // A factor of 100 in RMS means the patched level is at least 40 dB above the level at rest.
    EXPECT_GT(patched, quiet * 100.0f);

    p->setCables({});
    // The first render after clearing is thrown away. Only the later one must fall below 1% of the
    // patched RMS.
    renderRms(*p, 9600);
    EXPECT_LT(renderRms(*p, 9600), patched * 0.01f);
}
