#pragma once
// Small numeric functions every module uses, called per sample. Pure float
// arithmetic; expMap's logarithm runs once per render call, never per sample.
// The per-sample ones are templates over the sample type: float for one
// voice, a lane vector for several (lanes.h).

#include <cmath>
#include <cstdint>
#include <cstring>

#include "lanes.h"

namespace dsp {

inline constexpr float pi = 3.1415927f;
inline constexpr float log2e = 1.442695f; // e^y is fastExp2(log2e * y)

// 2 to the power x, from a fifth-order polynomial on the fraction and the
// exponent field. The clamp is written so that NaN lands on -126 instead of
// reaching the float-to-int conversion (undefined for NaN).
template <typename T> inline T fastExp2(T x) noexcept
{
    x = select(x > -126.0f, select(x < 126.0f, x, 126.0f), -126.0f);
    auto i = truncToInt(x);
    i = decrementWhere(i, toFloat(i) > x); // the floor
    const T f = x - toFloat(i);
    const T p =
        ((((0.00189439f * f + 0.00894063f) * f + 0.05587644f) * f + 0.24013177f) * f + 0.6931568f) * f + 0.99999976f;
    return p * bitsToFloat((i + 127) << 23);
}

// lo * (hi / lo)^v: the exponential map of a 0..1 panel value onto a range.
inline float expMap(float v, float lo, float hi) noexcept
{
    float e = v * std::log2(hi / lo);
    e = (e > -126.0f) ? (e < 126.0f ? e : 126.0f) : -126.0f;
    return lo * fastExp2(e);
}

// Coefficient of y += (target - y) * c for a time constant in seconds; never
// shorter than one sample, so c never exceeds 1 - 1/e. Computed in double
// from expm1: a ten-second time constant at 768 kHz gives c near 2e-7, which
// the float exponential would miss by half, so long envelopes, glides and
// lags would run fast by up to a half at the highest rates. Called once per
// render call or on a change, never per sample.
inline float onePoleCoeff(float seconds, float rate) noexcept
{
    const double samples = static_cast<double>(seconds) * static_cast<double>(rate);
    return static_cast<float>(-std::expm1(-1.0 / (samples > 1.0 ? samples : 1.0)));
}

// Saturating curve close to tanh. The argument is held within +-4.97 here, so
// no caller can push the rational function past its range (NaN passes through).
template <typename T> inline T padeTanh(T x) noexcept
{
    x = select(x < -4.97f, -4.97f, select(x > 4.97f, 4.97f, x));
    const T t = x * x;
    return x * (((t + 378.0f) * t + 17325.0f) * t + 135135.0f) /
           (((28.0f * t + 3150.0f) * t + 62370.0f) * t + 135135.0f);
}

// A stage with headroom h: small signals pass, large ones approach +-h.
// invH is the float nearest 1 / h.
template <typename T> inline T saturate(T x, float h, float invH) noexcept
{
    return h * padeTanh(x * invH);
}

// Close to tan(w) for 0 <= w <= 0.45 pi.
template <typename T> inline T padeTan(T w) noexcept
{
    const T t = w * w;
    return w * (((378.0f - t) * t - 17325.0f) * t + 135135.0f) /
           (((3150.0f - 28.0f * t) * t - 62370.0f) * t + 135135.0f);
}

// Prewarped integrator gain of the filters: fc limited to 1 Hz .. 0.45 rate.
template <typename T> inline T prewarpedGain(T cutoffHz, float rate) noexcept
{
    T fc = select(cutoffHz > 1.0f, cutoffHz, 1.0f);
    const float top = 0.45f * rate;
    fc = select(fc < top, fc, top);
    return padeTan(pi * fc / rate);
}

// Band-limited step residual for phase t (0..1, wrapping) and increment dt;
// corrects a downward step of 2 units at the wrap. Zero away from the wrap,
// where the divisions are skipped.
template <typename T> inline T polyBlep(T t, T dt) noexcept
{
    const auto early = t < dt;
    const auto late = t > 1.0f - dt;
    if (!any(early | late))
        return splat<T>(0.0f);
    const T x1 = t / dt;
    const T x2 = (t - 1.0f) / dt;
    return select(early, (x1 + x1) - x1 * x1 - 1.0f, select(late, (x2 + 2.0f) * x2 + 1.0f, 0.0f));
}

// Band-limited ramp residual: the cubic -x^3/3 before the corner and +x^3/3
// after it, symmetric, so that a triangle's corner adds no step.
template <typename T> inline T polyBlamp(T t, T dt) noexcept
{
    const auto early = t < dt;
    const auto late = t > 1.0f - dt;
    if (!any(early | late))
        return splat<T>(0.0f);
    const T x1 = t / dt - 1.0f;
    const T x2 = (t - 1.0f) / dt + 1.0f;
    return select(early, x1 * x1 * (x1 * -0.33333334f), select(late, x2 * x2 * (x2 * 0.33333334f), 0.0f));
}

// k * sin(pi x / 2) for -1 <= x <= 1 from a fifth-order series; the three
// scales the engine uses have their coefficients precomputed.
struct SineShape {
    float a, b, c;
};
inline constexpr SineShape sineShape5{7.853981f, 3.2298186f, 0.398463f};       // LFO sine
inline constexpr SineShape sineShape1{1.5707963f, 0.6459637f, 0.0796926f};     // standard oscillator
inline constexpr SineShape sineShapeHalf{0.7853981f, 0.32298186f, 0.0398463f}; // phaser sweep

inline float sineShape(float x, const SineShape& k) noexcept
{
    const float s = x * x;
    return (k.a - s * (k.b - s * k.c)) * x;
}

template <typename T> inline T clampf(T x, float lo, float hi) noexcept
{
    return select(x < lo, lo, select(x > hi, hi, x));
}

} // namespace dsp
