#pragma once
// A patch cord hanging between two plug tops: a chain of 22 points moved by
// Verlet integration with damping and gravity and held to its length by
// repeated distance corrections. Plain value: copying a rope copies its whole
// shape and swing, which is how cords keep or hand over their shape.

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace zq {

struct CableRope {
    static constexpr int numPoints = 22; // 21 segments

    std::array<juce::Point<float>, numPoints> points{};   // canvas pixels; 0 and 21 are the ends
    std::array<juce::Point<float>, numPoints> previous{}; // points before the last step (velocity)
    float length = 100.0f;                                // rest length end to end, canvas pixels
    float motion = 1.0f;                                  // squared movement of the last step; 1 after init
    // Set on a rope taken from the hand: it may hang in a shape far from its
    // new span (a cord dropped before the timer ever stepped it in the hand
    // has no velocity yet), so until it has settled its motion also counts
    // how far each step itself moved it.
    bool settling = false;

    static constexpr float restingMotion = 0.02f; // a rope moving less than this is at rest

    // Hangs the rope from a to b at rest, sagging in a parabola 0.18 of its
    // length deep at the middle; length = |a - b| * lengthFactor + extraLength.
    void init(juce::Point<float> a, juce::Point<float> b, float lengthFactor, float extraLength);

    // Advances dt seconds with the ends pinned at a (point 0) and b (point
    // 21); returns the new motion. Allocates nothing.
    float step(juce::Point<float> a, juce::Point<float> b, float dt) noexcept;

    // The smooth curve through the points: quadratic pieces through the
    // midpoints of the inner segments, ending straight at point 21.
    juce::Path toPath() const;

    // Turns the rope end for end (points and previous points), so that point 0
    // lies at what was point 21.
    void reverse() noexcept;

    // The motion the next step will measure: the squared speed the inner
    // points carry, after damping. Small for a rope that has swung to rest; 0
    // for one fresh from init, which has not yet fallen into its hanging shape.
    float carriedMotion() const noexcept;

    // The bounds of the curve toPath() makes, without making it: the bounds of
    // the points, since the curve runs through the midpoints of those that
    // shape it.
    juce::Rectangle<float> bounds() const noexcept;
};

// Turns the times between timer ticks, which never come quite evenly, into
// whole rope steps of one fixed length, carrying what is left over to the
// next tick. A rope stepped with a time step that changes from step to step
// is pushed again at every change (its gravity and carried speed no longer
// balance) and may never come to rest; stepped evenly it swings and settles
// alike however the ticks come.
struct RopeClock {
    static constexpr float stepSeconds = 0.033f; // one rope step: the canvas timer's tick
    static constexpr int maxSteps = 3;           // per tick: a blocked thread loses time rather than throwing ropes

    double lag = 0; // seconds not yet stepped; within half a step either way between ticks

    // The rope steps for a tick `seconds` after the last one; anything not
    // above 0, a NaN included, counts as no time.
    int stepsFor(double seconds) noexcept;
};

} // namespace zq
