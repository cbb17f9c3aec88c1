#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "allocation_counter.h"
#include "dsp/primitives.h"
#include "engine_test_support.h"
#include "signal_analysis.h"

using namespace engine_test;
namespace sa = sig;

namespace {
constexpr int factors[] = {1, 2, 4};
}

// A4 (note 69) with the default tuning: 2.75 V above note 36, whose 0 V is
// 65.406 Hz; the whole chain keeps the pitch within a tenth of a cent.
TEST(EngineRender, HeldNoteIsInTune)
{
    for (int factor : factors) {
        auto e = makeEngine(factor);
        e->keyboard.noteOn(69, 0.8f);
        auto out = renderSeconds(*e, 3.5);
        const auto steady = tail(out.left, static_cast<size_t>(2.0 * 48000)); // after the decay has settled
        const double f = sa::phaseFrequency(steady, 48000, 440.0);
        EXPECT_NEAR(sa::cents(f, 440.0), 0.0, 0.1) << "factor " << factor << ": " << f << " Hz";
        EXPECT_GT(amplitudeAt(steady, f, 48000), 0.05) << factor;
    }
}

// Oscillator drift at its default setting moves the pitch by about a cent at most.
TEST(EngineRender, DefaultDriftWandersByLessThanTwoCents)
{
    auto e = makeEngine(2, 48000, 0.15f);
    e->keyboard.noteOn(69, 0.8f);
    renderSeconds(*e, 1.0);
    for (int k = 0; k < 6; ++k) {
        auto out = renderSeconds(*e, 1.0);
        const double f = sa::phaseFrequency(out.left, 48000, 440.0);
        EXPECT_NEAR(sa::cents(f, 440.0), 0.0, 2.0) << k;
    }
}

// The standard oscillator: the 1 kHz sine peaks at about 5.02 V, which the
// output stage turns into 0.5525; the squares swing +-5 V.
TEST(EngineRender, TestToneFrequencyAndLevel)
{
    for (int factor : factors) {
        auto e = makeEngine(factor);
        set(*e, ctl::std_level, 1);
        set(*e, ctl::std_freq, 5);
        renderSeconds(*e, 0.5);
        auto out = renderSeconds(*e, 1.0);
        EXPECT_NEAR(sa::phaseFrequency(out.left, 48000, 1000.0), 1000.0, 0.01) << factor;
        EXPECT_NEAR(amplitudeAt(out.left, 1000.0, 48000), 5.0226 * 0.11, 0.004) << factor;
        EXPECT_NEAR(amplitudeAt(out.right, 1000.0, 48000), 5.0226 * 0.11, 0.004) << factor;
        EXPECT_NEAR(sa::peak(out.left), 5.0226 * 0.11, 0.01) << factor;

        // 440 Hz square on the right only: +-5 V, so 0.55 RMS at the output
        // (a little less once the decimator has cut its highest partials).
        set(*e, ctl::std_freq, 2);
        set(*e, ctl::std_dest, 2);
        renderSeconds(*e, 0.5);
        out = renderSeconds(*e, 1.0);
        EXPECT_NEAR(sa::phaseFrequency(out.right, 48000, 440.0), 440.0, 0.01) << factor;
        EXPECT_NEAR(sa::rms(out.right), 0.55, 0.01) << factor;
        EXPECT_NEAR(amplitudeAt(out.right, 440.0, 48000), 0.55 * 4 / 3.14159265, 0.01) << factor;
        EXPECT_LT(sa::peak(out.left), 1e-6) << factor;

        // At 0.01 it is off and its phase stands still.
        set(*e, ctl::std_level, 0.01f);
        const float phase = e->stdPhase;
        out = renderSeconds(*e, 1.0); // the output's DC blocker lets the last step die away
        EXPECT_EQ(e->stdPhase, phase);
        EXPECT_LT(sa::peak(tail(out.right, 4800)), 1e-6) << factor;
    }
}

TEST(EngineRender, SilenceStaysExactlySilent)
{
    for (int factor : factors) {
        auto e = makeEngine(factor);
        auto out = renderSeconds(*e, 2.0);
        for (size_t i = 0; i < out.left.size(); ++i) {
            ASSERT_EQ(out.left[i], 0.0f) << factor << " at " << i;
            ASSERT_EQ(out.right[i], 0.0f) << factor << " at " << i;
        }
    }
    // After a note, the envelope, the reverb tail and the DC blockers die away
    // to exact zero (denormals flushed), not to a crawl of tiny values.
    auto e = makeEngine(1);
    e->keyboard.noteOn(60, 1.0f);
    renderSeconds(*e, 0.3);
    e->keyboard.noteOff(60);
    renderSeconds(*e, 25.0);
    auto out = renderSeconds(*e, 1.0);
    for (size_t i = 0; i < out.left.size(); ++i) {
        ASSERT_EQ(out.left[i], 0.0f) << i;
        ASSERT_EQ(out.right[i], 0.0f) << i;
    }
}

TEST(EngineRender, EmptyChunkTicksNothingButRefreshesStatus)
{
    auto e = makeEngine(2);
    e->keyboard.noteOn(60, 1.0f);
    renderSeconds(*e, 0.1);
    const float level = static_cast<float>(e->env[0].level[0]);
    const float phase = e->voiceLanes.vco[0].phase[0];
    e->sequencer.step = 5;
    e->status.seqStep = 0;
    e->status.meterL = 123.0f;
    float l = 7, r = 7;
    e->render(&l, &r, 0);
    EXPECT_EQ(l, 7.0f); // nothing written
    EXPECT_EQ(static_cast<float>(e->env[0].level[0]), level);
    EXPECT_EQ(e->voiceLanes.vco[0].phase[0], phase);
    EXPECT_EQ(e->status.seqStep, 5);
    EXPECT_EQ(e->status.meterL, e->meterL);
}

// Splitting a render into smaller calls gives the same samples: all state
// carries from call to call.
TEST(EngineRender, ChunksJoinSeamlessly)
{
    for (int factor : factors) {
        auto a = makeEngine(factor);
        auto b = makeEngine(factor);
        a->keyboard.noteOn(57, 0.9f);
        b->keyboard.noteOn(57, 0.9f);
        auto one = render(*a, 4096, 32);
        Stereo pieces;
        // 32-sample chunks for b, but split further: 7 + 25.
        for (int k = 0; k < 128; ++k) {
            auto x = render(*b, 7, 7);
            auto y = render(*b, 25, 25);
            pieces.left.insert(pieces.left.end(), x.left.begin(), x.left.end());
            pieces.left.insert(pieces.left.end(), y.left.begin(), y.left.end());
        }
        // The panel is mapped once per call; with steady controls the mapping is the same.
        ASSERT_EQ(one.left.size(), pieces.left.size());
        for (size_t i = 0; i < one.left.size(); ++i)
            ASSERT_EQ(one.left[i], pieces.left[i]) << factor << " at " << i;
    }
}

// A call far longer than a host chunk is ticked and decimated in pieces that
// fit the decimator; it gives the same samples as chunks of 32.
TEST(EngineRender, LongCallsMatchShortChunks)
{
    for (int factor : {2, 4}) {
        auto a = makeEngine(factor);
        auto b = makeEngine(factor);
        a->keyboard.noteOn(64, 0.9f);
        b->keyboard.noteOn(64, 0.9f);
        auto chunked = render(*a, 20000, 32);
        auto whole = render(*b, 20000, 20000);
        for (size_t i = 0; i < chunked.left.size(); ++i)
            ASSERT_EQ(chunked.left[i], whole.left[i]) << factor << " at " << i;
    }
}

TEST(EngineRender, PowerFadesOutAndBackIn)
{
    for (int factor : factors) {
        auto e = makeEngine(factor);
        e->keyboard.noteOn(60, 1.0f);
        auto on = renderSeconds(*e, 0.5);
        const double playing = sa::rms(tail(on.left, 4800));
        ASSERT_GT(playing, 0.05);
        EXPECT_GT(e->status.meterL, 0.0f);

        set(*e, ctl::power, 1); // Off
        auto off = render(*e, 9600);
        // A one-pole fade of 500 host samples: at 2500 samples well under 1 %.
        EXPECT_GT(sa::rms(slice(off.left, 0, 200)), 0.5 * playing) << factor;
        EXPECT_LT(sa::rms(slice(off.left, 2500, 2900)), 0.01 * playing) << factor;
        EXPECT_LT(sa::peak(slice(off.left, 7000, 9600)), 1e-4) << factor;
        EXPECT_EQ(e->status.meterL, 0.0f);
        EXPECT_EQ(e->status.meterR, 0.0f);
        EXPECT_FALSE(e->status.powerOn);
        EXPECT_GT(e->meterL, 0.0f); // the followers run on underneath

        set(*e, ctl::power, 0);
        auto back = render(*e, 9600);
        EXPECT_LT(sa::rms(slice(back.left, 0, 50)), 0.2 * playing) << factor;
        EXPECT_NEAR(sa::rms(slice(back.left, 5000, 9600)), playing, 0.1 * playing) << factor;
        EXPECT_TRUE(e->status.powerOn);
    }
}

// However hard the console is driven, the soft clipper holds every output
// sample within +-1.
TEST(EngineRender, OutputNeverExceedsFullScale)
{
    for (int factor : factors) {
        auto e = makeEngine(factor);
        SettingValues s;
        s.voices = 4; // Poly 8
        s.output = 6;
        s.drift = 0;
        applySettings(*e, s);
        for (int c : {ctl::vcf1_lvl1, ctl::vcf1_lvl2, ctl::vcf1_lvl3, ctl::vcf1_lvl4, ctl::vcf1_res,  ctl::vca1_lvl1,
                      ctl::vca1_lvl2, ctl::vca2_lvl1, ctl::vca2_lvl2, ctl::vca2_mod1, ctl::vcf2_lvl1, ctl::vcf2_res,
                      ctl::pan_lvl1,  ctl::pan_lvl2,  ctl::pan_lvl3,  ctl::rev_lvl1,  ctl::rev_lvl2,  ctl::monitor,
                      ctl::std_level, ctl::vca1_gain, ctl::vca2_gain})
            set(*e, c, 1.0f);
        set(*e, ctl::vca1_exp, 1);
        for (int note = 36; note < 84; note += 6)
            e->keyboard.noteOn(note, 1.0f);
        auto out = renderSeconds(*e, 1.0);
        EXPECT_GT(sa::peak(out.left), 0.95) << factor; // it really is driven into the clipper
        EXPECT_LE(sa::peak(out.left), 1.0) << factor;
        EXPECT_LE(sa::peak(out.right), 1.0) << factor;
    }
}

// 20 V into the output stage comes out just under 1.0.
TEST(EngineRender, TwentyVoltsLeaveTheStageJustUnderFullScale)
{
    auto e = makeEngine(2);
    set(*e, ctl::vp_level, 1.0f); // 10 V
    set(*e, ctl::pan_lvl1, 1.0f);
    set(*e, ctl::pan_lvl2, 1.0f);
    plug(*e, jack::vp_pos, jack::pan_in1);
    plug(*e, jack::vp_pos, jack::pan_in2);
    auto out = render(*e, 256);
    EXPECT_GT(sa::peak(out.left), 0.9999);
    EXPECT_LE(sa::peak(out.left), 1.0);
}

// A NaN in the reverb's delay line gives one silent chunk; the engine is
// prepared again and plays on from the next chunk, the note still held.
TEST(EngineRender, NanInReverbStateRecoversOnTheNextChunk)
{
    for (int factor : factors) {
        auto e = makeEngine(factor);
        e->keyboard.noteOn(60, 1.0f);
        renderSeconds(*e, 0.3);
        for (auto& spring : e->reverb.springs)
            std::fill(spring.delay.begin(), spring.delay.end(), std::numeric_limits<float>::quiet_NaN());

        float l[32], r[32];
        e->render(l, r, 32);
        for (int i = 0; i < 32; ++i) {
            EXPECT_EQ(l[i], 0.0f);
            EXPECT_EQ(r[i], 0.0f);
        }
        for (const auto& spring : e->reverb.springs)
            for (float x : spring.delay)
                ASSERT_TRUE(std::isfinite(x));
        const float* lamps = &e->status.vcf1Over;
        for (int k = 0; k < 16; ++k)
            EXPECT_TRUE(std::isfinite(lamps[k])) << k;

        auto after = renderSeconds(*e, 0.3);
        for (float x : after.left)
            ASSERT_TRUE(std::isfinite(x));
        EXPECT_GT(sa::rms(tail(after.left, 4800)), 0.05) << factor; // the held note sounds again
    }
}

// A non-finite value in state that preparing keeps (an envelope, the
// integrator, the sample and hold, the LFO) is reset too, so the next chunk plays.
TEST(EngineRender, NanInKeptStateIsResetToo)
{
    auto e = makeEngine(2);
    e->keyboard.noteOn(60, 1.0f);
    renderSeconds(*e, 0.2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    e->env[0].level[0] = nan;
    e->voices[0].intLevel = nan;
    e->voices[0].efLevel = static_cast<float>(nan);
    e->shSmoothed = static_cast<float>(nan);
    e->lfo1.phase = static_cast<float>(nan);
    e->lfo1Fade = nan;
    e->pinkState[3] = static_cast<float>(nan);
    e->psTimer = static_cast<float>(nan);
    e->meterL = static_cast<float>(nan);

    float l[32], r[32];
    e->render(l, r, 32);
    EXPECT_EQ(l[0], 0.0f);
    EXPECT_TRUE(std::isfinite(e->env[0].level[0]));
    EXPECT_TRUE(std::isfinite(e->voices[0].intLevel));
    EXPECT_TRUE(std::isfinite(e->voices[0].efLevel));
    EXPECT_TRUE(std::isfinite(e->shSmoothed));
    EXPECT_TRUE(e->lfo1.phase >= 0.0f && e->lfo1.phase < 1.0f);
    EXPECT_TRUE(std::isfinite(e->lfo1Fade));
    EXPECT_TRUE(std::isfinite(e->pinkState[3]));
    EXPECT_TRUE(std::isfinite(e->psTimer));
    EXPECT_TRUE(std::isfinite(e->meterL));

    auto after = renderSeconds(*e, 0.3);
    for (float x : after.left)
        ASSERT_TRUE(std::isfinite(x));
    EXPECT_GT(sa::rms(tail(after.left, 4800)), 0.05); // the envelope restarts under the held key
    EXPECT_TRUE(std::isfinite(e->status.meterL));
}

// Rendering allocates nothing after prepare: not for notes, cords, Poly 8 on
// lanes, the host clock, nor the recovery from a non-finite chunk.
TEST(EngineRender, NoAllocationAfterPrepare)
{
    for (int factor : factors) {
        auto e = makeEngine(factor);
        SettingValues s;
        s.voices = 4;
        applySettings(*e, s);
        float l[32], r[32];
        e->render(l, r, 32);

        alloccount::Scope scope;
        for (int note = 48; note < 72; note += 3)
            e->keyboard.noteOn(note, 0.8f);
        plug(*e, jack::lfo1_out, jack::mult1_1);
        plug(*e, jack::mult1_2, jack::vcf1_cv);
        e->hostClock = true;
        e->hostPlaying = true;
        for (int k = 0; k < 200; ++k)
            e->render(l, r, 32);
        e->reverb.springs[1].delay[5] = std::numeric_limits<float>::infinity();
        for (int k = 0; k < 50; ++k)
            e->render(l, r, 32);
        for (int note = 48; note < 72; note += 3)
            e->keyboard.noteOff(note);
        for (int k = 0; k < 50; ++k)
            e->render(l, r, 32);
        EXPECT_EQ(scope.count(), 0u) << factor;
    }
}

// A change of factor on a running engine allocates nothing, and the sound
// carries on: the held note keeps its gate, envelope and oscillator phases,
// the output has neither a gap nor a click, and the reverb's tail rings on.
TEST(EngineRender, FactorChangesCarryTheSoundOnWithoutAllocating)
{
    const size_t ms = 48; // host samples per millisecond
    auto windowRms = [](const std::vector<float>& x, size_t from, size_t n) { return sa::rms(x, from, from + n); };
    auto largestStep = [](const std::vector<float>& x, size_t from, size_t to) {
        double step = 0;
        for (size_t i = std::max<size_t>(from, 1); i < to && i < x.size(); ++i)
            step = std::max(step, static_cast<double>(std::fabs(x[i] - x[i - 1])));
        return step;
    };
    // Init in Poly 8 with a note held; VCF-1's cutoff stands still in every
    // voice, so its gain is kept from sample to sample and must follow the
    // change of rate.
    auto playing = [](int factor) {
        auto e = makeEngine(factor);
        SettingValues poly8;
        poly8.drift = 0;
        poly8.voices = 4;
        applySettings(*e, poly8);
        set(*e, ctl::vcf1_mod2, 0.0f);
        set(*e, ctl::vcf1_mod3, 0.0f);
        e->keyboard.noteOn(60, 0.8f);
        return e;
    };
    for (int from : factors) {
        for (int to : factors) {
            if (from == to)
                continue;
            auto e = playing(from);
            JackRecorder rec(*e, {jack::rev_out});
            const auto before = renderSeconds(*e, 0.4).left;
            const double envBefore = e->env[0].level[0];
            const float phaseBefore = e->voiceLanes.vco[0].phase[0];

            std::vector<float> after(40 * ms), right(40 * ms);
            {
                alloccount::Scope scope;
                e->setFactor(to);
                EXPECT_EQ(e->voiceLanes.vco[0].phase[0], phaseBefore); // not restarted
                for (size_t pos = 0; pos < after.size(); pos += 32)
                    e->render(after.data() + pos, right.data() + pos, 32);
                EXPECT_EQ(scope.count(), 0u) << from << " to " << to;
            }
            ASSERT_EQ(e->factor, to);
            EXPECT_EQ(e->internalRate, 48000.0f * static_cast<float>(to));
            // The filter works at the new rate.
            const float octaves = e->voiceLanes.cutoffOctaves[0][0];
            EXPECT_EQ(e->voiceLanes.cutoffGain[0][0],
                      dsp::prewarpedGain(dsp::fastExp2(std::clamp(octaves, 2.0f, 15.2f)), e->internalRate))
                << from << " to " << to;

            // The note plays on with its gate and its envelope at the sustain.
            EXPECT_TRUE(e->keyboard.voices[0].gate);
            EXPECT_EQ(e->env[0].stageOf(0), EnvelopeBank::decay);
            EXPECT_NEAR(e->env[0].level[0], envBefore, 0.05);

            // No gap: every 5 ms of the first 40 ms is as loud as 5 ms of the
            // note before, or of the note played at the new factor throughout.
            auto reference = playing(to);
            const auto played = renderSeconds(*reference, 0.4).left;
            double quietest = 1e9, loudest = 0;
            for (const auto* x : {&before, &played}) {
                for (size_t w = 0; w < 40; ++w) {
                    const double l = windowRms(*x, x->size() - (w + 1) * 5 * ms, 5 * ms);
                    quietest = std::min(quietest, l);
                    loudest = std::max(loudest, l);
                }
            }
            for (size_t w = 0; w < 8; ++w) {
                const double l = windowRms(after, w * 5 * ms, 5 * ms);
                EXPECT_GE(sa::db(l), sa::db(quietest) - 1.0) << from << " to " << to << ", window " << w;
                EXPECT_LE(sa::db(l), sa::db(loudest) + 1.0) << from << " to " << to << ", window " << w;
            }
            // No click: no step between samples larger than the note's own.
            EXPECT_LE(largestStep(after, 0, 5 * ms), 1.2 * largestStep(before, before.size() - 100 * ms, before.size()))
                << from << " to " << to;

            // The reverb's tail rings on through a change back.
            e->keyboard.noteOff(60);
            render(*e, 300 * ms);
            rec.clear();
            render(*e, 20 * ms);
            const double tailBefore = sa::rms(rec.trace(0));
            rec.clear();
            e->setFactor(from);
            render(*e, 20 * ms);
            const double tailAfter = sa::rms(rec.trace(0));
            EXPECT_GT(tailBefore, 1e-3) << from << " to " << to;
            EXPECT_NEAR(sa::db(tailAfter), sa::db(tailBefore), 3.0) << from << " to " << to;
        }
    }
}
