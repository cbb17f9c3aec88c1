#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <vector>

#include "dsp/spring_reverb.h"
#include "engine/allocation_counter.h"
#include "engine/signal_analysis.h"
#include "flush_denormals.h"

namespace {
std::vector<float> impulseResponse(SpringReverb& r, size_t n)
{
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = r.process(i == 0 ? 1.0f : 0.0f);
    return out;
}

double energy(const std::vector<float>& x, size_t from, size_t to)
{
    double e = 0;
    for (size_t i = from; i < to && i < x.size(); ++i)
        e += static_cast<double>(x[i]) * x[i];
    return e;
}

double energyDb(double e, double reference)
{
    return 10.0 * std::log10(std::max(e, 1e-300) / reference);
}
} // namespace

TEST(SpringReverb, DelayLengthsAtEachRate)
{
    struct Case {
        float rate;
        int spring0, spring1;
    };
    const Case cases[] = {{44100, 1689, 2033}, {48000, 1838, 2212}, {88200, 3378, 4066}, {96000, 3676, 4425}};
    for (const Case& c : cases) {
        SpringReverb r;
        r.prepare(c.rate);
        EXPECT_EQ(r.rate, c.rate);
        EXPECT_EQ(r.springs[0].delayLength, c.spring0) << c.rate;
        EXPECT_EQ(r.springs[1].delayLength, c.spring1) << c.rate;
        for (const ReverbSpring& s : r.springs)
            EXPECT_EQ(s.delay.size(), static_cast<size_t>(s.delayLength) + 8) << c.rate;
        // A one-pole low-pass at 3.8 kHz and a DC blocker pole at 90 Hz in each loop.
        EXPECT_NEAR(r.lpCoef, 1.0 - std::exp(-2.0 * sig::pi * 3800.0 / c.rate), 1e-5) << c.rate;
        EXPECT_NEAR(r.dcCoef, std::exp(-2.0 * sig::pi * 90.0 / c.rate), 1e-5) << c.rate;
    }
}

TEST(SpringReverb, ImpulseReturnsAfterEachSpringsDelayAndDecays)
{
    for (float rate : {44100.0f, 48000.0f, 88200.0f, 96000.0f}) {
        SpringReverb r;
        r.prepare(rate);
        const size_t d0 = static_cast<size_t>(r.springs[0].delayLength);
        const size_t d1 = static_cast<size_t>(r.springs[1].delayLength);
        const size_t ms = static_cast<size_t>(rate / 1000);
        const std::vector<float> ir = impulseResponse(r, static_cast<size_t>(rate * 3));
        ASSERT_TRUE(sig::allFinite(ir));

        // The input reaches the output at once, smeared by the allpass chains.
        EXPECT_NE(ir[0], 0.0f);
        const double first = energy(ir, 0, 10 * ms);

        // Quiet just before the first return of spring 0, loud just after it;
        // likewise around the first return of spring 1.
        const double before0 = energy(ir, d0 - 3 * ms, d0);
        const double after0 = energy(ir, d0, d0 + 3 * ms);
        EXPECT_GT(energyDb(after0, before0), 30.0) << rate;
        const double before1 = energy(ir, d1 - ms / 2, d1);
        const double after1 = energy(ir, d1, d1 + ms / 2);
        EXPECT_GT(energyDb(after1, before1), 6.0) << rate;

        // Each return is weaker than the last: the loop gain is below 0.76.
        EXPECT_LT(energy(ir, d0, d0 + 5 * ms), first) << rate;
        EXPECT_LT(energy(ir, 2 * d0, 2 * d0 + 5 * ms), energy(ir, d0, d0 + 5 * ms)) << rate;

        // The tail dies away: successive 100 ms windows lose energy, and
        // after two seconds the response is 60 dB below its start.
        const size_t win = static_cast<size_t>(rate / 10);
        for (size_t w = 1; w + 1 < 20; ++w)
            EXPECT_LT(energy(ir, (w + 1) * win, (w + 2) * win), energy(ir, w * win, (w + 1) * win))
                << rate << " window " << w;
        const double tail = energy(ir, 20 * win, 21 * win);
        EXPECT_LT(energyDb(tail, energy(ir, 0, win)), -60.0) << rate;
    }
}

TEST(SpringReverb, SilenceInSilenceOut)
{
    SpringReverb r;
    r.prepare(96000.0f);
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(r.process(0.0f), 0.0f);
}

TEST(SpringReverb, ConstantInputLeavesNoDc)
{
    SpringReverb r;
    r.prepare(48000.0f);
    std::vector<float> out(48000 * 3);
    for (float& y : out)
        y = r.process(5.0f);
    EXPECT_NEAR(sig::mean(out, out.size() - 24000), 0.0, 1e-3);
    EXPECT_LT(sig::peak(out, out.size() - 24000), 1e-3);
}

TEST(SpringReverb, LoudInputIsLimitedInTheLoop)
{
    SpringReverb r;
    r.prepare(96000.0f);
    uint32_t seed = 1;
    for (int i = 0; i < 96000 * 2; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float x = (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f) * 200.0f; // +-100 V
        ASSERT_TRUE(std::isfinite(r.process(x)));
    }
    for (const ReverbSpring& s : r.springs)
        for (float v : s.delay)
            ASSERT_LE(std::fabs(v), 12.0f);
}

TEST(SpringReverb, PrepareClearsAndProcessNeverAllocates)
{
    SpringReverb r;
    r.prepare(88200.0f);
    const float* data0 = r.springs[0].delay.data();
    const float* data1 = r.springs[1].delay.data();
    {
        alloccount::Scope scope;
        for (int i = 0; i < 100000; ++i)
            r.process(std::sin(i * 0.01f));
        EXPECT_EQ(scope.count(), 0u);
    }
    EXPECT_EQ(r.springs[0].delay.data(), data0);
    EXPECT_EQ(r.springs[1].delay.data(), data1);

    r.prepare(88200.0f); // clears everything
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(r.process(0.0f), 0.0f);
}

TEST(SpringReverb, UnpreparedReverbIsSilent)
{
    SpringReverb r;
    EXPECT_EQ(r.process(1.0f), 0.0f);
}

// A change of rate within the room prepare made stretches each delay line to
// its new length without allocating: the tail rings on at its level.
TEST(SpringReverb, SetRateKeepsTheTailWithoutAllocating)
{
    for (float from : {48000.0f, 96000.0f, 192000.0f}) {
        for (float to : {48000.0f, 96000.0f, 192000.0f}) {
            SpringReverb r;
            r.prepare(from, 192000.0f);
            SpringReverb fresh;
            fresh.prepare(to);
            std::vector<float> before(static_cast<size_t>(from * 0.3f));
            for (size_t i = 0; i < before.size(); ++i)
                before[i] = r.process(i < 200 ? std::sin(0.05f * static_cast<float>(i)) : 0.0f);
            std::vector<float> after(static_cast<size_t>(to * 0.05f));
            {
                alloccount::Scope scope;
                r.setRate(to);
                for (float& y : after)
                    y = r.process(0.0f);
                EXPECT_EQ(scope.count(), 0u) << from << " to " << to;
            }
            EXPECT_EQ(r.springs[0].delayLength, fresh.springs[0].delayLength);
            EXPECT_EQ(r.springs[1].delayLength, fresh.springs[1].delayLength);
            EXPECT_EQ(r.lpCoef, fresh.lpCoef);
            EXPECT_EQ(r.dcCoef, fresh.dcCoef);
            // The last 50 ms before and the first 50 ms after hold about the same energy per second.
            const auto last = static_cast<size_t>(from * 0.05f);
            const double rmsBefore = sig::rms(before, before.size() - last, before.size());
            const double rmsAfter = sig::rms(after);
            EXPECT_GT(rmsBefore, 1e-4) << from;
            EXPECT_NEAR(sig::db(rmsAfter), sig::db(rmsBefore), 4.0) << from << " to " << to;
        }
    }
}

// Once an impulse has rung out to 0 V everywhere (cleared below the quiet
// level), the reverb says so, and with no input it stays silent; any input
// wakes it at once.
TEST(SpringReverb, RingsOutToExactSilenceAndSaysSo)
{
    ScopedFlushDenormals noDenormals; // as the engine renders
    SpringReverb r;
    r.prepare(48000.0f);
    EXPECT_FALSE(r.silent()); // the delay lines have not been written through yet
    r.process(5.0f);
    EXPECT_FALSE(r.silent());
    int samples = 0;
    while (!r.silent() && samples < 48000 * 60)
        r.process(0.0f), ++samples;
    ASSERT_TRUE(r.silent()) << "still ringing after a minute";
    std::printf("the reverb rang out to exact silence after %.1f s\n", samples / 48000.0);
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(r.process(0.0f), 0.0f);
    EXPECT_TRUE(r.silent());
    EXPECT_NE(r.process(1.0f), 0.0f);
    EXPECT_FALSE(r.silent());
}

namespace {
// The value the last process call wrote into a spring's delay line.
float lastWritten(const ReverbSpring& sp)
{
    return sp.delay[static_cast<size_t>((sp.index + sp.delayLength - 1) % sp.delayLength)];
}

// The largest magnitude among a spring's allpass, low-pass and DC blocker states.
float loopStatePeak(const ReverbSpring& sp)
{
    float peak = std::max({std::fabs(sp.lp), std::fabs(sp.dcX), std::fabs(sp.dcY)});
    for (int j = 0; j < 14; ++j)
        peak = std::max({peak, std::fabs(sp.apIn[j]), std::fabs(sp.apOut[j])});
    return peak;
}
} // namespace

// An impulse's tail runs exactly as it would until, for a whole delay length
// of each spring, everything written into the delay lines and the output
// have stayed within the quiet level and the loops' states lie within it too;
// then, at that very sample, the reverb clears itself to 0 V and says so.
// What the tail would still have given lies far below audibility.
TEST(SpringReverb, ClearsATailOnceItHasStayedBelowTheQuietLevelForADelayLength)
{
    ScopedFlushDenormals noDenormals; // as the engine renders
    for (float rate : {48000.0f, 192000.0f}) {
        SpringReverb r;
        r.prepare(rate);
        SpringReverb kept = r; // the tail carried down to the last flushed bit
        kept.quietLevel = 0.0f;
        const float level = r.quietLevel;
        ASSERT_GT(level, 0.0f);
        ASSERT_EQ(r.process(5.0f), kept.process(5.0f));

        // The last sample at which each spring wrote or gave more than the level.
        long loud[2] = {0, 0};
        long k = 1;
        for (; k < static_cast<long>(rate) * 30 && !r.silent(); ++k) {
            const float out = r.process(0.0f);
            const float reference = kept.process(0.0f);
            if (r.silent()) {
                for (int s = 0; s < 2; ++s) {
                    // Just cleared: the tail had stayed below the level for a whole delay length...
                    EXPECT_GE(k - loud[s], kept.springs[s].delayLength) << rate << " Hz, spring " << s;
                    // ... and nothing in the loop was above it.
                    EXPECT_LE(loopStatePeak(kept.springs[s]), level) << rate << " Hz, spring " << s;
                    EXPECT_LE(std::fabs(lastWritten(kept.springs[s])), level);
                }
                // It clears as soon as the later spring has been quiet for its delay length.
                EXPECT_EQ(k, std::max(loud[0] + kept.springs[0].delayLength, loud[1] + kept.springs[1].delayLength))
                    << rate << " Hz";
                break;
            }
            ASSERT_EQ(out, reference) << "sample " << k << " at " << rate << " Hz: the tail runs as it would";
            for (int s = 0; s < 2; ++s)
                if (std::fabs(lastWritten(kept.springs[s])) > level || std::fabs(kept.springs[s].dcY) > level)
                    loud[s] = k;
        }
        ASSERT_TRUE(r.silent()) << rate << " Hz: still ringing after 30 s";
        std::printf("at %.0f Hz the tail of a 5 V impulse was cleared after %.2f s\n", rate, k / rate);
        EXPECT_LT(k / rate, 5.0);

        // Silent from there on, where the kept tail gives almost nothing.
        float rest = 0.0f;
        for (long i = 0; i < static_cast<long>(rate); ++i) {
            ASSERT_EQ(r.process(0.0f), 0.0f);
            rest = std::max(rest, std::fabs(kept.process(0.0f)));
        }
        EXPECT_TRUE(r.silent());
        EXPECT_LT(rest, 10.0f * level) << rate << " Hz";
    }
}

// A tail held just above the quiet level by a tiny input keeps ringing, sample
// for sample as it would; the moment the input stops, it may settle.
TEST(SpringReverb, ATailJustAboveTheQuietLevelKeepsRinging)
{
    ScopedFlushDenormals noDenormals;
    SpringReverb r;
    r.prepare(96000.0f);
    SpringReverb kept = r;
    kept.quietLevel = 0.0f;
    const float amplitude = 5.0f * r.quietLevel;
    float peak = 0.0f;
    for (int i = 0; i < 96000 * 2; ++i) {
        const float in = amplitude * std::sin(static_cast<float>(i) * 0.13f);
        const float out = r.process(in);
        ASSERT_EQ(out, kept.process(in)) << "sample " << i;
        ASSERT_FALSE(r.silent()) << "sample " << i;
        peak = std::max(peak, std::fabs(out));
    }
    EXPECT_GT(peak, r.quietLevel);
    int samples = 0;
    while (!r.silent() && samples < 96000 * 5)
        r.process(0.0f), ++samples;
    EXPECT_TRUE(r.silent());
}
