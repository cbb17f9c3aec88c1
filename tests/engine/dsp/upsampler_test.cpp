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
