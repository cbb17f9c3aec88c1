#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/lfo_core.h"
#include "engine/signal_analysis.h"

namespace {
std::vector<float> render(LfoCore& lfo, float hz, int wave, float pw, float rate, size_t n)
{
    std::vector<float> x(n);
    for (float& v : x)
        v = lfo.process(hz, wave, pw, rate);
    return x;
}
} // namespace

TEST(LfoCore, WaveformsAtPointsOfTheCycle)
{
    struct Case {
        int wave;
        float phase, volts;
    };
    const Case cases[] = {
        {0, 0.1f, 10.0f},  {0, 0.6f, 0.0f},                                         // square, width 0.5
        {1, 0.0f, 10.0f},  {1, 0.5f, 5.0f},  {1, 0.9f, 1.0f},                        // falling ramp
        {2, 0.0f, -5.0f},  {2, 0.25f, 0.0f}, {2, 0.5f, 5.0f}, {2, 0.75f, 0.0f},      // triangle
        {3, 0.0f, -5.0226f}, {3, 0.25f, 0.0f}, {3, 0.5f, 5.0226f}, {3, 0.75f, 0.0f}, // sine
        {5, 0.5f, 5.0226f}, {-1, 0.0f, -5.0226f},                                    // other values: sine
    };
    for (const Case& c : cases) {
        LfoCore lfo;
        lfo.phase = c.phase;
        EXPECT_NEAR(lfo.process(0.0f, c.wave, 0.5f, 1000.0f), c.volts, 1e-3f) << c.wave << " at " << c.phase;
    }
}

TEST(LfoCore, SineRisesThroughZeroAtAQuarterCycle)
{
    LfoCore lfo;
    lfo.phase = 0.25f;
    const float a = lfo.process(1.0f, 3, 0.5f, 1000.0f);
    const float b = lfo.process(1.0f, 3, 0.5f, 1000.0f);
    EXPECT_NEAR(a, 0.0f, 0.05f);
    EXPECT_GT(b, a);
}

TEST(LfoCore, FrequencyOfEveryWaveform)
{
    for (float rate : {48000.0f, 96000.0f, 192000.0f})
        for (int wave = 0; wave < 4; ++wave)
            for (float hz : {2.0f, 7.0f, 80.0f}) {
                LfoCore lfo;
                const auto x = render(lfo, hz, wave, 0.3f, rate, static_cast<size_t>(rate * 30 / hz)); // 30 cycles
                // The float phase rounds each tiny increment: slow rates at high
                // internal rates run a little off (0.1 % at 2 Hz and 192 kHz).
                EXPECT_NEAR(sig::zeroCrossingFrequency(x, rate) / hz, 1.0, 3e-3)
                    << "wave " << wave << " at " << hz << " Hz, rate " << rate;
            }
}

TEST(LfoCore, PulseWidthSetsTheDutyCycle)
{
    for (float pw : {0.1f, 0.5f, 0.8f}) {
        LfoCore lfo;
        const auto x = render(lfo, 10.0f, 0, pw, 48000.0f, 48000);
        EXPECT_NEAR(sig::mean(x) / 10.0, pw, 1e-3) << pw;
    }
}

TEST(LfoCore, RestartPhasesStartEachWaveAtItsTop)
{
    // The phases a key trigger restarts each wave at: square and ramp at the
    // top of their step, triangle at its peak, sine at its zero rising.
    struct Case {
        int wave;
        float phase, first;
    };
    const Case cases[] = {{0, 0.0f, 10.0f}, {1, 0.0f, 10.0f}, {2, 0.5f, 5.0f}, {3, 0.25f, 0.0f}};
    for (const Case& c : cases) {
        LfoCore lfo;
        lfo.phase = c.phase;
        EXPECT_NEAR(lfo.process(1.0f, c.wave, 0.5f, 48000.0f), c.first, 2e-3f) << c.wave;
    }
}

TEST(LfoCore, PhaseStaysInTheCycle)
{
    LfoCore lfo;
    for (float hz : {1e6f, -3.0f, std::nanf(""), 2.0f}) {
        for (int i = 0; i < 1000; ++i) {
            const float v = lfo.process(hz, 3, 0.5f, 1000.0f);
            ASSERT_TRUE(std::isfinite(v)) << hz;
            ASSERT_GE(lfo.phase, 0.0f) << hz;
            ASSERT_LT(lfo.phase, 1.0f) << hz;
        }
    }
}

TEST(LfoCore, SlowRatesKeepTheirPeriodAtEveryInternalRate)
{
    // The slowest panel rate at the highest internal rate: the increment is
    // tiny, and the period must not drift with the rounding of the phase.
    for (float rate : {48000.0f, 96000.0f, 192000.0f}) {
        for (float hz : {0.03f, 0.3f}) {
            LfoCore lfo;
            lfo.phase = 0.5; // the triangle falls through 0 V at phase 0.75
            float prev = lfo.process(hz, 2, 0.5f, rate);
            long long firstRise = -1, secondRise = -1;
            const long long limit = static_cast<long long>(3.0 * rate / hz);
            for (long long i = 1; i < limit && secondRise < 0; ++i) {
                const float v = lfo.process(hz, 2, 0.5f, rate);
                if (prev < 0.0f && v >= 0.0f)
                    (firstRise < 0 ? firstRise : secondRise) = i;
                prev = v;
            }
            ASSERT_GT(secondRise, 0) << rate << " " << hz;
            const double period = static_cast<double>(secondRise - firstRise) / rate;
            EXPECT_NEAR(period * hz, 1.0, 1e-4) << rate << " Hz internal, " << hz << " Hz";
        }
    }
}
