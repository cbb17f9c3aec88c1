#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

#include "dsp/phase_shifter.h"
#include "engine/allocation_counter.h"
#include "engine/signal_analysis.h"
#include "filter_test_support.h"
#include "flush_denormals.h"

using filtertest::rates;

namespace {
// Gain of the dry-plus-shifted mix at hz without feedback: each section turns
// the phase by -2 atan(tan(pi f / fs) / tan(pi fc / fs)); the mix of dry and
// eight sections is |cos(4 phi)|.
double idealGain(double hz, double fc, double rate)
{
    const double phi = -2.0 * std::atan(std::tan(sig::pi * hz / rate) / std::tan(sig::pi * fc / rate));
    return std::fabs(std::cos(4.0 * phi));
}

// The frequency of the m-th notch (m = 0..3): the eight sections turn by (2m + 1) pi.
double notch(int m, double fc, double rate)
{
    return rate / sig::pi * std::atan(std::tan(sig::pi * fc / rate) * std::tan((2 * m + 1) * sig::pi / 16.0));
}

double sweepToHz(double sweep)
{
    return 100.0 * std::pow(100.0, sweep);
}
} // namespace

TEST(PhaseShifter, WithoutResonanceAConstantPassesUnchanged)
{
    for (float rate : rates) {
        PhaseShifter p;
        float y = 0;
        for (int i = 0; i < static_cast<int>(rate); ++i)
            y = p.process(1.0f, 0.5f, 0.0f, rate);
        EXPECT_NEAR(y, 1.0f, 1e-5f) << rate;
    }
}

TEST(PhaseShifter, NotchesWhereTheSectionsTurnAnOddNumberOfHalfCycles)
{
    for (float rate : rates)
        for (float sweep : {0.2f, 0.5f, 0.8f}) {
            const double fc = sweepToHz(sweep);
            // Four notches, deep.
            for (int m = 0; m < 4; ++m) {
                const double hz = notch(m, fc, rate);
                if (hz > 20000)
                    continue;
                PhaseShifter p;
                const double g = filtertest::gainAt([&](float x) { return p.process(x, sweep, 0.0f, rate); }, hz, rate);
                EXPECT_LT(sig::db(g), -40.0) << "notch " << m << " sweep " << sweep << " rate " << rate;
            }
            // Elsewhere the measured response follows the allpass mix.
            for (double ratio : {0.05, 0.4, 1.0, 1.1, 2.5, 8.0}) {
                const double hz = fc * ratio;
                if (hz > 20000)
                    continue;
                const double want = idealGain(hz, fc, rate);
                if (want < 0.1)
                    continue;
                PhaseShifter p;
                const double g = filtertest::gainAt([&](float x) { return p.process(x, sweep, 0.0f, rate); }, hz, rate);
                EXPECT_NEAR(sig::db(g), sig::db(want), 0.05) << hz << " Hz, sweep " << sweep << " rate " << rate;
            }
        }
}

TEST(PhaseShifter, ResonanceLiftsThePeaks)
{
    // At the break frequency the eight sections turn by two whole cycles, so
    // the feedback, taken one sample late, adds almost in phase: the shifted
    // path gains 1 / (1 - 0.85 z^-1), nearly 1 / 0.15.
    for (float rate : rates) {
        const double hz = 1000.0;
        PhaseShifter p;
        const double g = filtertest::gainAt([&](float x) { return p.process(x, 0.5f, 1.0f, rate); }, hz, rate, 0.05);
        const std::complex<double> late = std::polar(1.0, -2.0 * sig::pi * hz / rate);
        const double want = std::abs(1.0 / (1.0 - 0.85 * late) + 1.0) / 2.0;
        EXPECT_NEAR(sig::db(g), sig::db(want), 0.05) << rate;
        EXPECT_GT(sig::db(g), 9.5) << rate;
    }
}

TEST(PhaseShifter, FeedbackSaturatesAtEightVolts)
{
    PhaseShifter p;
    for (int i = 0; i < 96000; ++i) {
        const float y = p.process(i % 200 < 100 ? 15.0f : -15.0f, 0.3f, 1.0f, 96000.0f);
        ASSERT_TRUE(std::isfinite(y));
        ASSERT_LE(std::fabs(p.fb), 8.0f);
    }
    EXPECT_GT(std::fabs(p.fb), 5.0f);
}

TEST(PhaseShifter, SweepIsHeldWithinItsRange)
{
    struct Case {
        float asked, used;
    };
    const Case cases[] = {{-1.0f, 0.0f}, {-1e9f, 0.0f}, {1.5f, 1.0f}, {1e9f, 1.0f}};
    for (const Case& c : cases) {
        PhaseShifter a, b;
        for (int i = 0; i < 2000; ++i) {
            const float x = std::sin(i * 0.05f) * 4.0f;
            ASSERT_EQ(a.process(x, c.asked, 0.7f, 48000.0f), b.process(x, c.used, 0.7f, 48000.0f)) << c.asked;
        }
    }
}

TEST(PhaseShifter, ClearRestoresSilenceAndProcessNeverAllocates)
{
    PhaseShifter p;
    alloccount::Scope scope;
    for (int i = 0; i < 10000; ++i)
        p.process(std::sin(i * 0.01f), 0.5f + 0.5f * std::sin(i * 0.001f), 0.9f, 192000.0f);
    EXPECT_EQ(scope.count(), 0u);
    p.clear();
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(p.process(0.0f, 0.5f, 1.0f, 48000.0f), 0.0f);
}

// Left alone after a sound, with the denormals flushed as the engine renders,
// the phaser comes to hold only zeros; then, with no input, it gives exactly
// 0 V and keeps its states, at any sweep and resonance, so skipping it
// changes nothing.
TEST(PhaseShifter, RingsOutToSilenceThatStaysSilent)
{
    ScopedFlushDenormals noDenormals;
    PhaseShifter p;
    for (int i = 0; i < 4800; ++i)
        p.process(5.0f * std::sin(i * 0.05f), 0.3f, 0.95f, 96000.0f);
    EXPECT_FALSE(p.silent());
    int n = 0;
    for (; n < 96000 * 5 && !p.silent(); ++n)
        p.process(0.0f, 0.3f, 0.95f, 96000.0f);
    ASSERT_TRUE(p.silent()) << "after " << n << " samples";
    for (int i = 0; i < 1000; ++i) {
        const float out = p.process(0.0f, 0.001f * static_cast<float>(i), 0.95f, 96000.0f);
        ASSERT_EQ(out, 0.0f);
        ASSERT_FALSE(std::signbit(out));
        ASSERT_TRUE(p.silent());
    }
}

// A resonant tail at the lowest sweep would take seconds to fall from far
// below audibility to the last flushed bit. It runs exactly as it would until
// the shifted signal has stayed within the quiet level for quietSpan samples
// and every state lies within it; then the states are cleared at once, and
// what they would still have given is smaller yet.
TEST(PhaseShifter, ClearsAResonantTailOnceItHasStayedBelowTheQuietLevel)
{
    ScopedFlushDenormals noDenormals;
    for (float rate : {48000.0f, 192000.0f}) {
        PhaseShifter p;
        for (int i = 0; i < 4800; ++i)
            p.process(5.0f * std::sin(static_cast<float>(i) * 0.05f), 0.0f, 1.0f, rate);
        PhaseShifter kept = p; // carried down to the last flushed bit
        kept.quietLevel = 0.0f;
        const float level = p.quietLevel;
        ASSERT_GT(level, 0.0f);
        long loud = 0; // the last sample whose shifted signal lay above the level
        long k = 1;
        for (; k < static_cast<long>(rate) * 30 && !p.silent(); ++k) {
            const float out = p.process(0.0f, 0.0f, 1.0f, rate);
            const float reference = kept.process(0.0f, 0.0f, 1.0f, rate);
            if (p.silent()) {
                EXPECT_GE(k - loud, PhaseShifter::quietSpan) << rate << " Hz";
                EXPECT_LE(std::fabs(kept.fb), level);
                for (float state : kept.z)
                    EXPECT_LE(std::fabs(state), level) << rate << " Hz";
                break;
            }
            ASSERT_EQ(out, reference) << "sample " << k << " at " << rate << " Hz: the tail runs as it would";
            // 2 x the output less the input is the shifted signal.
            if (std::fabs(2.0f * reference) > level)
                loud = k;
        }
        ASSERT_TRUE(p.silent()) << rate << " Hz";
        std::printf("at %.0f Hz the resonant phaser's tail was cleared after %.2f s\n", rate, k / rate);
        EXPECT_LT(k / rate, 5.0);
        float rest = 0.0f;
        for (long i = 0; i < static_cast<long>(rate); ++i) {
            ASSERT_EQ(p.process(0.0f, 0.0f, 1.0f, rate), 0.0f);
            rest = std::max(rest, std::fabs(kept.process(0.0f, 0.0f, 1.0f, rate)));
        }
        EXPECT_LT(rest, 10.0f * level) << rate << " Hz";
    }
}

// A tiny steady input that keeps the shifted signal just above the quiet
// level leaves the phaser running sample for sample as it would.
TEST(PhaseShifter, ATailJustAboveTheQuietLevelKeepsRunning)
{
    ScopedFlushDenormals noDenormals;
    PhaseShifter p;
    PhaseShifter kept;
    kept.quietLevel = 0.0f;
    const float amplitude = 3.0f * p.quietLevel;
    for (int i = 0; i < 96000; ++i) {
        const float in = amplitude * std::sin(static_cast<float>(i) * 0.21f + 1.0f);
        ASSERT_EQ(p.process(in, 0.2f, 0.8f, 96000.0f), kept.process(in, 0.2f, 0.8f, 96000.0f)) << "sample " << i;
        ASSERT_FALSE(p.silent()) << "sample " << i;
    }
}

// The phaser clears a tail only once its shifted signal has stayed within the
// quiet level for 64 samples. Faint clicks into a resonant phaser leave tails
// that fall within the level, every state with them, a few samples after
// each click: clicks 48 samples apart leave no such stretch, and the phaser
// runs sample for sample as one that keeps every tail; clicks 200 samples
// apart are cleared after each, on the 64th quiet sample.
TEST(PhaseShifter, ClearsATailOnlyAfterSixtyFourQuietSamples)
{
    ScopedFlushDenormals noDenormals;
    struct Case {
        int period;    // samples from click to click
        size_t clears; // of the twenty tails
    };
    const Case cases[] = {{48, 0}, {200, 20}};
    for (const Case& c : cases) {
        PhaseShifter p;
        PhaseShifter kept; // carried down to the last flushed bit
        kept.quietLevel = 0.0f;
        std::vector<long> waits; // quiet samples before each clear
        long loud = 0;           // the last sample whose shifted signal lay above the level
        for (long i = 0; i < 20L * c.period; ++i) {
            const float in = i % c.period == 0 ? 1e-8f : 0.0f;
            const float out = p.process(in, 0.5f, 0.5f, 48000.0f);
            const float reference = kept.process(in, 0.5f, 0.5f, 48000.0f);
            ASSERT_EQ(out, reference) << "sample " << i << ", clicks " << c.period << " samples apart";
            if (std::fabs(2.0f * reference - in) > p.quietLevel)
                loud = i;
            if (p.silent() && !kept.silent()) {
                waits.push_back(i - loud);
                kept = p; // on from the cleared states
                kept.quietLevel = 0.0f;
            }
        }
        EXPECT_EQ(waits.size(), c.clears) << "clicks " << c.period << " samples apart";
        for (long wait : waits)
            EXPECT_EQ(wait, 64) << "clicks " << c.period << " samples apart";
    }
}
