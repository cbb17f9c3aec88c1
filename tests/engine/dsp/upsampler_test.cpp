#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../signal_analysis.h"
#include "dsp/upsampler.h"

namespace sa = sig;

// A tone in the host band passes at its level; its images above the host band
// are cut; the even outputs of each stage repeat its inputs.
TEST(Upsampler, PassesTheHostBandAndCutsItsImages)
{
    const double rate = 48000;
    for (int factor : {2, 4, 8}) {
        Upsampler up;
        up.setFactor(factor);
        const auto in = sa::sine(1.0, 10000.0, rate, 16384);
        std::vector<float> out(in.size() * static_cast<size_t>(factor));
        for (size_t i = 0; i < in.size(); ++i)
            up.process(in[i], out.data() + i * static_cast<size_t>(factor));
        const double internal = rate * factor;
        const size_t skip = 512 * static_cast<size_t>(factor); // past the filters' start
        EXPECT_NEAR(sa::db(sa::toneAmplitude(out, internal, 10000.0, skip, out.size() - skip, true)), 0.0, 0.05)
            << factor;
        EXPECT_LT(sa::db(sa::toneAmplitude(out, internal, rate - 10000.0, skip, out.size() - skip, true)), -80.0)
            << factor;
    }

    Upsampler up;
    up.setFactor(2);
    const int delay = up.stages[0].delay;
    std::vector<float> in(200), evens;
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = std::sin(0.37f * static_cast<float>(i)) + 0.25f * static_cast<float>(i % 7);
    for (float x : in) {
        float pair[2];
        up.process(x, pair);
        evens.push_back(pair[0]);
    }
    for (size_t i = static_cast<size_t>(delay); i < in.size(); ++i)
        EXPECT_EQ(evens[i], in[i - static_cast<size_t>(delay)]) << i;
}

// Inputs deferred while nobody listens, however many, leave the chain exactly
// as running it all along would: what comes out afterwards is the same to the bit.
TEST(Upsampler, DeferredInputsCatchUpExactly)
{
    std::vector<float> in(600);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = std::sin(0.61f * static_cast<float>(i)) * 3.0f + 0.1f * static_cast<float>(i % 11);
    for (int factor : {1, 2, 4, 8}) {
        for (int deferredRun : {1, 7, 57, 63, 64, 65, 300}) {
            Upsampler direct, deferring;
            direct.setFactor(factor);
            deferring.setFactor(factor);
            float a[8], b[8];
            size_t i = 0;
            for (; i < 100; ++i) { // both run
                direct.process(in[i], a);
                deferring.process(in[i], b);
            }
            for (int k = 0; k < deferredRun; ++k, ++i) {
                direct.process(in[i], a);
                deferring.defer(in[i]);
            }
            deferring.catchUp(b);
            for (int s = 0; s < factor; ++s)
                EXPECT_EQ(a[s], b[s]) << factor << "x, " << deferredRun << " deferred, output " << s;
            for (; i < 200 + static_cast<size_t>(deferredRun); ++i) {
                direct.process(in[i], a);
                deferring.process(in[i], b);
                for (int s = 0; s < factor; ++s)
                    ASSERT_EQ(a[s], b[s]) << factor << "x, " << deferredRun << " deferred, input " << i;
            }
        }
    }
}
