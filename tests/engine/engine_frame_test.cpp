/*
 * Checks the engine's frame apart from its sound: the values it is built with, what prepare
 * derives from rate, block size and factor, that render runs straight after prepare, how
 * updatePolyRouting marks each jack as per-voice or shared, and how readInput and readInputSummed
 * read a cord's source. Each test builds its own engine through preparedEngine. plug writes one
 * cord and reruns routing, so polyJack always matches the cords set so far.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "zq48_engine.h"

namespace {
// The engine is large (several hundred kB of state): keep it off the stack.
std::unique_ptr<ZQ48Engine> preparedEngine(double rate = 48000, int block = 512, int factor = 2)
{
    auto e = std::make_unique<ZQ48Engine>();
    e->prepare(rate, block, factor);
    return e;
}

void plug(ZQ48Engine& e, int from, int to)
{
    // cableSource is indexed by the receiving jack and holds the source jack; -1 means no cord.
    e.cableSource[to] = static_cast<int16_t>(from);
    // Writing cableSource does not recompute routing by itself, so without this call polyJack
    // would still describe the previous cords.
    e.updatePolyRouting();
}
} // namespace

TEST(EngineFrame, ConstructedWithTableDefaultsAndNoCords)
{
    auto e = std::make_unique<ZQ48Engine>();
    for (int i = 0; i < numControls; ++i)
        EXPECT_EQ(e->params[i], controlDefs[i].defaultValue) << controlDefs[i].id;
    for (int i = 0; i < numJacks; ++i)
        EXPECT_EQ(e->cableSource[i], -1);
    EXPECT_TRUE(e->status.powerOn);
    EXPECT_EQ(e->env[1].stageOf(3), EnvelopeBank::idle);
    EXPECT_EQ(e->voiceLanes.ladder.fbGain[0], 1.0f);
}

TEST(EngineFrame, PrepareSetsRatesAndSpreadsOscillatorPhases)
{
    auto e = preparedEngine(44100, 512, 2);
    // The internal rate is the host rate times the factor: 44100 × 2 = 88200.
    EXPECT_EQ(e->internalRate, 88200.0f);
    EXPECT_EQ(e->factor, 2);
    // triggerLength counts host samples, not internal ones: it is 88 here with factor 2, and 96 at
    // 48 kHz below.
    EXPECT_EQ(e->keyboard.triggerLength, 88); // 2 ms at 44.1 kHz
    EXPECT_EQ(e->voiceLanes.vco[0].phase[0], 0.0f);
    EXPECT_FLOAT_EQ(e->voiceLanes.vco[1].phase[0], 0.137f);
    // Phases follow frac(0.137 × (oscillator + 3 × voice)); oscillator 2, voice 7 gives 23 × 0.137
    // = 3.151, so 0.151.
    EXPECT_NEAR(e->voiceLanes.vco[2].phase[7], std::fmod(0.137 * 23, 1.0), 1e-5);
    EXPECT_EQ(e->voices[0].driftRng, 1792u);
    EXPECT_EQ(e->voices[7].driftRng, 2009u);
    // The buffer holds at least factor × (block + 64) samples: 2 × 576 = 1152.
    EXPECT_GE(e->bufL.size(), size_t(2 * (512 + 64)));
    EXPECT_EQ(e->oversamplerL.numStages, 1);

    auto slow = preparedEngine(48000, 256, 0); // a factor below 1 counts as 1
    EXPECT_EQ(slow->factor, 1);
    EXPECT_EQ(slow->internalRate, 48000.0f);
    EXPECT_EQ(slow->keyboard.triggerLength, 96);
}

TEST(EngineFrame, InitRendersWithoutFurtherSetup)
{
    auto e = preparedEngine(44100, 512, 2);
    std::vector<float> l(512, 1.0f), r(512, 1.0f);
    for (int block = 0; block < 20; ++block)
        e->render(l.data(), r.data(), 32);
    for (int i = 0; i < 32; ++i) {
        EXPECT_TRUE(std::isfinite(l[i]));
        EXPECT_TRUE(std::isfinite(r[i]));
    }
    e->render(l.data(), r.data(), 0); // an empty chunk is allowed
}

TEST(EngineFrame, PolyRoutingWithoutCords)
{
    auto e = preparedEngine();
    // With no cords, the modules fed only through normals or cords and both multiples have no poly
    // source, so they stay shared.
    for (int j : {jack::amp_out, jack::ef_out, jack::int_out, jack::mix_inv, jack::mix_out})
        EXPECT_FALSE(e->polyJack[j]) << jackDefs[j].id;
    for (int j = jack::mult1_1; j <= jack::mult2_5; ++j)
        EXPECT_FALSE(e->polyJack[j]) << jackDefs[j].id;
    // Per-voice module outputs and the keyboard's per-voice jacks are poly even without cords.
    for (int j : {jack::vco1_sine, jack::vco2_pulse, jack::vco3_saw, jack::vcf1_out, jack::vcf2_out, jack::vca1_out,
                  jack::vca2_out, jack::adsr1_out, jack::adsr2_out, jack::rm_out, jack::kb_cv1, jack::kb_gate,
                  jack::kb_trig, jack::kb_vel})
        EXPECT_TRUE(e->polyJack[j]) << jackDefs[j].id;
    for (int j : {jack::noise_white, jack::lfo1_out, jack::kb_cvout, jack::kb_gateout, jack::kb_bend, jack::vcf1_in})
        EXPECT_FALSE(e->polyJack[j]) << jackDefs[j].id;
}

TEST(EngineFrame, PolyRoutingThroughMultiplesAndChains)
{
    auto e = preparedEngine();
    // One poly source in any socket of a multiple makes all five of its sockets poly; the other
    // multiple is untouched.
    plug(*e, jack::vco1_saw, jack::mult1_1);
    for (int j = jack::mult1_1; j <= jack::mult1_5; ++j)
        EXPECT_TRUE(e->polyJack[j]) << jackDefs[j].id;
    for (int j = jack::mult2_1; j <= jack::mult2_5; ++j)
        EXPECT_FALSE(e->polyJack[j]) << jackDefs[j].id;

    // A shared source keeps a column shared.
    auto s = preparedEngine();
    plug(*s, jack::lfo1_out, jack::mult2_2);
    EXPECT_FALSE(s->polyJack[jack::mult2_4]);

    // amp -> follower (normal) -> integrator (normal) -> mixer -> multiple 2.
    auto c = preparedEngine();
    plug(*c, jack::mult2_1, jack::mix_in2);
    plug(*c, jack::int_out, jack::mult2_4);
    // Only this last cord gives the chain a poly source, so every link up to the mixer turns poly
    // at once.
    plug(*c, jack::vcf2_out, jack::amp_in);
    EXPECT_TRUE(c->polyJack[jack::amp_out]);
    EXPECT_TRUE(c->polyJack[jack::ef_out]);
    EXPECT_TRUE(c->polyJack[jack::int_out]);
    EXPECT_TRUE(c->polyJack[jack::mult2_1]);
    EXPECT_TRUE(c->polyJack[jack::mix_out]);
    EXPECT_TRUE(c->polyJack[jack::mix_inv]);

    // A cord into the follower overrides its normal from the amplifier.
    plug(*c, jack::lfo2_out, jack::ef_in);
    // The integrator is fed from the follower, so it turns shared along with it.
    EXPECT_FALSE(c->polyJack[jack::ef_out]);
    EXPECT_FALSE(c->polyJack[jack::int_out]);
}

TEST(EngineFrame, PolyRoutingLoopTerminates)
{
    auto e = preparedEngine();
    plug(*e, jack::amp_out, jack::mult2_3);
    // These two cords close a loop with no poly source in it; routing must still end and leave the
    // loop shared.
    plug(*e, jack::mult2_5, jack::amp_in);
    EXPECT_FALSE(e->polyJack[jack::amp_out]);
    EXPECT_FALSE(e->polyJack[jack::mult2_1]);

    plug(*e, jack::vco2_tri, jack::mult2_1); // a poly source joins the loop
    EXPECT_TRUE(e->polyJack[jack::amp_out]);
    // Poly state travels the whole loop, back to the multiple socket that feeds the amplifier.
    EXPECT_TRUE(e->polyJack[jack::mult2_5]);
}

TEST(EngineFrame, ReadInputTakesTheSourceSlotAndHoldsReadingsWithin15V)
{
    auto e = preparedEngine();
    plug(*e, jack::vcf1_out, jack::vca2_in);
    plug(*e, jack::lfo1_out, jack::vcf2_cv);
    e->jackValue[jack::vcf1_out][3] = 2.5f;
    e->jackValue[jack::lfo1_out][0] = -4.0f;
    e->jackValue[jack::lfo1_out][3] = 99.0f; // never read: the LFO is shared
    // A poly source is read from the slot of the voice asked for.
    EXPECT_EQ(e->readInput(jack::vca2_in, 3), 2.5f);
    // A shared source is read from slot 0 whatever the voice.
    EXPECT_EQ(e->readInput(jack::vcf2_cv, 3), -4.0f);
    EXPECT_EQ(e->readInput(jack::vcf1_in, 0), 0.0f); // no cord

    struct Case {
        float stored, read;
    };
    // Each reading is cleaned: NaN and infinities read as 0, values past ±15 are held at ±15, and
    // values within range pass unchanged.
    const Case cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {std::numeric_limits<float>::infinity(), 0.0f},
        {-std::numeric_limits<float>::infinity(), 0.0f},
        {20.0f, 15.0f},
        {-20.0f, -15.0f},
        {14.5f, 14.5f},
    };
    for (const auto& c : cases) {
        e->jackValue[jack::vcf1_out][3] = c.stored;
        EXPECT_EQ(e->readInput(jack::vca2_in, 3), c.read) << c.stored;
        e->jackValue[jack::lfo1_out][0] = c.stored;
        // readInputSummed applies the same cleaning as readInput.
        EXPECT_EQ(e->readInputSummed(jack::vcf2_cv), c.read) << c.stored;
    }
}

TEST(EngineFrame, ReadInputSummedMixesVoicesOfAPolySource)
{
    auto e = preparedEngine();
    plug(*e, jack::vcf1_out, jack::rev_in);
    plug(*e, jack::lfo1_out, jack::lfo2_cv);
    for (int v = 0; v < maxVoices; ++v)
        e->jackValue[jack::vcf1_out][v] = 1.0f + v;
    e->jackValue[jack::lfo1_out][0] = 3.0f;

    e->voicesInUse = 4;
    // Only the first voicesInUse slots are summed: 1 + 2 + 3 + 4 = 10.
    EXPECT_EQ(e->readInputSummed(jack::rev_in), 1.0f + 2.0f + 3.0f + 4.0f);
    // A shared source is read once, not multiplied by the number of voices.
    EXPECT_EQ(e->readInputSummed(jack::lfo2_cv), 3.0f);
    e->voicesInUse = 8;
    // Eight voices sum to 1 + … + 8 = 36, which the 15 V limit cuts down.
    EXPECT_EQ(e->readInputSummed(jack::rev_in), 15.0f); // 36 V held at the limit
    EXPECT_EQ(e->readInputSummed(jack::lfo2_cv), 3.0f);
    e->voicesInUse = 1;
    EXPECT_EQ(e->readInputSummed(jack::rev_in), 1.0f);

    // A per-voice jack that routing made shared (the amplifier fed by the LFO) reads slot 0.
    plug(*e, jack::lfo1_out, jack::amp_in);
    plug(*e, jack::amp_out, jack::sh_in);
    e->voicesInUse = 4;
    for (int v = 0; v < 4; ++v)
        e->jackValue[jack::amp_out][v] = 1.0f;
    // Only slot 0 is read, giving 1 rather than the 4 a per-voice sum would give.
    EXPECT_EQ(e->readInputSummed(jack::sh_in), 1.0f);
}

TEST(EngineFrame, SharedKeyboardOutputsCarryVoiceZero)
{
    auto e = preparedEngine();
    plug(*e, jack::kb_cvout, jack::vcf1_cv);
    e->jackValue[jack::kb_cvout][0] = 1.0f;
    e->jackValue[jack::kb_cvout][2] = 2.0f;
    // kb_cvout is shared, so voice 2 reads slot 0's 1.0 and not the 2.0 stored in its own slot.
    EXPECT_EQ(e->readInput(jack::vcf1_cv, 2), 1.0f);
}
