#include "oversampler.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int lanes = 16;   // independent partial sums of the dot product (four SIMD registers)
constexpr int halfWork = Oversampler::workSize / 2;

// Runs one half-band stage over count output samples: pushes the even input
// sample, takes the output, pushes the odd one. Add selects adding into dst;
// Dense, when not 0, is the dense tap count known at compile time (the two
// designs the chain uses), which lets the dot product unroll completely.
template <bool Add, int Dense>
void runStage(OversamplerStage& st, const float* src, float* dst, int count) noexcept
{
    // Everything the loop reads from the stage is held in locals: the float
    // stores into the history could otherwise alias the stage's own fields.
    float* const hist = st.history.data();
    const float* const taps = st.denseTaps.data();
    const int dense = Dense != 0 ? Dense : static_cast<int>(st.denseTaps.size());
    const int line = st.lineLength;
    const int oddLine = 2 * line; // start of the odd-age line
    const int denseOffset = st.denseOffset;
    const int centreOffset = st.centreOffset;
    const float centreTap = st.centreTap;
    int pos = st.pos;
    for (int j = 0; j < count; ++j) {
        pos = pos == 0 ? line - 1 : pos - 1;
        const float even = src[2 * j];
        hist[pos] = even;
        hist[pos + line] = even;

        const float* h = hist + denseOffset + pos;
        float acc[lanes] {};
        for (int m = 0; m < dense; m += lanes)
            for (int l = 0; l < lanes; ++l)
                acc[l] += taps[m + l] * h[m + l];
        float v[4];
        for (int l = 0; l < 4; ++l)
            v[l] = (acc[l] + acc[l + 8]) + (acc[l + 4] + acc[l + 12]);
        const float y = ((v[0] + v[2]) + (v[1] + v[3])) + centreTap * hist[centreOffset + pos];

        // The odd sample enters the delay line but produces no output.
        const float odd = src[2 * j + 1];
        hist[oddLine + pos] = odd;
        hist[oddLine + pos + line] = odd;

        if constexpr (Add)
            dst[j] += y;
        else
            dst[j] = y;
    }
    st.pos = pos;
}

template <bool Add>
void runStage(OversamplerStage& st, const float* src, float* dst, int count) noexcept
{
    switch (st.denseTaps.size()) {
    case 48: runStage<Add, 48>(st, src, dst, count); break; // 95 taps
    case 16: runStage<Add, 16>(st, src, dst, count); break; // 31 taps
    default: runStage<Add, 0>(st, src, dst, count); break;
    }
}
} // namespace

double besselI0(double x)
{
    // Forty terms of sum ((x/2)^m / m!)^2, each from the previous one.
    double sum = 1.0;
    double term = 1.0;
    for (int m = 1; m < 40; ++m) {
        const double r = x / (2.0 * m);
        term *= r * r;
        sum += term;
    }
    return sum;
}

void designHalfbandFir(OversamplerStage& stage, int taps, double beta)
{
    stage.length = taps | 1;
    stage.taps.assign(static_cast<size_t>(stage.length), 0.0f);
    const double i0 = besselI0(beta);
    const int half = stage.length / 2;
    const double pi = 3.14159265358979323846;
    for (int k = -half; k <= half; ++k) {
        const double h = k == 0 ? 0.5 : std::sin(pi * k / 2.0) / (pi * k);
        const double r = half > 0 ? static_cast<double>(k) / half : 0.0;
        const double w = besselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r)));
        stage.taps[static_cast<size_t>(k + half)] = static_cast<float>((1.0 / i0) * w * h);
    }

    // Tap i meets the sample of age i. The outer nonzero taps all have the age
    // parity opposite to the centre's; the other line only feeds the centre tap.
    const int line = (stage.length + 1) / 2;
    const int denseParity = (half + 1) % 2;
    stage.lineLength = line;
    stage.denseTaps.clear();
    for (int i = denseParity; i < stage.length; i += 2)
        stage.denseTaps.push_back(stage.taps[static_cast<size_t>(i)]);
    while (stage.denseTaps.size() % lanes != 0)
        stage.denseTaps.push_back(0.0f);
    stage.centreTap = stage.taps[static_cast<size_t>(half)];
    // Even ages 2m sit at pos + m of the first line, odd ages 2m + 1 at
    // 2 line + pos + 1 + m of the second (written one output earlier).
    stage.denseOffset = denseParity == 0 ? 0 : 2 * line + 1;
    stage.centreOffset = half % 2 == 0 ? half / 2 : 2 * line + 1 + (half - 1) / 2;
    stage.history.assign(4 * static_cast<size_t>(line) + lanes, 0.0f);
    stage.pos = 0;
}

namespace {
int stagesFor(int factor) noexcept
{
    return factor >= 8 ? 3 : factor >= 4 ? 2 : factor >= 2 ? 1 : 0;
}
} // namespace

void Oversampler::prepare(int factor)
{
    // One steep stage, delivering the host rate and needing the sharpest cut,
    // and gentle ones for the higher rates. The steep one starts at the front,
    // its place while no stage is used; setFactor moves it to the end of the
    // chain. Brought back to the front first, a prepared design is only
    // rewritten in place (so that preparing again allocates nothing).
    setFactor(1, 0.0f);
    for (int d = 0; d < maxStages; ++d) {
        if (d == 0)
            designHalfbandFir(stages[d], 95, 9.0);
        else
            designHalfbandFir(stages[d], 31, 7.0);
        stages[d].ratePosition = -1;
    }
    numStages = 0;
    setFactor(factor, 0.0f);
    work.assign(workSize, 0.0f);
}

void Oversampler::setFactor(int factor, float lastInput) noexcept
{
    // Move the steep stage to the end of the new chain; the gentle ones are alike.
    const int oldSteep = std::max(numStages - 1, 0);
    numStages = stagesFor(factor);
    const int newSteep = std::max(numStages - 1, 0);
    if (oldSteep != newSteep)
        std::swap(stages[oldSteep], stages[newSteep]);

    for (int d = 0; d < maxStages; ++d) {
        OversamplerStage& st = stages[d];
        const int position = d < numStages ? numStages - 1 - d : -1;
        if (position >= 0 && st.ratePosition != position) {
            // New to this rate: the steady state of a constant input.
            std::fill(st.history.begin(), st.history.end(), lastInput);
            st.pos = 0;
        }
        st.ratePosition = position;
    }

    // Enough zeros, counted at the chain's input, to fill every stage's history.
    silentRun = 0;
    silentAfter = 0;
    for (int d = 0; d < numStages; ++d)
        silentAfter += static_cast<int32_t>(stages[d].history.size()) << d;
}

void Oversampler::downsampleAdd(const float* input, float* output, int n) noexcept
{
    if (numStages == 0) {
        for (int i = 0; i < n; ++i)
            output[i] += input[i];
        return;
    }
    int count = n << numStages;

    // Zeros through stages that hold only zeros give +0 (every partial sum
    // starts at +0), and adding +0 leaves the output as it is.
    int zeros = 0;
    while (zeros < count && input[count - 1 - zeros] == 0.0f)
        ++zeros;
    const bool silent = zeros == count && silentRun >= silentAfter;
    silentRun = zeros == count ? std::min(silentRun + count, silentAfter) : std::min(zeros, silentAfter);
    if (silent)
        return;

    const float* src = input;
    for (int d = 0; d < numStages; ++d) {
        count /= 2;
        if (d == numStages - 1) {
            runStage<true>(stages[d], src, output, count);
        } else {
            float* dst = work.data() + (d % 2) * halfWork;
            runStage<false>(stages[d], src, dst, count);
            src = dst;
        }
    }
}
