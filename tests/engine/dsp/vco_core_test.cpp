#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <iostream>
#include <random>
#include <vector>

#include "dsp/vco_core.h"
#include "engine/signal_analysis.h"

namespace {

enum class Wave { saw, pulse, tri, sine };

struct Rendered {
    std::vector<float> saw, pulse, tri, sine;
    const std::vector<float>& get(Wave w) const
    {
        switch (w) {
        case Wave::saw: return saw;
        case Wave::pulse: return pulse;
        case Wave::tri: return tri;
        default: return sine;
        }
    }
};

Rendered render(VcoCore<float>& vco, float hz, float pw, float rate, size_t n)
{
    Rendered r;
    for (size_t i = 0; i < n; ++i) {
        vco.process(hz, pw, 0.0f, false, false, rate);
        r.saw.push_back(vco.saw);
        r.pulse.push_back(vco.pulse);
        r.tri.push_back(vco.tri);
        r.sine.push_back(vco.sine);
    }
    return r;
}

// The strongest component of the spectrum below 20 kHz that is not a harmonic
// of f0, relative to the fundamental, in dB: the audible aliasing.
double worstAliasDb(const std::vector<float>& x, double f0, double rate)
{
    const sig::Spectrum s = sig::magnitudeSpectrum(x, rate, 4096);
    const double fundamental = s.amp[s.peakBin(f0 * 0.9, f0 * 1.1)];
    const double guardHz = 8 * s.binHz; // the window's main lobe and then some
    double worst = 0;
    for (size_t b = s.binOf(20.0); b < s.binOf(20000.0); ++b) {
        const double hz = s.frequencyOf(b);
        const double nearestHarmonic = std::round(hz / f0) * f0;
        if (std::fabs(hz - nearestHarmonic) <= guardHz)
            continue;
        worst = std::max(worst, s.amp[b]);
    }
    return sig::db(worst / fundamental);
}

} // namespace

TEST(VcoCore, EveryWaveformRunsAtItsFrequencyAtEveryRate)
{
    for (float rate : {48000.0f, 96000.0f, 192000.0f})
        for (float hz : {55.0f, 440.0f, 3520.0f}) {
            VcoCore<float> vco;
            const Rendered r = render(vco, hz, 0.3f, rate, static_cast<size_t>(rate)); // one second
            for (Wave w : {Wave::saw, Wave::pulse, Wave::tri, Wave::sine}) {
                const auto& x = r.get(w);
                EXPECT_NEAR(sig::zeroCrossingFrequency(x, rate, 100) / hz, 1.0, 2e-4)
                    << "rate " << rate << " hz " << hz << " wave " << int(w);
                const sig::Spectrum s = sig::magnitudeSpectrum(x, rate);
                EXPECT_NEAR(s.toneFrequency(hz * 0.8, hz * 1.2) / hz, 1.0, 2e-3)
                    << "rate " << rate << " hz " << hz << " wave " << int(w);
            }
        }
}

TEST(VcoCore, OutputRangesFollowTheVoltageConventions)
{
    VcoCore<float> vco;
    const Rendered r = render(vco, 100.0f, 0.5f, 96000.0f, 96000);
    auto [sawLo, sawHi] = std::minmax_element(r.saw.begin(), r.saw.end());
    EXPECT_NEAR(*sawLo, 0.0f, 0.05f);
    EXPECT_NEAR(*sawHi, 10.0f, 0.05f);
    auto [pLo, pHi] = std::minmax_element(r.pulse.begin(), r.pulse.end());
    EXPECT_NEAR(*pLo, 0.0f, 0.05f);
    EXPECT_NEAR(*pHi, 10.0f, 0.05f);
    auto [tLo, tHi] = std::minmax_element(r.tri.begin(), r.tri.end());
    EXPECT_NEAR(*tLo, -5.0f, 0.01f);
    EXPECT_NEAR(*tHi, 5.0f, 0.01f);
    auto [sLo, sHi] = std::minmax_element(r.sine.begin(), r.sine.end());
    EXPECT_NEAR(*sLo, -5.02f, 0.01f);
    EXPECT_NEAR(*sHi, 5.02f, 0.01f);
    // The sine is a sine: nothing but the fundamental above -40 dB.
    const sig::Spectrum s = sig::magnitudeSpectrum(r.sine, 96000.0);
    const size_t f = s.peakBin(90, 110);
    for (size_t b = 1; b < s.binOf(20000.0); ++b) {
        if (b + 6 < f || b > f + 6) {
            ASSERT_LT(sig::db(s.amp[b] / s.amp[f]), -40.0) << s.frequencyOf(b);
        }
    }
}

TEST(VcoCore, PhasePointsOfTheTriangleAndSine)
{
    // A low frequency so that band limiting touches only the samples at the corners.
    const float rate = 96000.0f, hz = 10.0f;
    struct Case {
        float phase;
        float tri, sine;
    };
    const Case cases[] = {{0.0f, -5.0f, -5.02f}, {0.25f, 0.0f, 0.0f}, {0.5f, 5.0f, 5.02f}, {0.75f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        VcoCore<float> vco;
        const float inc = hz / rate;
        vco.phase = c.phase - inc; // the next sample lands on the phase
        if (vco.phase < 0)
            vco.phase += 1;
        vco.process(hz, 0.5f, 0, false, false, rate);
        EXPECT_NEAR(vco.tri, c.tri, 2e-3f) << c.phase;
        EXPECT_NEAR(vco.sine, c.sine, 1e-2f) << c.phase;
    }
}

TEST(VcoCore, IncrementIsLimited)
{
    VcoCore<float> vco;
    vco.process(0.0f, 0.5f, 0, false, false, 48000.0f);
    EXPECT_FLOAT_EQ(vco.inc, 1e-7f);
    EXPECT_FLOAT_EQ(vco.phase, 1e-7f);
    vco.process(-100.0f, 0.5f, 0, false, false, 48000.0f);
    EXPECT_FLOAT_EQ(vco.inc, 1e-7f);
    vco.process(std::nanf(""), 0.5f, 0, false, false, 48000.0f);
    EXPECT_FLOAT_EQ(vco.inc, 1e-7f);
    vco.process(40000.0f, 0.5f, 0, false, false, 48000.0f);
    EXPECT_FLOAT_EQ(vco.inc, 0.45f);
    for (int i = 0; i < 1000; ++i) {
        vco.process(1e9f, 0.5f, 0, false, false, 48000.0f);
        ASSERT_GE(vco.phase, 0.0f);
        ASSERT_LT(vco.phase, 1.0f);
        ASSERT_TRUE(std::isfinite(vco.saw) && std::isfinite(vco.pulse) && std::isfinite(vco.tri));
    }
}

TEST(VcoCore, BandLimitedSawAndPulseAliasFarLessThanANaiveSaw)
{
    // A high note at the 2x internal rate: 5 kHz at 96 kHz.
    const double rate = 96000.0, hz = 5000.0;
    const size_t n = 4096 + 65536;
    std::vector<float> naive(n);
    float phase = 0;
    for (size_t i = 0; i < n; ++i) {
        phase += static_cast<float>(hz / rate);
        if (phase >= 1.0f)
            phase -= 1.0f;
        naive[i] = 10.0f * phase;
    }
    VcoCore<float> vco;
    const Rendered r = render(vco, static_cast<float>(hz), 0.5f, static_cast<float>(rate), n);
    VcoCore<float> narrow;
    const Rendered rn = render(narrow, static_cast<float>(hz), 0.2f, static_cast<float>(rate), n);

    const double naiveDb = worstAliasDb(naive, hz, rate);
    const double sawDb = worstAliasDb(r.saw, hz, rate);
    const double pulseDb = worstAliasDb(r.pulse, hz, rate);
    const double narrowDb = worstAliasDb(rn.pulse, hz, rate);
    std::cout << "worst alias below 20 kHz, 5 kHz at 96 kHz: naive saw " << naiveDb << " dB, saw " << sawDb
              << " dB, pulse 50% " << pulseDb << " dB, pulse 20% " << narrowDb << " dB\n";
    RecordProperty("naive_saw_alias_db", std::to_string(naiveDb));
    RecordProperty("saw_alias_db", std::to_string(sawDb));
    RecordProperty("pulse_alias_db", std::to_string(pulseDb));
    EXPECT_GT(naiveDb, -30.0); // sanity: the naive saw is badly aliased
    EXPECT_LT(sawDb, naiveDb - 15.0);
    EXPECT_LT(pulseDb, naiveDb - 15.0);
    EXPECT_LT(narrowDb, naiveDb - 15.0);
}

TEST(VcoCore, PulseWidthIsClampedToTenToNinetyPercent)
{
    const float rate = 48000.0f, hz = 100.0f;
    struct Case {
        float asked, used;
    };
    const Case cases[] = {{0.95f, 0.9f}, {0.05f, 0.1f}, {-3.0f, 0.1f}, {7.0f, 0.9f}, {0.3f, 0.3f}};
    for (const Case& c : cases) {
        VcoCore<float> a, b;
        const Rendered ra = render(a, hz, c.asked, rate, 4800);
        const Rendered rb = render(b, hz, c.used, rate, 4800);
        EXPECT_EQ(ra.pulse, rb.pulse) << c.asked;
        // Duty cycle from the mean: 10 V for the fraction w of each cycle.
        EXPECT_NEAR(sig::mean(ra.pulse) / 10.0, c.used, 2e-3) << c.asked;
    }
}

TEST(VcoCore, StrongSyncResetsAtTheSubSampleCrossing)
{
    // The new phase is the part of the sample's advance after the 5 V crossing.
    struct Case {
        float before, after;
        float fraction; // of the increment, after the crossing
    };
    const Case cases[] = {{0.0f, 10.0f, 0.5f}, {0.0f, 8.0f, 3.0f / 8.0f}, {4.0f, 6.0f, 0.5f},
                          {2.0f, 5.0f, 0.0f},  {-5.0f, 15.0f, 0.5f},     {4.999f, 5.0f, 0.0f}};
    const float rate = 48000.0f, hz = 1000.0f;
    for (const Case& c : cases) {
        VcoCore<float> vco;
        vco.phase = 0.4f;
        vco.process(hz, 0.5f, c.before, true, true, rate);
        const float reached = vco.phase + vco.inc;
        vco.process(hz, 0.5f, c.after, true, true, rate);
        const float d = c.fraction * vco.inc;
        EXPECT_NEAR(vco.phase, d, 1e-6f) << c.before << " -> " << c.after;
        EXPECT_NEAR(vco.syncStep, reached - d, 1e-6f) << c.before << " -> " << c.after;
        EXPECT_EQ(vco.lastSync, c.after);
        // The saw falls from the level reached towards the start of a cycle.
        EXPECT_LT(vco.saw, 10.0f * reached * 0.6f);
    }
}

TEST(VcoCore, StrongSyncedOscillatorFollowsTheMaster)
{
    const float rate = 96000.0f, master = 220.0f, slave = 331.7f;
    VcoCore<float> m, s;
    std::vector<float> out;
    for (int i = 0; i < 96000; ++i) {
        m.process(master, 0.5f, 0, false, false, rate);
        s.process(slave, 0.5f, m.pulse, true, true, rate);
        out.push_back(s.saw);
        ASSERT_GE(s.phase, 0.0f);
        ASSERT_LT(s.phase, 1.0f);
    }
    const sig::Spectrum sp = sig::magnitudeSpectrum(out, rate);
    EXPECT_NEAR(sp.toneFrequency(150, 300) / master, 1.0, 1e-3);
    // The slave's own frequency is gone: only harmonics of the master remain.
    const size_t slaveBin = sp.binOf(slave);
    EXPECT_LT(sig::db(sp.amp[slaveBin] / sp.amp[sp.peakBin(150, 300)]), -60.0);
}

TEST(VcoCore, SyncTriggersOnceOnARisingEdge)
{
    const float rate = 48000.0f, hz = 100.0f;
    VcoCore<float> vco;
    vco.phase = 0.5f;
    vco.process(hz, 0.5f, 10.0f, true, true, rate); // rising edge: reset
    EXPECT_LT(vco.phase, vco.inc);
    for (int i = 0; i < 100; ++i)
        vco.process(hz, 0.5f, 10.0f, true, true, rate); // held high: no further reset
    EXPECT_NEAR(vco.phase, 100.5f * vco.inc, 1e-5f);

    // Sync disabled: the input is ignored and not even remembered.
    VcoCore<float> off;
    off.phase = 0.5f;
    off.process(hz, 0.5f, 10.0f, false, true, rate);
    EXPECT_NEAR(off.phase, 0.5f + off.inc, 1e-7f);
    EXPECT_EQ(off.lastSync, 0.0f);

    // Enabled without an edge: lastSync follows the input.
    VcoCore<float> follow;
    follow.process(hz, 0.5f, 3.0f, true, true, rate);
    EXPECT_EQ(follow.lastSync, 3.0f);
    EXPECT_EQ(follow.syncStep, 0.0f);
}

TEST(VcoCore, WeakSyncPushesThePhaseWithoutResetting)
{
    const float rate = 48000.0f, hz = 48.0f; // inc 0.001
    VcoCore<float> vco;
    vco.phase = 0.3f;
    vco.process(hz, 0.5f, 10.0f, true, false, rate);
    EXPECT_NEAR(vco.phase, 0.3f + 0.001f + 0.14f, 1e-6f);
    EXPECT_EQ(vco.syncStep, 0.0f);

    // Past the end of the cycle the push wraps naturally and clears any pending correction.
    VcoCore<float> wrap;
    wrap.phase = 0.9f;
    wrap.syncStep = 0.5f;
    wrap.process(hz, 0.5f, 10.0f, true, false, rate);
    EXPECT_NEAR(wrap.phase, 0.041f, 1e-6f);
    EXPECT_EQ(wrap.syncStep, 0.0f);
}

TEST(VcoCore, SyncCorrectionIsScaledToTheJumpAndThenCleared)
{
    const float rate = 48000.0f, hz = 4800.0f; // inc 0.1
    VcoCore<float> vco;
    vco.phase = 0.3f;
    vco.process(hz, 0.5f, 0.0f, true, true, rate);
    vco.process(hz, 0.5f, 10.0f, true, true, rate); // reset half way through the sample
    EXPECT_NEAR(vco.phase, 0.05f, 1e-6f);
    EXPECT_NEAR(vco.syncStep, 0.45f, 1e-6f);
    // The saw starts the new cycle rounded by a step correction of the jump's height.
    const float x = 0.05f / 0.1f;
    const float blep = (x + x) - x * x - 1.0f;
    EXPECT_NEAR(vco.saw, 10.0f * (0.05f - 0.5f * 0.45f * blep), 1e-5f);
    vco.process(hz, 0.5f, 10.0f, true, true, rate);
    EXPECT_EQ(vco.syncStep, 0.0f);
}

// Shaping only some waveforms changes nothing else: the phase, increment,
// sync state and sawtooth move as when every waveform is shaped, and each
// waveform asked for is the same, through strong and weak sync and
// frequencies up to the limit.
TEST(VcoCore, WaveformsLeftUnshapedChangeNothingElse)
{
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> hz(0.0f, 40000.0f), coin(0.0f, 1.0f);
    for (int sync = 0; sync < 3; ++sync) { // none, strong, weak
        VcoCore<float> every, some;
        for (int n = 0; n < 50000; ++n) {
            const float f = hz(rng), pw = coin(rng), sv = coin(rng) < 0.2f ? 10.0f * coin(rng) : 0.0f;
            const unsigned shapes = static_cast<unsigned>(rng()) & VcoCore<float>::allShapes;
            every.process(f, pw, sv, sync > 0, sync == 1, 96000.0f);
            some.process(f, pw, sv, sync > 0, sync == 1, 96000.0f, shapes);
            ASSERT_EQ(some.phase, every.phase) << n;
            ASSERT_EQ(some.inc, every.inc) << n;
            ASSERT_EQ(some.lastSync, every.lastSync) << n;
            ASSERT_EQ(some.syncStep, every.syncStep) << n;
            ASSERT_EQ(some.saw, every.saw) << n;
            if (shapes & VcoCore<float>::pulseShape) {
                ASSERT_EQ(some.pulse, every.pulse) << n;
            }
            if (shapes & VcoCore<float>::triangleShape) {
                ASSERT_EQ(some.tri, every.tri) << n;
            }
            if (shapes & VcoCore<float>::sineShape) {
                ASSERT_EQ(some.sine, every.sine) << n;
            }
        }
    }
}
