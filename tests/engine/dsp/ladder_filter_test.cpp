/*
 * Tests LadderFilter<float> one sample at a time through process(input, cutoff, feedback, rate),
 * mostly at each of the shared rates. The tests check the gain at DC, at the cutoff and three
 * octaves above it against a four-pole model scaled by 0.996. They also cover resonance up to
 * self-oscillation at feedback 5.5, clamping of the cutoff, recovery after non-finite input, and
 * that output stays finite and bounded under the Stress signal. expectReset reads the filter's
 * public members to confirm the state the tests treat as reset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <vector>

#include "dsp/ladder_filter.h"
#include "filter_test_support.h"

using filtertest::rates;

namespace {
// Every one of the four s entries must be 0 and every gain exactly 1; this is checked after a
// silent run and right after a non-finite input.
void expectReset(const LadderFilter<float>& f)
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f.s[i], 0.0f);
        EXPECT_EQ(f.inGain[i], 1.0f);
        EXPECT_EQ(f.outGain[i], 1.0f);
    }
    EXPECT_EQ(f.fbGain, 1.0f);
}
} // namespace

TEST(LadderFilter, UnityDcGainWithoutResonance)
{
    for (float rate : rates)
        for (float in : {0.1f, 1.0f, -2.0f}) {
            LadderFilter<float> f;
            float y = 0;
            for (int i = 0; i < static_cast<int>(rate); ++i)
                y = f.process(in, 1000.0f, 0.0f, rate);
            // 0.12f * 8.3f is 0.996, the same through-gain the other tests expect; a full second
            // of samples lets the 1 kHz poles settle before the last y is read.
            EXPECT_NEAR(y / in, 0.12f * 8.3f, 1e-3f) << in << " V at " << rate;
        }
}

TEST(LadderFilter, ResponseAtTheCutoff)
{
    // Four matched poles, each -3 dB at the cutoff: -12 dB together (and the
    // 0.996 of the input and output scaling).
    for (float rate : rates)
        for (double fc : {250.0, 1000.0, 5000.0}) {
            LadderFilter<float> f;
            const double g =
                filtertest::gainAt([&](float x) { return f.process(x, static_cast<float>(fc), 0.0f, rate); }, fc, rate);
            EXPECT_NEAR(sig::db(g), sig::db(0.996 * 0.25), 0.05) << "fc " << fc << " rate " << rate;
        }
}

TEST(LadderFilter, TwentyFourDecibelsPerOctave)
{
    const float rate = 96000.0f;
    LadderFilter<float> f;
    // 4000 Hz is three octaves above 500 Hz, a ratio of 8, so the expected level is 0.996 / 4225,
    // about -72.55 dB.
    const double g = filtertest::gainAt([&](float x) { return f.process(x, 500.0f, 0.0f, rate); }, 4000, rate);
    // |1 / (1 + j 8)^4| = 1 / 65^2
    EXPECT_NEAR(sig::db(g), sig::db(0.996 / (65.0 * 65.0)), 0.2);
}

TEST(LadderFilter, ResonanceRaisesTheCutoffAndNotchesTheBass)
{
    // Feedback k = 3, below self-oscillation: at the cutoff the four stages
    // give -1/4 (each -45 degrees), so the loop lifts the gain to 1 / (4 - k),
    // while at DC it lowers it to 1 / (1 + k).
    const float rate = 96000.0f;
    LadderFilter<float> f, dc;
    const double g = filtertest::gainAt([&](float x) { return f.process(x, 1000.0f, 3.0f, rate); }, 1000, rate, 0.05);
    EXPECT_NEAR(sig::db(g), sig::db(0.996 / (4.0 - 3.0)), 0.3);
    float y = 0;
    // 96000 samples is one second at this rate; with k = 3 the settled output should be 0.996 / 4,
    // about 0.249.
    for (int i = 0; i < 96000; ++i)
        y = dc.process(1.0f, 1000.0f, 3.0f, rate);
    EXPECT_NEAR(y, 0.996f / (1.0f + 3.0f), 0.01f); // DC gain 1 / (1 + k)
}

TEST(LadderFilter, SelfOscillatesAtFullResonance)
{
    for (float rate : rates)
        for (float fc : {200.0f, 1000.0f, 4000.0f}) {
            LadderFilter<float> f;
            std::vector<float> out(static_cast<size_t>(rate));
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = f.process(i == 0 ? 0.01f : 0.0f, fc, 5.5f, rate);
            const size_t tail = out.size() / 2;
            // The RMS over the second half of the second must exceed 1 V, so the kick grew into a
            // sustained tone instead of dying away.
            EXPECT_GT(sig::rms(out, tail), 1.0) << "fc " << fc << " rate " << rate;
            // 8.0 * 8.3 + 1 is 67.4 V, the ceiling on the self-oscillation's peak.
            EXPECT_LT(sig::peak(out), 8.0 * 8.3 + 1) << "fc " << fc << " rate " << rate;
            const double hz = sig::zeroCrossingFrequency(out, rate, tail);
            EXPECT_NEAR(hz / fc, 1.0, 0.1) << "fc " << fc << " rate " << rate;
        }
}

TEST(LadderFilter, SilenceStaysSilentWithUnitGains)
{
    LadderFilter<float> f;
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(f.process(0.0f, 1000.0f, 5.5f, 48000.0f), 0.0f);
    expectReset(f);
}

TEST(LadderFilter, CutoffIsHeldBetweenOneHertzAndNearNyquist)
{
    struct Case {
        float asked, used;
    };
    const float rate = 48000.0f;
    // 0 Hz and -100 Hz must act as 1 Hz; 30 kHz and 1e9 Hz must act as 0.45 * 48000 = 21600 Hz.
    // ASSERT_EQ compares the outputs of two fresh filters bit for bit on 2000 Stress samples.
    const Case cases[] = {{0.0f, 1.0f}, {-100.0f, 1.0f}, {30000.0f, 0.45f * rate}, {1e9f, 0.45f * rate}};
    for (const Case& c : cases) {
        LadderFilter<float> a, b;
        filtertest::Stress in;
        for (int i = 0; i < 2000; ++i) {
            const float x = in.next();
            ASSERT_EQ(a.process(x, c.asked, 2.0f, rate), b.process(x, c.used, 2.0f, rate)) << c.asked;
        }
    }
}

TEST(LadderFilter, NonFiniteInputResetsAndRecovers)
{
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        LadderFilter<float> f;
        for (int i = 0; i < 100; ++i)
            f.process(3.0f, 1000.0f, 5.0f, 48000.0f);
        // One bad sample after 100 samples of 3 V at feedback 5 must give exactly 0 and leave the
        // reset state; a second of 1 V without feedback must then settle back to 0.996.
        EXPECT_EQ(f.process(bad, 1000.0f, 5.0f, 48000.0f), 0.0f);
        expectReset(f);
        float last = 0;
        for (int i = 0; i < 48000; ++i)
            last = f.process(1.0f, 1000.0f, 0.0f, 48000.0f);
        EXPECT_NEAR(last, 0.996f, 1e-3f);
    }
}

TEST(LadderFilter, StableOverTheWholeCutoffRangeAtEveryRate)
{
    double loudest = 0;
    for (float rate : rates)
        for (float feedback : {0.0f, 2.0f, 4.0f, 5.5f}) {
            LadderFilter<float> f;
            filtertest::Stress in;
            // The cutoff jumps by a factor of 1.5 from 0.5 Hz to past Nyquist, with 2000 samples
            // per step. The filter is not reset, so its state is carried across each jump.
            for (float fc = 0.5f; fc < rate; fc *= 1.5f)
                for (int i = 0; i < 2000; ++i) {
                    const float y = f.process(in.next(), fc, feedback, rate);
                    ASSERT_TRUE(std::isfinite(y)) << fc;
                    loudest = std::max(loudest, static_cast<double>(std::fabs(y)));
                }
            for (int i = 0; i < 200000; ++i) {
                // The cutoff glides between 20 Hz, where the sine is -1, and 20 kHz, where it is
                // +1. sin(i * 0.001) repeats about every 6283 samples, so the 200000 samples sweep
                // the cutoff about 32 times.
                const float fc = 20.0f * std::pow(1000.0f, 0.5f + 0.5f * std::sin(i * 0.001f));
                const float y = f.process(in.next(), fc, feedback, rate);
                ASSERT_TRUE(std::isfinite(y));
                loudest = std::max(loudest, static_cast<double>(std::fabs(y)));
            }
        }
    std::cout << "ladder filter, loudest output under stress: " << loudest << " V\n";
    // 8.0 * 8.3 * 1.5 is 99.6 V; the loudest value seen is printed above for inspection.
    EXPECT_LT(loudest, 8.0 * 8.3 * 1.5);
}
