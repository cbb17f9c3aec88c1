/*
 * Drives SvfFilter<float>::process, which takes cutoff, resonance, mode and rate on every call,
 * over the rates filtertest supplies. The tests check the DC and cutoff responses, the slopes,
 * self-oscillation, cutoff clamping, recovery from non-finite input and stability under sweeps.
 * Each case builds a fresh filter, because the integrator states s1 and s2 carry from one call to
 * the next. In these cases mode 2 acts as the low-pass, 0 as the high-pass and 1 as the band-pass.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <vector>

#include "dsp/primitives.h"
#include "dsp/svf_filter.h"
#include "filter_test_support.h"

using filtertest::rates;

TEST(SvfFilter, ConstantInputSettlesThroughTheInputStage)
{
    // Resonance 0: low-pass passes DC (less the input stage's saturation), the others block it.
    const float expected = 9.0f * dsp::padeTanh(1.0f / 9.0f); // about 0.996 V
    for (float rate : rates)
        for (int mode : {0, 1, 2, 7}) {
            SvfFilter<float> f;
            float y = 0;
            // One second at each rate lets every mode settle fully with a 1000 Hz cutoff.
            for (int i = 0; i < static_cast<int>(rate); ++i)
                y = f.process(1.0f, 1000.0f, 0.0f, mode, rate);
            // Modes 0 and 1 block DC; modes 2 and 7 pass it at the saturated level.
            const float want = (mode == 0 || mode == 1) ? 0.0f : expected;
            EXPECT_NEAR(y, want, 1e-4f) << "mode " << mode << " rate " << rate;
        }
    EXPECT_NEAR(expected, 0.996f, 1e-3f);
}

TEST(SvfFilter, ResponseAtTheCutoff)
{
    // With damping d = 2 (1 - 1.32 r), every output is 1/d at the cutoff
    // (band-pass scaled by 1.2); the prewarped gain puts the cutoff exactly.
    struct Case {
        int mode;
        float resonance;
        double gain;
    };
    // Worked from d = 2(1 - 1.32r): r = 0 gives d = 2, so a gain of 0.5, or 0.6 for the scaled
    // band-pass; r = 0.5 gives d = 2 × 0.34 = 0.68, about +3.35 dB.
    const Case cases[] = {
        {2, 0.0f, 0.5},        {0, 0.0f, 0.5},        {1, 0.0f, 0.6},
        {2, 0.5f, 1.0 / 0.68}, {0, 0.5f, 1.0 / 0.68}, {1, 0.5f, 1.2 / 0.68},
    };
    for (float rate : rates)
        for (double fc : {250.0, 1000.0, 5000.0})
            for (const Case& c : cases) {
                SvfFilter<float> f;
                // A small signal: the first integrator's saturation damps a little
                // even at 0.1 V when the cutoff is far below the rate.
                const double g = filtertest::gainAt(
                    [&](float x) { return f.process(x, static_cast<float>(fc), c.resonance, c.mode, rate); }, fc, rate,
                    0.005);
                // Each mode stays within 0.05 dB at three cutoffs and every rate, which shows the
                // prewarping places the cutoff whatever the rate.
                EXPECT_NEAR(sig::db(g), sig::db(c.gain), 0.05)
                    << "mode " << c.mode << " res " << c.resonance << " fc " << fc << " rate " << rate;
            }
}

TEST(SvfFilter, SlopesOutsideThePassband)
{
    // 12 dB per octave: two octaves into the stopband is about 24 dB down.
    const float rate = 96000.0f;
    SvfFilter<float> lp, hp;
    const double lpGain = filtertest::gainAt([&](float x) { return lp.process(x, 1000.0f, 0.0f, 2, rate); }, 4000, rate);
    // At a quarter of the cutoff the high-pass gives w²/|1 - w² + 2jw| with w = 1/4, i.e.
    // (1/16)/(17/16) = 1/17, mirroring the low-pass at four times the cutoff, where |-15 + 8j| =
    // 17.
    const double hpGain = filtertest::gainAt([&](float x) { return hp.process(x, 1000.0f, 0.0f, 0, rate); }, 250, rate);
    EXPECT_NEAR(sig::db(lpGain), sig::db(1.0 / 17.0), 0.1); // |1 / (1 - w^2 + 2jw)| at w = 4
    EXPECT_NEAR(sig::db(hpGain), sig::db(1.0 / 17.0), 0.1);
}

TEST(SvfFilter, SelfOscillatesAtFullResonance)
{
    for (float rate : rates)
        for (float fc : {200.0f, 1000.0f, 4000.0f}) {
            SvfFilter<float> f;
            std::vector<float> out(static_cast<size_t>(rate)); // one second from a single small kick
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = f.process(i == 0 ? 0.01f : 0.0f, fc, 1.0f, 2, rate);
            const size_t tail = out.size() / 2;
            EXPECT_GT(sig::rms(out, tail), 0.3) << "fc " << fc << " rate " << rate;
            EXPECT_LT(sig::peak(out), 30.0) << "fc " << fc << " rate " << rate;
            const double hz = sig::zeroCrossingFrequency(out, rate, tail);
            EXPECT_NEAR(hz / fc, 1.0, 0.1) << "fc " << fc << " rate " << rate;
        }
}

TEST(SvfFilter, FullResonanceNearTheTopOfTheRangeStaysBounded)
{
    // With the first integrator saturated, the second one's loop must not run
    // away: the filter keeps ringing near the cutoff at a bounded level.
    for (float rate : rates)
        for (float fraction : {0.3f, 0.35f, 0.4f, 0.45f}) {
            SvfFilter<float> f;
            std::vector<float> out(static_cast<size_t>(rate / 2));
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = f.process(i < 100 ? 12.0f : 0.0f, fraction * rate, 1.0f, 2, rate);
            EXPECT_LT(sig::peak(out), 30.0) << fraction << " of " << rate;
            EXPECT_GT(sig::rms(out, out.size() / 2), 0.1) << fraction << " of " << rate;
        }
}

TEST(SvfFilter, CutoffIsHeldBetweenOneHertzAndNearNyquist)
{
    struct Case {
        float asked, used;
    };
    const float rate = 48000.0f;
    // Cutoffs at or below zero act as 1 Hz, and those above 0.45 of the rate act as 21.6 kHz. The
    // outputs must match bit for bit, so the clamp comes before the cutoff is used at all.
    const Case cases[] = {{0.0f, 1.0f}, {-100.0f, 1.0f}, {30000.0f, 0.45f * rate}, {1e9f, 0.45f * rate}};
    for (const Case& c : cases) {
        SvfFilter<float> a, b;
        filtertest::Stress in;
        for (int i = 0; i < 2000; ++i) {
            const float x = in.next();
            ASSERT_EQ(a.process(x, c.asked, 0.3f, 2, rate), b.process(x, c.used, 0.3f, 2, rate)) << c.asked;
        }
    }
}

TEST(SvfFilter, NonFiniteInputResetsAndRecovers)
{
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SvfFilter<float> f;
        for (int i = 0; i < 100; ++i)
            f.process(3.0f, 1000.0f, 0.9f, 2, 48000.0f);
        const float y = f.process(bad, 1000.0f, 0.9f, 2, 48000.0f);
        EXPECT_TRUE(std::isfinite(y));
        // A NaN input zeroes the output and both integrator states; for infinity only a finite
        // output is required.
        if (std::isnan(bad)) {
            EXPECT_EQ(y, 0.0f);
            EXPECT_EQ(f.s1, 0.0f);
            EXPECT_EQ(f.s2, 0.0f);
        }
        float last = 0;
        // Afterwards the filter must settle to the same 0.996 V DC level as an untouched low-pass.
        for (int i = 0; i < 48000; ++i)
            last = f.process(1.0f, 1000.0f, 0.0f, 2, 48000.0f);
        EXPECT_NEAR(last, 0.996f, 1e-3f);
    }
}

TEST(SvfFilter, StableOverTheWholeCutoffRangeAtEveryRate)
{
    double loudest = 0;
    for (float rate : rates)
        for (float resonance : {0.0f, 0.5f, 0.9f, 1.0f})
            for (int mode : {0, 1, 2}) {
                SvfFilter<float> f;
                filtertest::Stress in;
                // Fixed cutoffs from below 1 Hz to beyond the limit, then fast sweeps.
                for (float fc = 0.5f; fc < rate; fc *= 1.5f)
                    for (int i = 0; i < 2000; ++i) {
                        const float y = f.process(in.next(), fc, resonance, mode, rate);
                        ASSERT_TRUE(std::isfinite(y)) << fc;
                        loudest = std::max(loudest, static_cast<double>(std::fabs(y)));
                    }
                for (int i = 0; i < 200000; ++i) {
                    // The cutoff sweeps geometrically between 20 Hz and 20 kHz. At 0.001 rad per
                    // sample one sweep takes about 6283 samples, so 200000 samples give about 32
                    // sweeps.
                    const float fc = 20.0f * std::pow(1000.0f, 0.5f + 0.5f * std::sin(i * 0.001f));
                    const float y = f.process(in.next(), fc, resonance, mode, rate);
                    ASSERT_TRUE(std::isfinite(y));
                    loudest = std::max(loudest, static_cast<double>(std::fabs(y)));
                }
            }
    std::cout << "state-variable filter, loudest output under stress: " << loudest << " V\n";
    EXPECT_LT(loudest, 200.0);
}
