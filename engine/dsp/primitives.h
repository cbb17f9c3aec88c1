#pragma once
// Small numeric functions every module uses, called per sample. Pure float
// arithmetic; expMap's logarithm runs once per render call, never per sample.

#include <cmath>
#include <cstdint>
#include <cstring>

namespace dsp {

inline constexpr float pi = 3.1415927f;
inline constexpr float log2e = 1.442695f; // e^y is fastExp2(log2e * y)

// 2 to the power x, from a fifth-order polynomial on the fraction and the
// exponent field. The clamp is written so that NaN lands on -126 instead of
// reaching the float-to-int conversion (undefined for NaN).
inline float fastExp2(float x) noexcept
{
    x = (x > -126.0f) ? (x < 126.0f ? x : 126.0f) : -126.0f;
    int32_t i = static_cast<int32_t>(x);
    if (static_cast<float>(i) > x)
        --i;
    const float f = x - static_cast<float>(i);
    const float p = ((((0.00189439f * f + 0.00894063f) * f + 0.05587644f) * f + 0.24013177f) * f + 0.6931568f) * f
                    + 0.99999976f;
    const uint32_t bits = static_cast<uint32_t>(i + 127) << 23;
    float scale;
    std::memcpy(&scale, &bits, sizeof scale);
    return p * scale;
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
inline float padeTanh(float x) noexcept
{
    x = x < -4.97f ? -4.97f : (x > 4.97f ? 4.97f : x);
    const float t = x * x;
    return x * (((t + 378.0f) * t + 17325.0f) * t + 135135.0f)
           / (((28.0f * t + 3150.0f) * t + 62370.0f) * t + 135135.0f);
}

// A stage with headroom h: small signals pass, large ones approach +-h.
// invH is the float nearest 1 / h.
inline float saturate(float x, float h, float invH) noexcept { return h * padeTanh(x * invH); }

// Close to tan(w) for 0 <= w <= 0.45 pi.
inline float padeTan(float w) noexcept
{
    const float t = w * w;
    return w * (((378.0f - t) * t - 17325.0f) * t + 135135.0f)
           / (((3150.0f - 28.0f * t) * t - 62370.0f) * t + 135135.0f);
}

// Prewarped integrator gain of the filters: fc limited to 1 Hz .. 0.45 rate.
inline float prewarpedGain(float cutoffHz, float rate) noexcept
{
    float fc = cutoffHz > 1.0f ? cutoffHz : 1.0f;
    const float top = 0.45f * rate;
    fc = fc < top ? fc : top;
    return padeTan(pi * fc / rate);
}

// Band-limited step residual for phase t (0..1, wrapping) and increment dt;
// corrects a downward step of 2 units at the wrap.
inline float polyBlep(float t, float dt) noexcept
{
    if (t < dt) {
        const float x = t / dt;
        return (x + x) - x * x - 1.0f;
    }
    if (t > 1.0f - dt) {
        const float x = (t - 1.0f) / dt;
        return (x + 2.0f) * x + 1.0f;
    }
    return 0.0f;
}

// Band-limited ramp residual: the cubic -x^3/3 before the corner and +x^3/3
// after it, symmetric, so that a triangle's corner adds no step.
inline float polyBlamp(float t, float dt) noexcept
{
    if (t < dt) {
        const float x = t / dt - 1.0f;
        return x * x * (x * -0.33333334f);
    }
    if (t > 1.0f - dt) {
        const float x = (t - 1.0f) / dt + 1.0f;
        return x * x * (x * 0.33333334f);
    }
    return 0.0f;
}

// k * sin(pi x / 2) for -1 <= x <= 1 from a fifth-order series; the three
// scales the engine uses have their coefficients precomputed.
struct SineShape {
    float a, b, c;
};
inline constexpr SineShape sineShape5 {7.853981f, 3.2298186f, 0.398463f};     // LFO sine
inline constexpr SineShape sineShape1 {1.5707963f, 0.6459637f, 0.0796926f};   // standard oscillator
inline constexpr SineShape sineShapeHalf {0.7853981f, 0.32298186f, 0.0398463f}; // phaser sweep

inline float sineShape(float x, const SineShape& k) noexcept
{
    const float s = x * x;
    return (k.a - s * (k.b - s * k.c)) * x;
}

inline float clampf(float x, float lo, float hi) noexcept { return x < lo ? lo : (x > hi ? hi : x); }

inline bool isFinite(float x) noexcept { return std::isfinite(x); }

} // namespace dsp
