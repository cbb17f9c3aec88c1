#include "oversampler.h"

#include <algorithm>
#include <cmath>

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
        const double r = static_cast<double>(k) / half;
        const double w = besselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r)));
        stage.taps[static_cast<size_t>(k + half)] = static_cast<float>((1.0 / i0) * w * h);
    }
    stage.history.assign(2 * static_cast<size_t>(stage.length), 0.0f);
    stage.pos = 0;
}

void Oversampler::prepare(int factor)
{
    numStages = factor >= 8 ? 3 : factor >= 4 ? 2 : factor >= 2 ? 1 : 0;
    for (int d = 0; d < numStages; ++d) {
        // The last stage delivers the host rate and needs the steepest cut.
        if (d == numStages - 1)
            designHalfbandFir(stages[d], 95, 9.0);
        else
            designHalfbandFir(stages[d], 31, 7.0);
    }
    work.assign(workSize, 0.0f);
}
