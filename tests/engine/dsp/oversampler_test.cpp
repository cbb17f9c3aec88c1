/*
 * Tests Oversampler, which decimates an oversampled signal to the host rate through a chain of
 * half-band FIR stages and adds the result onto an output buffer. The helpers compute the response
 * of the taps directly, make repeatable noise and feed downsampleAdd in host-sample chunks. They
 * also rebuild a plain decimator that takes the full dot product over the same taps, used as a
 * reference. The tests check the stage layout from prepare, and passband and alias rejection both
 * from the taps and from measured tones. They also check exact pass-through at factor 1, adding
 * onto the output, independence from chunk size, skipping of silence and zero taps, and that
 * decimating and setFactor never allocate.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <iostream>
#include <vector>

#include "dsp/oversampler.h"
#include "engine/allocation_counter.h"
#include "engine/signal_analysis.h"

namespace {

// Frequency response of a stage's taps at hz for a stage input rate.
double stageGain(const OversamplerStage& st, double hz, double rate)
{
    // Takes the sum of taps[i] * e^(-j 2 pi hz i / rate) and returns only its magnitude, so the
    // delay of the linear-phase filter drops out.
    std::complex<double> h = 0;
    for (size_t i = 0; i < st.taps.size(); ++i)
        h += static_cast<double>(st.taps[i]) * std::polar(1.0, -2.0 * sig::pi * hz / rate * static_cast<double>(i));
    return std::abs(h);
}

// Gain of the whole chain at an internal-rate frequency, and where that
// frequency lands at the host rate.
double chainGain(const Oversampler& os, double hz, double hostRate)
{
    double g = 1;
    // The chain starts at the internal rate: factor 4 (two stages) at a 48 kHz host starts at 192
    // kHz, and each stage then halves the rate.
    double rate = hostRate * (1 << os.numStages);
    for (int d = 0; d < os.numStages; ++d) {
        g *= stageGain(os.stages[d], hz, rate);
        rate /= 2;
        // Example for factor 2 at 48 kHz: 40 kHz is weighted by the stage at 96 kHz, the rate
        // drops to 48 kHz, and fmod leaves 40000, which is above 24000, so the tone lands at 8
        // kHz.
        hz = std::fmod(hz, rate); // folding after dropping every second sample
        if (hz > rate / 2)
            hz = rate - hz;
    }
    return g;
}

// Folds in one step straight to the host rate: 30 kHz at a 48 kHz host gives 18 kHz.
double foldedFrequency(double hz, double hostRate)
{
    hz = std::fmod(hz, hostRate);
    return hz > hostRate / 2 ? hostRate - hz : hz;
}

// Uses the same linear congruential step as Stress. The top 24 bits are scaled to [0, 1), centred
// and widened to +-5 V, so each seed gives the same sequence every time.
std::vector<float> noise(size_t n, uint32_t seed = 99)
{
    std::vector<float> x(n);
    for (float& v : x) {
        seed = seed * 1664525u + 1013904223u;
        v = (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f) * 10.0f;
    }
    return x;
}

std::vector<float> decimate(Oversampler& os, const std::vector<float>& in, int chunk)
{
    const int factor = 1 << os.numStages;
    // Integer division drops any input tail shorter than one whole host sample.
    const int hostSamples = static_cast<int>(in.size()) / factor;
    std::vector<float> out(static_cast<size_t>(hostSamples), 0.0f);
    for (int i = 0; i < hostSamples; i += chunk) {
        // The last chunk is shorter when chunk does not divide hostSamples evenly; each call
        // consumes factor input samples per host sample.
        const int n = std::min(chunk, hostSamples - i);
        os.downsampleAdd(in.data() + static_cast<size_t>(i) * factor, out.data() + i, n);
    }
    return out;
}

// The decimator exactly as first described: the full dot product over the
// doubled delay line, zero taps included.
struct ReferenceStage {
    // history holds every sample twice, at pos and at pos + length, so the length newest samples
    // starting at pos are always contiguous and output needs no wraparound.
    std::vector<float> taps, history;
    int length = 0, pos = 0;
    void push(float x)
    {
        // The write position moves backward and wraps from 0 to length - 1, so history[pos] is
        // always the newest sample and multiplies taps[0].
        pos = pos == 0 ? length - 1 : pos - 1;
        history[static_cast<size_t>(pos)] = x;
        history[static_cast<size_t>(pos + length)] = x;
    }
    float output() const
    {
        float y = 0;
        for (int i = 0; i < length; ++i)
            y += history[static_cast<size_t>(pos + i)] * taps[static_cast<size_t>(i)];
        return y;
    }
};

std::vector<float> referenceDecimate(const Oversampler& os, std::vector<float> x)
{
    for (int d = 0; d < os.numStages; ++d) {
        // Each stage starts with zeroed history of twice the tap count, like a freshly prepared
        // decimator.
        ReferenceStage st {os.stages[d].taps, std::vector<float>(2 * os.stages[d].taps.size(), 0.0f),
                           os.stages[d].length, 0};
        std::vector<float> y(x.size() / 2);
        for (size_t j = 0; j < y.size(); ++j) {
            // An output is taken right after each even-indexed input and before the odd one, so
            // the fast decimator must keep this same decimation phase to match.
            st.push(x[2 * j]);
            y[j] = st.output();
            st.push(x[2 * j + 1]);
        }
        x = std::move(y);
    }
    return x;
}

} // namespace

TEST(Oversampler, StagesTapCountsAndCentreTaps)
{
    struct Case {
        int factor, numStages;
        std::vector<int> taps;
    };
    // Factors 1 and 0 give no stages, and 3 is treated as 2. With several stages the earlier ones,
    // at higher rates, have 31 taps and only the last one, which lands at the host rate, has 95.
    const Case cases[] = {{1, 0, {}}, {0, 0, {}}, {2, 1, {95}}, {3, 1, {95}}, {4, 2, {31, 95}}, {8, 3, {31, 31, 95}}};
    for (const Case& c : cases) {
        Oversampler os;
        os.prepare(c.factor);
        ASSERT_EQ(os.numStages, c.numStages) << c.factor;
        EXPECT_EQ(os.work.size(), 65536u);
        for (int d = 0; d < os.numStages; ++d) {
            const OversamplerStage& st = os.stages[d];
            ASSERT_EQ(st.length, c.taps[static_cast<size_t>(d)]) << c.factor << " stage " << d;
            ASSERT_EQ(st.taps.size(), static_cast<size_t>(st.length));
            const int half = st.length / 2;
            EXPECT_EQ(st.taps[static_cast<size_t>(half)], 0.5f);
            double sum = 0;
            for (int i = 0; i < st.length; ++i) {
                sum += st.taps[static_cast<size_t>(i)];
                EXPECT_EQ(st.taps[static_cast<size_t>(i)], st.taps[static_cast<size_t>(st.length - 1 - i)]); // linear phase
                const int k = i - half;
                // A half-band design has exact zeros at even nonzero offsets from the centre;
                // every other tap must be clearly nonzero, so those zeros are the only skippable
                // taps.
                if (k != 0 && k % 2 == 0)
                    EXPECT_LT(std::fabs(st.taps[static_cast<size_t>(i)]), 1e-16f) << "tap " << i;
                else
                    EXPECT_GT(std::fabs(st.taps[static_cast<size_t>(i)]), 1e-6f) << "tap " << i;
            }
            // The tap sum is the gain at DC, which must be 1.
            EXPECT_NEAR(sum, 1.0, 1e-4);
        }
    }
}

TEST(Oversampler, OddTapCountsAndBesselFunction)
{
    OversamplerStage st;
    designHalfbandFir(st, 32, 8.0);
    // An even request of 32 comes back as 33 taps, which is odd, so the centre tap sits at index
    // 16.
    EXPECT_EQ(st.length, 33);
    EXPECT_EQ(st.taps[16], 0.5f);
    EXPECT_DOUBLE_EQ(besselI0(0.0), 1.0);
    EXPECT_NEAR(besselI0(1.0), 1.2660658777520082, 1e-15);
    EXPECT_NEAR(besselI0(9.0) / 1093.5883545113745, 1.0, 1e-14);
    EXPECT_NEAR(besselI0(7.0) / 168.5939085102897, 1.0, 1e-14);
}

TEST(Oversampler, FactorTwoPassbandAndAliasingFromTheTaps)
{
    // 48 kHz host: passband 0-20 kHz flat within 0.001 dB, and everything that
    // folds into it (28-48 kHz at 96 kHz) 90 dB down or more.
    Oversampler os;
    os.prepare(2);
    const double host = 48000;
    double ripple = 0, alias = 0;
    for (double hz = 0; hz <= 20000; hz += 5)
        ripple = std::max(ripple, std::fabs(sig::db(chainGain(os, hz, host))));
    // At 96 kHz, 28 to 48 kHz folds to 48000 - hz, which is 0 to 20 kHz at the host rate.
    for (double hz = 28000; hz <= 48000; hz += 5)
        alias = std::max(alias, chainGain(os, hz, host));
    std::cout << "factor 2: passband ripple " << ripple << " dB, worst alias into 0-20 kHz " << sig::db(alias) << " dB\n";
    EXPECT_LE(ripple, 0.001);
    EXPECT_LE(sig::db(alias), -90.0);
}

TEST(Oversampler, FactorFourPassbandAndAliasingFromTheTaps)
{
    Oversampler os;
    os.prepare(4);
    const double host = 48000;
    double ripple = 0, alias = 0;
    for (double hz = 0; hz <= 20000; hz += 5)
        ripple = std::max(ripple, std::fabs(sig::db(chainGain(os, hz, host))));
    for (double hz = 20000; hz <= 96000; hz += 5)
        if (foldedFrequency(hz, host) <= 20000 && std::fabs(hz - foldedFrequency(hz, host)) > 1)
            alias = std::max(alias, chainGain(os, hz, host));
    std::cout << "factor 4: passband ripple " << ripple << " dB, worst alias into 0-20 kHz " << sig::db(alias) << " dB\n";
    // The bounds are looser than for factor 2 because the two stages' ripple and leakage compound.
    EXPECT_LE(ripple, 0.003);
    EXPECT_LE(sig::db(alias), -78.0);
}

TEST(Oversampler, FactorTwoMeasuredWithTones)
{
    // One second at 96 kHz: every integer frequency is a whole number of cycles.
    const double host = 48000, rate = 96000;
    Oversampler os;
    os.prepare(2);
    for (double hz : {100.0, 1000.0, 10000.0, 19000.0, 20000.0}) {
        os.prepare(2);
        // 2 * (48000 + 4800) internal samples give 4800 host samples of settling, then exactly one
        // second that is measured. Each tone starts from a fresh prepare.
        const std::vector<float> out = decimate(os, sig::sine(1.0, hz, rate, 2 * 48000 + 2 * 4800), 32);
        const double level = sig::toneAmplitude(out, host, hz, 4800, 48000);
        EXPECT_NEAR(sig::db(level), 0.0, 0.001) << hz;
    }
    for (double hz : {28000.0, 30000.0, 40000.0, 47000.0}) {
        os.prepare(2);
        const std::vector<float> out = decimate(os, sig::sine(1.0, hz, rate, 2 * 48000 + 2 * 4800), 32);
        const double aliasHz = host - hz;
        const double level = sig::toneAmplitude(out, host, aliasHz, 4800, 48000);
        EXPECT_LT(sig::db(level), -90.0) << hz << " folds to " << aliasHz;
    }
}

TEST(Oversampler, FactorOnePassesThroughExactly)
{
    Oversampler os;
    os.prepare(1);
    const std::vector<float> in = noise(1000);
    std::vector<float> out = noise(1000, 7);
    const std::vector<float> before = out;
    // With no stages each output must be exactly its old value plus the input, with no filtering
    // or rounding.
    os.downsampleAdd(in.data(), out.data(), 1000);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], before[i] + in[i]);
}

TEST(Oversampler, AddsOntoTheOutput)
{
    Oversampler a, b;
    a.prepare(4);
    b.prepare(4);
    const std::vector<float> in = noise(4 * 256);
    std::vector<float> clean(256, 0.0f), biased(256, 3.0f);
    a.downsampleAdd(in.data(), clean.data(), 256);
    b.downsampleAdd(in.data(), biased.data(), 256);
    // Both decimators see identical input, so the output that started at 3 V must come out exactly
    // 3 higher: downsampleAdd adds and does not overwrite.
    for (size_t i = 0; i < clean.size(); ++i)
        ASSERT_EQ(biased[i], 3.0f + clean[i]);
}

TEST(Oversampler, ChunksJoinSeamlessly)
{
    for (int factor : {2, 4, 8}) {
        const std::vector<float> in = noise(static_cast<size_t>(factor) * 3000);
        Oversampler whole, pieces, single;
        whole.prepare(factor);
        pieces.prepare(factor);
        single.prepare(factor);
        // 3000 is one call; chunks of 7 split unevenly and chunks of 1 take one host sample per
        // call. All three must match exactly, so no result may depend on where calls end.
        const std::vector<float> a = decimate(whole, in, 3000);
        const std::vector<float> b = decimate(pieces, in, 7);
        const std::vector<float> c = decimate(single, in, 1);
        EXPECT_EQ(a, b) << factor;
        EXPECT_EQ(a, c) << factor;
    }
}

// A stretch of 0 V long enough to clear every stage is skipped, chunk by
// chunk, and gives exactly what decimating it would: zeros, and after it the
// same samples as from a decimator that ran through it.
TEST(Oversampler, SilenceIsSkippedWithoutChangingASample)
{
    for (int factor : {2, 4, 8}) {
        std::vector<float> in = noise(static_cast<size_t>(factor) * 500, 3);
        // The layout is noise up to host sample 500, silence to 1500, noise to 2000, then silence
        // to 2500.
        in.resize(static_cast<size_t>(factor) * 1500, 0.0f); // silence long after the signal
        const std::vector<float> more = noise(static_cast<size_t>(factor) * 500, 4);
        in.insert(in.end(), more.begin(), more.end());
        in.resize(static_cast<size_t>(factor) * 2500, 0.0f);
        // A negative zero placed in the silence; memcmp below compares bits, so the sign of any
        // zero output must match too.
        in[static_cast<size_t>(factor) * 2200] = -0.0f;

        Oversampler whole, chunked;
        whole.prepare(factor);
        chunked.prepare(factor);
        const std::vector<float> a = decimate(whole, in, 2500); // one call: nothing to skip
        const std::vector<float> b = decimate(chunked, in, 32);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ(std::memcmp(&a[i], &b[i], sizeof(float)), 0) << factor << "x at " << i;
        EXPECT_GE(chunked.silentRun, chunked.silentAfter) << factor; // it was skipping at the end
        // Output after the first silence must still carry the second burst of noise, so skipping
        // left the stages ready.
        EXPECT_GT(sig::rms(b, 1600, 2000), 0.1) << factor;
    }
}

TEST(Oversampler, SkippingZeroTapsKeepsTheResponse)
{
    for (int factor : {2, 4, 8}) {
        Oversampler os;
        os.prepare(factor);
        const std::vector<float> in = noise(static_cast<size_t>(factor) * 4000);
        const std::vector<float> fast = decimate(os, in, 32);
        const std::vector<float> ref = referenceDecimate(os, in);
        ASSERT_EQ(fast.size(), ref.size());
        double worst = 0;
        for (size_t i = 0; i < ref.size(); ++i)
            worst = std::max(worst, std::fabs(static_cast<double>(fast[i]) - ref[i]));
        // The bound is 1e-5 on a +-5 V signal, so the two paths may differ only by rounding.
        EXPECT_LT(worst, 1e-5) << factor; // float rounding only, on a +-5 V signal
    }
}

TEST(Oversampler, AnyHalfBandLengthRunsLikeTheFullDotProduct)
{
    // Designs whose centre sits at an even or odd distance from the ends, and
    // whose dense run is or is not a multiple of the dot product's width.
    for (int taps : {1, 3, 7, 33, 35, 63, 95, 127}) {
        Oversampler os;
        os.prepare(2);
        // Overwrites the prepared stage with each listed length, among them 1, 63 and 127, so the
        // fast path is tested on lengths that prepare never produces.
        designHalfbandFir(os.stages[0], taps, 8.0);
        const std::vector<float> in = noise(2 * 3000, static_cast<uint32_t>(taps));
        // A chunk of 29 host samples keeps the chunk edges falling at shifting offsets.
        const std::vector<float> fast = decimate(os, in, 29);
        const std::vector<float> ref = referenceDecimate(os, in);
        double worst = 0;
        for (size_t i = 0; i < ref.size(); ++i)
            worst = std::max(worst, std::fabs(static_cast<double>(fast[i]) - ref[i]));
        EXPECT_LT(worst, 1e-5) << taps << " taps";
    }
}

TEST(Oversampler, ConstantSettlesToTheSameConstant)
{
    for (int factor : {2, 4, 8}) {
        Oversampler os;
        os.prepare(factor);
        const std::vector<float> out = decimate(os, std::vector<float>(static_cast<size_t>(factor) * 500, 2.5f), 32);
        // A relative tolerance of 2e-4 is about 0.0017 dB.
        EXPECT_NEAR(out.back(), 2.5f, 2.5f * 2e-4f) << factor; // within 0.002 dB
    }
}

TEST(Oversampler, PrepareClearsAndDecimatingNeverAllocates)
{
    Oversampler os;
    os.prepare(4);
    const std::vector<float> in = noise(4 * 32 * 100);
    std::vector<float> out(32, 0.0f);
    const float* work = os.work.data();
    {
        // Counts heap allocations only inside this scope, over 100 calls of 32 host samples each.
        alloccount::Scope scope;
        for (int k = 0; k < 100; ++k)
            os.downsampleAdd(in.data() + k * 4 * 32, out.data(), 32);
        EXPECT_EQ(scope.count(), 0u);
    }
    // The work buffer was not moved, so it was never reallocated.
    EXPECT_EQ(os.work.data(), work);

    os.prepare(4);
    const std::vector<float> silence(4 * 32, 0.0f);
    std::vector<float> quiet(32, 0.0f);
    // The second prepare must drop the noise history: silent input must give exact zeros.
    os.downsampleAdd(silence.data(), quiet.data(), 32);
    for (float v : quiet)
        ASSERT_EQ(v, 0.0f);
}

// A change of factor takes the chain of a freshly prepared one, allocates
// nothing, and lets a steady signal through unbroken: the stage that keeps
// its rate keeps its history, a stage new to its rate starts from the last input.
TEST(Oversampler, SetFactorSwitchesChainsWithoutAllocatingOrABreak)
{
    // The sequence steps between 1, 2, 4 and 8 in both directions, including switches to and from
    // factor 1.
    const int sequence[] = {2, 4, 1, 4, 8, 2, 1, 8, 4, 2};
    Oversampler os;
    os.prepare(2);
    int previous = 2;
    // The first round runs right after prepare with zeroed history, so its output still rises from
    // 0 and is left unchecked.
    bool first = true;
    for (int factor : sequence) {
        Oversampler fresh;
        fresh.prepare(factor);
        std::vector<float> in(static_cast<size_t>(factor) * 64, 1.5f), out(64, 0.0f);
        {
            alloccount::Scope scope;
            // 1.5 is the level of the steady input. The switch and the first decimation after it
            // together must not allocate.
            os.setFactor(factor, 1.5f);
            os.downsampleAdd(in.data(), out.data(), 64);
            EXPECT_EQ(scope.count(), 0u) << previous << " to " << factor;
        }
        // After the switch the chain must have the same stage count and taps as one freshly
        // prepared at that factor.
        ASSERT_EQ(os.numStages, fresh.numStages) << factor;
        for (int d = 0; d < os.numStages; ++d)
            EXPECT_EQ(os.stages[d].taps, fresh.stages[d].taps) << factor << " stage " << d;
        // The constant was there before the change (after the first round) and stays.
        if (!first) {
            for (float y : out)
                ASSERT_NEAR(y, 1.5f, 1.5f * 2e-4f) << previous << " to " << factor;
        }
        first = false;
        previous = factor;
    }
}
