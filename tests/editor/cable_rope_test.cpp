#include "cable_rope.h"
#include "engine/allocation_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace {

using P = juce::Point<float>;

// Depth of the rope's lowest point below the straight line between its ends
// (the ends here are level).
float depthBelow(const zq::CableRope& rope, float lineY)
{
    float lowest = lineY;
    for (auto p : rope.points)
        lowest = std::max(lowest, p.y);
    return lowest - lineY;
}

TEST(CableRope, DefaultRopeIsAtOriginWithLength100AndMotion1)
{
    zq::CableRope rope;
    for (size_t i = 0; i < 22; ++i) {
        EXPECT_EQ(rope.points[i], P());
        EXPECT_EQ(rope.previous[i], P());
    }
    EXPECT_EQ(rope.length, 100.0f);
    EXPECT_EQ(rope.motion, 1.0f);
}

TEST(CableRope, InitHangsAParabolaAtRest)
{
    zq::CableRope rope;
    rope.init({100, 200}, {200, 200}, 1.16f, 46.0f);
    EXPECT_NEAR(rope.length, 162.0f, 1e-3f);
    EXPECT_EQ(rope.points.front(), P(100, 200));
    EXPECT_NEAR(rope.points.back().x, 200.0f, 1e-3f);
    EXPECT_NEAR(rope.points.back().y, 200.0f, 1e-3f);
    // Point 10: (1 - 10/21) (10/21) 0.72 162, about 29.1 pixels below the line.
    EXPECT_NEAR(rope.points[10].y - 200.0f, 29.09f, 0.05f);
    EXPECT_EQ(rope.points, rope.previous);
    EXPECT_EQ(rope.motion, 1.0f);
}

TEST(CableRope, InitWithCoincidentEndsHangsStraightDown)
{
    zq::CableRope rope;
    rope.init({50, 50}, {50, 50}, 1.16f, 46.0f);
    EXPECT_EQ(rope.length, 46.0f);
    for (auto p : rope.points)
        EXPECT_EQ(p.x, 50.0f);
    EXPECT_NEAR(depthBelow(rope, 50.0f), 0.18f * 46.0f, 0.05f);
}

TEST(CableRope, FirstStepAfterInitMeasuresNoMotionWhateverTheEnds)
{
    zq::CableRope rope;
    rope.init({100, 200}, {200, 200}, 1.16f, 46.0f);
    EXPECT_EQ(rope.step({0, 0}, {500, 300}, 0.033f), 0.0f);
    EXPECT_EQ(rope.motion, 0.0f);
    EXPECT_EQ(rope.points.front(), P(0, 0));
    EXPECT_EQ(rope.points.back(), P(500, 300));
}

// The hanging figures: from the initial parabola a rope of length 162 over a
// level span of 100 sinks to about 64 pixels and comes to rest within about a
// second of 33 ms steps.
TEST(CableRope, SettlesToItsHangingDepthAndComesToRest)
{
    const P a{100, 200}, b{200, 200};
    zq::CableRope rope;
    rope.init(a, b, 1.16f, 46.0f);
    const float firstMotion = rope.step(a, b, 0.033f);
    EXPECT_EQ(firstMotion, 0.0f);

    // The first step was a gravity step: the slack middle fell dt^2 g freely,
    // the steep ends a little less once held to their length. The second step
    // measures that fall: a little under 20 free falls.
    const float fall = 0.033f * 0.033f * 2400.0f;
    EXPECT_NEAR(rope.points[10].y - 200.0f, 29.09f + fall, 0.05f);
    const float freeFall = 20.0f * fall * fall * 0.931225f;
    const float second = rope.step(a, b, 0.033f);
    EXPECT_LE(second, freeFall);
    EXPECT_GT(second, 0.85f * freeFall);
    std::printf("second step motion %.1f (20 free falls %.1f)\n", second, freeFall);

    int restStep = -1;
    float peakMotion = 0.0f;
    for (int i = 3; i <= 200; ++i) {
        const float m = rope.step(a, b, 0.033f);
        peakMotion = std::max(peakMotion, m);
        if (m < 0.02f) {
            restStep = i;
            break;
        }
    }
    EXPECT_GT(peakMotion, 1.0f) << "the rope swings before it settles";
    ASSERT_GT(restStep, 0);
    EXPECT_LE(restStep, 45) << "rest within about 1.5 s of 33 ms steps";
    EXPECT_NEAR(depthBelow(rope, 200.0f), 64.0f, 3.0f);
    std::printf("rope 162 over 100: rest at step %d, depth %.1f px, peak motion %.1f\n", restStep,
                depthBelow(rope, 200.0f), peakMotion);
}

TEST(CableRope, EndsPulledApartStretchTheRopeNearlyStraight)
{
    const P a{0, 100};
    zq::CableRope rope;
    rope.init(a, {100, 100}, 1.16f, 46.0f);
    for (int i = 0; i < 120; ++i)
        rope.step(a, {300, 100}, 0.033f);
    // The rest length follows the span (1.01 times it): the chain is only a
    // little longer than the span, where its own length of 162 could never reach.
    float chain = 0.0f;
    for (size_t i = 0; i + 1 < 22; ++i)
        chain += rope.points[i].getDistanceFrom(rope.points[i + 1]);
    EXPECT_GT(chain, 300.0f);
    EXPECT_LT(chain, 300.0f * 1.15f); // 24 passes leave some stretch under gravity
    EXPECT_LT(depthBelow(rope, 100.0f), 0.25f * 300.0f);
    for (auto p : rope.points)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));

    // Brought back together, it falls slack and swings, then rests again.
    const float m = [&] {
        float peak = 0;
        for (int i = 0; i < 10; ++i)
            peak = std::max(peak, rope.step(a, {100, 100}, 0.033f));
        return peak;
    }();
    EXPECT_GT(m, 0.02f);
    float last = 1.0f;
    for (int i = 0; i < 300 && last >= 0.02f; ++i)
        last = rope.step(a, {100, 100}, 0.033f);
    EXPECT_LT(last, 0.02f);
}

TEST(CableRope, ARopeTakenFromTheHandMovesUntilItHasSettled)
{
    // Hung close to the mouse and never stepped, then given ends far apart:
    // the first step stretches it at once, though it had no velocity.
    const P a{0, 0}, b{300, 0};
    zq::CableRope still;
    still.init(a, {20, 0}, 1.0f, 40.0f);
    auto settling = still;
    settling.settling = true;
    EXPECT_EQ(still.step(a, b, 0.033f), 0.0f) << "measured by velocity alone it seems at rest";
    EXPECT_GT(settling.step(a, b, 0.033f), 1.0f) << "what the step itself moved counts";
    EXPECT_TRUE(settling.settling);

    int steps = 1;
    while (settling.motion >= zq::CableRope::restingMotion && steps < 400) {
        settling.step(a, b, 0.033f);
        ++steps;
    }
    EXPECT_LT(steps, 400);
    EXPECT_FALSE(settling.settling) << "once at rest it is left alone";
    EXPECT_GT(depthBelow(settling, 0.0f), 10.0f) << "it hangs below its ends";

    settling.settling = true;
    settling.init(a, b, 1.16f, 46.0f);
    EXPECT_FALSE(settling.settling) << "a rope hung afresh rests after its first step";
}

TEST(CableRope, CoincidentPointsNeverDivideByZero)
{
    zq::CableRope rope; // every point at the origin
    rope.length = 0.0f;
    for (int i = 0; i < 5; ++i)
        rope.step({0, 0}, {0, 0}, 0.05f);
    for (auto p : rope.points)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(CableRope, PathRunsFromEndToEnd)
{
    zq::CableRope rope;
    rope.init({10, 20}, {110, 20}, 1.0f, 40.0f);
    const auto path = rope.toPath();
    juce::Path::Iterator it(path);
    ASSERT_TRUE(it.next());
    EXPECT_EQ(it.elementType, juce::Path::Iterator::startNewSubPath);
    EXPECT_EQ(P(it.x1, it.y1), P(10, 20));
    int quads = 0;
    while (it.next()) {
        if (it.elementType == juce::Path::Iterator::quadraticTo)
            ++quads;
        else
            break;
    }
    EXPECT_EQ(quads, 20);
    EXPECT_EQ(it.elementType, juce::Path::Iterator::lineTo);
    EXPECT_NEAR(it.x1, 110.0f, 1e-3f);
    const auto bounds = path.getBounds();
    EXPECT_NEAR(bounds.getX(), 10.0f, 1e-3f);
    EXPECT_GT(bounds.getBottom(), 40.0f);
}

TEST(CableRope, PathOfEqualPointsIsDegenerate)
{
    zq::CableRope rope;
    rope.init({30, 30}, {30, 30}, 1.0f, 0.0f);
    const auto bounds = rope.toPath().getBounds();
    EXPECT_EQ(bounds.getWidth(), 0.0f);
    EXPECT_EQ(bounds.getHeight(), 0.0f);
}

TEST(CableRope, ReverseTurnsPointsAndPreviousEndForEnd)
{
    zq::CableRope rope;
    rope.init({0, 0}, {210, 0}, 1.0f, 40.0f);
    rope.step({0, 0}, {210, 0}, 0.033f);
    rope.step({0, 0}, {220, 0}, 0.033f);
    const auto before = rope;
    rope.reverse();
    for (size_t i = 0; i < 22; ++i) {
        EXPECT_EQ(rope.points[i], before.points[21 - i]);
        EXPECT_EQ(rope.previous[i], before.previous[21 - i]);
    }
}

// The bounds the timer and the painting take without making the curve are
// the curve's own, whatever state the rope is in.
TEST(CableRope, BoundsAreThoseOfItsCurve)
{
    zq::CableRope rope;
    rope.init({100, 200}, {300, 260}, 1.16f, 46.0f);
    EXPECT_EQ(rope.bounds(), rope.toPath().getBounds()) << "fresh";
    for (int i = 0; i < 7; ++i)
        rope.step({100, 200}, {340 - 20.0f * i, 250}, 0.033f);
    EXPECT_EQ(rope.bounds(), rope.toPath().getBounds()) << "swinging";
    rope.reverse();
    EXPECT_EQ(rope.bounds(), rope.toPath().getBounds()) << "reversed";
    rope.init({50, 50}, {50, 50}, 0.0f, 0.0f);
    EXPECT_EQ(rope.bounds(), rope.toPath().getBounds()) << "all points equal";
}

// What carriedMotion reads before a step is what the step measures: 0 for a
// rope fresh from init, much for one that has just fallen from its sag, and
// below the resting threshold once it has swung to rest.
TEST(CableRope, CarriedMotionIsWhatTheNextStepMeasures)
{
    zq::CableRope rope;
    const P a{100, 200}, b{200, 200};
    rope.init(a, b, 1.16f, 46.0f);
    EXPECT_EQ(rope.carriedMotion(), 0.0f);
    float carried = rope.carriedMotion();
    for (int i = 0; i < 100; ++i) {
        const float measured = rope.step(a, b, 0.033f);
        EXPECT_EQ(measured, carried) << i;
        carried = rope.carriedMotion();
        if (i == 0) {
            EXPECT_GT(carried, 1.0f) << "fallen one step from the sag";
        }
    }
    EXPECT_LT(carried, 0.02f);
}

TEST(CableRope, StepAllocatesNothing)
{
    zq::CableRope rope;
    rope.init({0, 0}, {100, 0}, 1.16f, 46.0f);
    const alloccount::Scope scope;
    for (int i = 0; i < 100; ++i)
        rope.step({0, (float)i}, {100, 0}, 0.033f);
    EXPECT_EQ(scope.count(), 0u);
}

// The clock turns the time between ticks into whole steps of 33 ms: what a
// tick brings beyond them waits for the next, and a thread blocked for long
// loses the time beyond three steps rather than throwing the ropes.
TEST(RopeClock, TurnsTheTicksIntoWholeStepsAndCarriesTheRest)
{
    zq::RopeClock clock;
    const struct {
        double seconds;
        int steps;
    } ticks[] = {
        {0.033, 1},
        {0.020, 1}, // 20 ms of 33: rounded up, 13 ms owed
        {0.020, 0}, // 7 ms: waits
        {0.050, 2}, // 57 ms
        {5.0, 3},   // blocked: three steps, the rest dropped
        {0.010, 1}, // what was left of the block, 16.5 ms, and these 10
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {-1.0, 0},
        {0.0, 0},
    };
    for (const auto& t : ticks)
        EXPECT_EQ(clock.stepsFor(t.seconds), t.steps) << t.seconds;

    // A timer that fires a little late every time steps the time it measures.
    zq::RopeClock late;
    int steps = 0;
    for (int i = 0; i < 1000; ++i)
        steps += late.stepsFor(0.0334);
    EXPECT_NEAR(steps, 1012, 1);
}

// A rope dropped from the hand comes to rest in about the same time however
// evenly the ticks come, each tick stepped by the clock. With the measured
// time as the time step, ticks of 33 to 50 ms kept ropes swinging for minutes.
TEST(RopeClock, ARopeComesToRestInAboutTheSameTimeHoweverTheTicksCome)
{
    std::mt19937 random(48);
    const auto uniform = [&](double from, double to) {
        return [&random, from, to](int) { return std::uniform_real_distribution<double>(from, to)(random); };
    };
    const struct {
        const char* what;
        std::function<double(int)> tick;
    } sequences[] = {
        {"even 33 ms", [](int) { return 0.033; }},
        {"33 to 36 ms", uniform(0.033, 0.036)},
        {"33 to 40 ms", uniform(0.033, 0.040)},
        {"33 to 50 ms", uniform(0.033, 0.050)},
        {"200 ms among 33 ms", [](int i) { return i % 10 == 5 ? 0.2 : 0.033; }},
    };
    for (const float span : {200.0f, 450.0f, 700.0f, 950.0f}) {
        const P a{100, 200}, b{100 + span, 260};
        zq::CableRope dropped;
        dropped.init(a, b + P(-span / 2, -150), 1.0f, 40.0f); // the shape it had in the hand
        dropped.length = span * 1.16f + 46.0f;
        dropped.settling = true;
        dropped.motion = 1;
        for (const auto& s : sequences) {
            auto rope = dropped;
            zq::RopeClock clock;
            double seconds = 0;
            for (int i = 0; i < 3000 && rope.motion >= zq::CableRope::restingMotion; ++i) {
                const double tick = s.tick(i);
                seconds += tick;
                for (int n = clock.stepsFor(tick); n > 0; --n)
                    rope.step(a, b, zq::RopeClock::stepSeconds);
            }
            EXPECT_LT(rope.motion, zq::CableRope::restingMotion) << s.what << ", span " << span;
            EXPECT_LT(seconds, 8.0) << s.what << ", span " << span;
        }
    }
}

} // namespace
