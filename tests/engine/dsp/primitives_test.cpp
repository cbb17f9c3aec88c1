/*
 * Checks the scalar helpers in dsp against <cmath> references: approximation error, how
 * out-of-range, infinite and NaN arguments are clamped or passed through, and exact values that
 * other tests compare bit for bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dsp/primitives.h"

using namespace dsp;

TEST(Primitives, FastExp2MatchesPowersOfTwoAndClamps)
{
    for (float x = -20.0f; x <= 20.0f; x += 0.37f)
        EXPECT_NEAR(fastExp2(x) / std::exp2(x), 1.0, 2e-6) << x;
    EXPECT_NEAR(fastExp2(-1.5f), 0.3535534f, 0.3535534f * 2e-7);
    // The approximation is not exact at zero, so expMap's low end carries this factor too.
    EXPECT_EQ(fastExp2(0.0f), 0.99999976f);
    // Arguments are held to ±126, so huge and infinite inputs match the limits, and -126 still
    // gives a positive value rather than zero.
    EXPECT_EQ(fastExp2(200.0f), fastExp2(126.0f));
    EXPECT_EQ(fastExp2(-200.0f), fastExp2(-126.0f));
    EXPECT_EQ(fastExp2(std::numeric_limits<float>::infinity()), fastExp2(126.0f));
    EXPECT_EQ(fastExp2(-std::numeric_limits<float>::infinity()), fastExp2(-126.0f));
    const float nanResult = fastExp2(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isfinite(nanResult)); // no undefined conversion of NaN
    EXPECT_GT(fastExp2(-126.0f), 0.0f);
}

TEST(Primitives, ExpMapSpansItsRange)
{
    // The mapping is geometric: 0 gives the low end times fastExp2(0), and 0.5 gives the geometric
    // mean, e.g. sqrt(0.03 × 30) ≈ 0.9487.
    EXPECT_EQ(expMap(0.0f, 0.002f, 10.0f), 0.002f * 0.99999976f);
    EXPECT_NEAR(expMap(1.0f, 0.002f, 10.0f), 10.0f, 10.0f * 1e-5f);
    EXPECT_NEAR(expMap(0.5f, 0.03f, 30.0f), 0.9487f, 1e-4f);
}

TEST(Primitives, OnePoleCoefficientNeverExceedsOneSample)
{
    // 1.442695 is log2(e), so this is 1 - 1/e ≈ 0.632, the coefficient for a time constant of
    // exactly one sample; shorter times, zero included, are held to it.
    const float oneSample = 1.0f - fastExp2(-1.442695f);
    EXPECT_EQ(onePoleCoeff(0.0f, 48000.0f), oneSample);
    EXPECT_EQ(onePoleCoeff(1e-6f, 48000.0f), oneSample);
    EXPECT_NEAR(oneSample, 0.632f, 1e-3f);
    // A 10 ms time constant: after 480 samples the follower has covered 1 - 1/e.
    const float c = onePoleCoeff(0.01f, 48000.0f);
    float y = 0;
    for (int i = 0; i < 480; ++i)
        y += (1.0f - y) * c;
    EXPECT_NEAR(y, 1.0f - std::exp(-1.0f), 1e-3f);
}

TEST(Primitives, PadeTanhIsOddMonotonicAndBounded)
{
    EXPECT_NEAR(padeTanh(1.0f), 0.76159f, 1e-5f);
    EXPECT_NEAR(padeTanh(4.97f), 0.99999938f, 1e-7f);
    float prev = padeTanh(-6.0f);
    for (float x = -6.0f; x <= 6.0f; x += 0.01f) {
        const float y = padeTanh(x);
        EXPECT_EQ(padeTanh(-x), -y);
        EXPECT_GE(y, prev);
        EXPECT_LE(std::fabs(y), 1.0f);
        prev = y;
    }
    EXPECT_EQ(padeTanh(1e9f), padeTanh(4.97f)); // held within its range by the function itself
    EXPECT_TRUE(std::isnan(padeTanh(std::numeric_limits<float>::quiet_NaN())));
    // Small signals pass the saturator almost unchanged, while large ones stay below 11.
    EXPECT_NEAR(saturate(0.1f, 11.0f, 0.09090909f), 0.1f, 1e-4f);
    EXPECT_LT(saturate(100.0f, 11.0f, 0.09090909f), 11.0f);
}

TEST(Primitives, PadeTanFollowsTanOverTheFilterRange)
{
    for (float w = 0.01f; w <= 0.45f * pi; w += 0.01f)
        EXPECT_NEAR(padeTan(w) / std::tan(w), 1.0, 2e-3) << w;
    EXPECT_EQ(padeTan(0.0f), 0.0f);
    // A 0 Hz request is raised to 1 Hz, and 40 kHz is lowered to 0.45 of the rate (21.6 kHz here),
    // before the gain is derived.
    EXPECT_EQ(prewarpedGain(0.0f, 48000.0f), prewarpedGain(1.0f, 48000.0f));
    EXPECT_EQ(prewarpedGain(40000.0f, 48000.0f), prewarpedGain(0.45f * 48000.0f, 48000.0f));
}

TEST(Primitives, PolyBlepResidual)
{
    // The residual is -1 at the discontinuity, nears +1 just before the wrap, and is exactly 0
    // outside the two windows of width dt.
    EXPECT_EQ(polyBlep(0.0f, 0.01f), -1.0f);
    EXPECT_NEAR(polyBlep(1.0f - 1e-6f, 0.01f), 1.0f, 1e-3f);
    EXPECT_LT(polyBlep(1.0f - 1e-6f, 0.01f), 1.0f);
    EXPECT_EQ(polyBlep(0.5f, 0.01f), 0.0f);
    EXPECT_NEAR(polyBlep(0.01f - 1e-7f, 0.01f), 0.0f, 1e-4f); // continuous at the window edges
    EXPECT_NEAR(polyBlep(0.99f + 1e-7f, 0.01f), 0.0f, 1e-4f);
}

TEST(Primitives, PolyBlampIsSymmetricAtTheCorner)
{
    const float dt = 0.02f;
    // The corner correction peaks at 1/3 on both sides of the wrap and mirrors itself, so x·dt
    // after the corner equals x·dt before it.
    EXPECT_NEAR(polyBlamp(0.0f, dt), 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(polyBlamp(1.0f - 1e-7f, dt), 1.0f / 3.0f, 1e-4f);
    EXPECT_EQ(polyBlamp(0.5f, dt), 0.0f);
    for (float x = 0.0f; x < 1.0f; x += 0.1f)
        EXPECT_NEAR(polyBlamp(x * dt, dt), polyBlamp(1.0f - x * dt, dt), 1e-4f) << x;
    EXPECT_NEAR(polyBlamp(dt - 1e-7f, dt), 0.0f, 1e-4f);
}

TEST(Primitives, SineShapeScales)
{
    // sineShape1 peaks near 1.0045 and tracks sin(πx/2) within 0.005; the other constants scale
    // that same curve by 5 and by one half.
    EXPECT_NEAR(sineShape(1.0f, sineShape5), 5.0226f, 1e-4f);
    EXPECT_NEAR(sineShape(1.0f, sineShape1), 1.0045f, 1e-4f);
    EXPECT_NEAR(sineShape(-1.0f, sineShapeHalf), -0.50226f, 1e-4f);
    for (float x = -1.0f; x <= 1.0f; x += 0.05f)
        EXPECT_NEAR(sineShape(x, sineShape1), std::sin(pi * x / 2), 5e-3f) << x;
}
