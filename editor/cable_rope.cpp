/*
 * Simulates a hanging cord and turns it into a drawable path. init lays the points on a sagging
 * parabola with previous equal to points, so the rope starts with no velocity. step moves the
 * inner points by their damped velocity plus gravity, pins both ends, and pulls over-long segments
 * back toward their rest length in 24 passes. carriedMotion measures the velocity the next step
 * inherits. RopeClock decides how many fixed-length steps each timer tick runs.
 */
#include "cable_rope.h"

#include <algorithm>
#include <cmath>

namespace zq {

namespace {
constexpr float oneTwentyFirst = 0.04761905f; // t step between neighbouring points
constexpr float sagFactor = 0.72f;            // times t (1 - t): 0.18 of the length at the middle
constexpr float slackFloor = 1.01f;           // never shorter than 1.01 times the span
constexpr float damping = 0.965f;             // velocity kept per step
constexpr float gravity = 2400.0f;            // canvas pixels per second squared, downward
constexpr float motionWeight = 0.93122494f;   // damping squared
constexpr int relaxationPasses = 24;
constexpr float shortestSegment = 0.001f; // pixels, keeps the correction finite

float distance(juce::Point<float> a, juce::Point<float> b) noexcept
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}
} // namespace

void CableRope::init(juce::Point<float> a, juce::Point<float> b, float lengthFactor, float extraLength)
{
    length = distance(a, b) * lengthFactor + extraLength;
    for (int i = 0; i < numPoints; ++i) {
        // t reaches about 1 at i = 21, so the last point lands on b and the middle point sags the
        // most.
        const float t = (float)i * oneTwentyFirst;
        const juce::Point<float> p{a.x + (b.x - a.x) * t,
                                   a.y + (b.y - a.y) * t + (1.0f - t) * t * (length * sagFactor)};
        points[(size_t)i] = p;
        previous[(size_t)i] = p;
    }
    motion = 1.0f;
    settling = false;
}

float CableRope::step(juce::Point<float> a, juce::Point<float> b, float dt) noexcept
{
    // Per-segment rest length is the larger of the rope length and 1.01 times the current span,
    // split over 21 segments. Length 210 with a span of 100 gives 10 px; a span of 300 stretches
    // it to 303 / 21, about 14.4 px.
    const float rest = std::max(distance(a, b) * slackFloor, length) * oneTwentyFirst;

    // Measured before anything moves, so it is the velocity this step carries forward.
    float sum = carriedMotion();
    const float fall = dt * dt * gravity;
    for (size_t i = 1; i + 1 < (size_t)numPoints; ++i) {
        const juce::Point<float> v = points[i] - previous[i];
        previous[i] = points[i];
        points[i].x += v.x * damping;
        points[i].y += v.y * damping + fall;
    }

    points.front() = a;
    points.back() = b;

    constexpr size_t last = (size_t)numPoints - 2; // index of the last segment
    for (int pass = 0; pass < relaxationPasses; ++pass) {
        for (size_t s = 0; s <= last; ++s) {
            const juce::Point<float> d = points[s + 1] - points[s];
            const float len = std::max(std::sqrt(d.x * d.x + d.y * d.y), shortestSegment);
            // Corrections only pull points together, so a rope pushed short stays bunched rather
            // than being spread back out.
            if (len <= rest)
                continue; // a slack segment is left alone
            const juce::Point<float> c = d * ((len - rest) / len);
            // A segment touching a pinned end moves only its inner point, by the full correction;
            // inner segments share it half and half.
            if (s == 0) {
                points[1] -= c;
            } else if (s == last) {
                points[s] += c;
            } else {
                points[s] += c * 0.5f;
                points[s + 1] -= c * 0.5f;
            }
        }
        points.front() = a;
        points.back() = b;
    }

    if (settling) {
        // What this step moved, constraints included: the velocity of the next step.
        sum = std::max(sum, carriedMotion());
        // Once the larger of the two measures drops below 0.02, settling clears and later steps
        // report carried motion alone.
        settling = sum >= restingMotion;
    }
    motion = sum;
    return motion;
}

juce::Path CableRope::toPath() const
{
    juce::Path path;
    path.startNewSubPath(points.front());
    for (size_t i = 1; i + 1 < (size_t)numPoints; ++i) {
        const auto mid = (points[i] + points[i + 1]) * 0.5f;
        path.quadraticTo(points[i], mid);
    }
    path.lineTo(points.back());
    return path;
}

void CableRope::reverse() noexcept
{
    std::reverse(points.begin(), points.end());
    std::reverse(previous.begin(), previous.end());
}

float CableRope::carriedMotion() const noexcept
{
    float sum = 0.0f;
    for (size_t i = 1; i + 1 < (size_t)numPoints; ++i) {
        const juce::Point<float> v = points[i] - previous[i];
        sum += (v.x * v.x + v.y * v.y) * motionWeight;
    }
    return sum;
}

juce::Rectangle<float> CableRope::bounds() const noexcept
{
    float left = points.front().x, right = left, top = points.front().y, bottom = top;
    for (const auto& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return juce::Rectangle<float>::leftTopRightBottom(left, top, right, bottom);
}

int RopeClock::stepsFor(double seconds) noexcept
{
    constexpr double step = stepSeconds, half = step / 2;
    // Zero, negative or NaN seconds add nothing, since NaN fails the comparison; a gap longer than
    // one second counts as one second.
    lag += seconds > 0 ? std::min(seconds, 1.0) : 0.0;
    // Rounds to the nearest whole step, at most 3. A lag of 0.05 s gives floor(1.515 + 0.5) = 2
    // steps, leaving -0.016 s, which is within half a step.
    const int steps = std::clamp(static_cast<int>(std::floor(lag / step + 0.5)), 0, maxSteps);
    lag = std::clamp(lag - steps * step, -half, half); // what a blocked thread lost is dropped
    return steps;
}

} // namespace zq
