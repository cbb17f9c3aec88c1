// The canvas timer: what one tick finds changed and repaints, counted by the
// repaint statistics; ropes stepped only while they move.

#include "canvas_mouse.h"
#include "editor_test_support.h"
#include "jack_table.h"
#include "panel_assets.h"

#include <gtest/gtest.h>

namespace {

using namespace editor_testing;

struct PanelTimer : CanvasTest {
    // One tick's repaint, 33 ms after the last: rectangles and pixels (before
    // the canvas clip) and the items found changed.
    struct Tick {
        int rects;
        double pixels;
        int controls, leds, meters, keys;
    };
    Tick tick()
    {
        canvas.debugPaint = true;
        canvas.paintTicks = canvas.paintRects = 0;
        canvas.paintPixels = 0;
        canvas.changedControls = canvas.changedLeds = canvas.changedMeters = canvas.changedKeys = 0;
        canvas.lastTick = juce::Time::getMillisecondCounterHiRes() - 33; // as if 33 ms had passed
        canvas.timerCallback();
        return {canvas.paintRects,  canvas.paintPixels,   canvas.changedControls,
                canvas.changedLeds, canvas.changedMeters, canvas.changedKeys};
    }
    void setRaw(const char* id, float normalised)
    {
        processor.apvts.getParameter(id)->setValueNotifyingHost(normalised);
    }
    size_t ledIndex(const char* id)
    {
        for (size_t i = 0; i < canvas.leds.size(); ++i)
            if (canvas.leds[i].id == id)
                return i;
        ADD_FAILURE() << id;
        return 0;
    }
};

TEST_F(PanelTimer, TheFirstTickRepaintsEveryItemAndAnIdlePanelNothingAfter)
{
    const auto first = tick();
    EXPECT_EQ(first.controls, static_cast<int>(canvas.controls.size()));
    EXPECT_EQ(first.leds, static_cast<int>(canvas.leds.size()));
    EXPECT_EQ(first.meters, static_cast<int>(canvas.meters.size()));
    EXPECT_EQ(first.keys, static_cast<int>(canvas.keys.size()));
    EXPECT_GT(first.rects, 0);
    for (int i = 0; i < 3; ++i) {
        const auto idle = tick();
        EXPECT_EQ(idle.rects, 0);
        EXPECT_EQ(idle.pixels, 0.0);
    }
}

TEST_F(PanelTimer, AMovingKnobRepaintsOnlyItsOwnBox)
{
    tick();
    const auto& knob = control(canvas, "vco1_pw");
    setRaw("vco1_pw", 0.5f);
    tick();
    setRaw("vco1_pw", 0.50012f); // key 2000 still
    EXPECT_EQ(tick().rects, 0);
    setRaw("vco1_pw", 0.50013f); // key 2001
    const auto moved = tick();
    EXPECT_EQ(moved.controls, 1);
    EXPECT_EQ(moved.rects, 1);
    const float g = 2 * assets.pxmm, above = 3 * assets.pxmm;
    const auto area = juce::Rectangle<float>(knob.box.getX() - g, knob.box.getY() - g - above,
                                             knob.box.getWidth() + 2 * g, knob.box.getHeight() + 2 * g + above);
    EXPECT_NEAR(moved.pixels, static_cast<double>(area.getWidth() * area.getHeight()),
                2 * (area.getWidth() + area.getHeight()));
}

TEST_F(PanelTimer, ALampChangeRepaintsOnlyTheLampInEighths)
{
    tick();
    const size_t i = ledIndex("vcf1_over");
    processor.status.vcf1Over.store(0.24f);
    auto t = tick();
    EXPECT_EQ(canvas.ledState[i], 1);
    processor.status.vcf1Over.store(0.26f);
    t = tick();
    EXPECT_EQ(canvas.ledState[i], 2);
    EXPECT_EQ(t.leds, 1);
    EXPECT_EQ(t.controls + t.meters + t.keys, 0);
    EXPECT_EQ(t.rects, 1);
    const double side = std::round(4 * assets.pxmm);
    EXPECT_EQ(t.pixels, side * side);
    processor.status.vcf1Over.store(0.37f);
    EXPECT_EQ(tick().rects, 0);
}

TEST_F(PanelTimer, AButtonIsKeyedByItsPressNotItsValue)
{
    tick();
    const auto& button = control(canvas, "seq_stop");
    const size_t i = static_cast<size_t>(&button - canvas.controls.data());
    mouse.press(button.box.getCentre());
    auto t = tick();
    EXPECT_EQ(canvas.controlState[i], 1);
    EXPECT_EQ(t.controls, 1);
    mouse.release();
    t = tick();
    EXPECT_EQ(canvas.controlState[i], 0);
    EXPECT_EQ(t.controls, 1);
    takeActions(processor);
}

TEST_F(PanelTimer, TheBenderIsKeyedByThePublishedBend)
{
    tick();
    const auto& bender = control(canvas, "kb_bender");
    const size_t i = static_cast<size_t>(&bender - canvas.controls.data());
    processor.status.bendPosition.store(0.0004f);
    EXPECT_EQ(tick().controls, 0);
    processor.status.bendPosition.store(0.0006f);
    EXPECT_EQ(tick().controls, 1);
    EXPECT_EQ(canvas.controlState[i], 1);

    // The mouse moving the lever's own parameter changes no key.
    mouse.press(canvas.sliderCapBounds(bender).getCentre());
    mouse.dragBy(40, 0);
    EXPECT_EQ(tick().controls, 0);
    mouse.release();
}

TEST_F(PanelTimer, MetersAreKeyedInTwoThirdsOfADecibel)
{
    ASSERT_EQ(canvas.meters.size(), 2u);
    processor.status.meterL.store(0.0f);
    processor.status.meterR.store(1.0f);
    tick();
    const size_t left = canvas.meters[0].id == "vu_l" ? 0 : 1;
    EXPECT_EQ(canvas.meterState[left], -90);
    EXPECT_EQ(canvas.meterState[1 - left], 0);
    processor.status.meterR.store(0.5f); // -6.02 dB
    const auto t = tick();
    EXPECT_EQ(canvas.meterState[1 - left], -9);
    EXPECT_EQ(t.meters, 1);
    EXPECT_EQ(t.rects, 1);
}

TEST_F(PanelTimer, AKeyLampRepaintsOnlyThatKey)
{
    tick();
    processor.status.keyLit[60].store(true);
    const auto t = tick();
    EXPECT_EQ(t.keys, 1);
    EXPECT_EQ(t.rects, 1);
    processor.status.keyLit[60].store(false);
    EXPECT_EQ(tick().keys, 1);
}

TEST_F(PanelTimer, AFreshCordTakesOneStepAndRestsUntilACordIsDragged)
{
    processor.setCables({{findJackIndex("vco1_saw"), findJackIndex("vcf1_in"), "red"}});
    tick();
    EXPECT_EQ(canvas.drawnCables[0].rope.motion, 0.0f);
    EXPECT_EQ(tick().rects, 0);

    // A cord in the hand sets every cord moving and repaints around the plug.
    mouse.press(canvas.jackPoints[static_cast<size_t>(findJackIndex("lfo1_out"))].socket);
    mouse.dragBy(30, 40);
    const auto t = tick();
    EXPECT_GE(t.rects, 1);
    EXPECT_GT(t.pixels, 7 * assets.pxmm * 17 * assets.pxmm);
    EXPECT_GT(canvas.drawnCables[0].rope.motion, 0.0f) << "the resting cord moves under the first step's gravity";
    mouse.dragTo({5, 5});
    mouse.release();

    // Left alone, every rope comes to rest and nothing is repainted.
    int ticks = 0;
    while (tick().rects > 0 && ticks < 200)
        ++ticks;
    EXPECT_LT(ticks, 200);
}

// While a cord is in the hand, a cord frozen in the sag it was hung with
// moves until it has swung to rest; a cord that has come to rest is left
// alone, neither stepped nor repainted, so a large patch does not hold the
// drag up.
TEST_F(PanelTimer, ACordInTheHandMovesOnlyTheCordsNotYetAtRest)
{
    processor.setCables({{findJackIndex("vco1_saw"), findJackIndex("vcf1_in"), "red"}});
    tick();
    mouse.press(canvas.jackPoints[static_cast<size_t>(findJackIndex("lfo1_out"))].socket);
    mouse.dragBy(30, 40);
    int ticks = 0;
    while (!(canvas.drawnCables[0].rope.carriedMotion() < 0.02f) && ticks < 300) {
        tick();
        ++ticks;
    }
    ASSERT_LT(ticks, 300) << "the cord swings to rest while the other is in the hand";
    mouse.dragTo({5, 5});
    mouse.release();

    // A second cord, fresh, beside the one at rest.
    auto list = processor.getCables();
    list.push_back({findJackIndex("vco2_saw"), findJackIndex("vcf2_in"), "blue"});
    processor.setCables(list);
    tick(); // the fresh rope's one step
    ASSERT_EQ(canvas.drawnCables.size(), 2u);
    const auto rested = canvas.drawnCables[0].rope;
    const auto frozen = canvas.drawnCables[1].rope;

    mouse.press(canvas.jackPoints[static_cast<size_t>(findJackIndex("lfo1_out"))].socket);
    mouse.dragBy(30, 40);
    const auto t = tick();
    EXPECT_EQ(canvas.drawnCables[0].rope.points, rested.points) << "at rest: not stepped";
    EXPECT_NE(canvas.drawnCables[1].rope.points, frozen.points) << "frozen in its sag: it falls";
    // The repaint covers the cord in the hand and the falling cord, not the resting one.
    const auto restedArea = canvas.cableBounds(rested);
    juce::Rectangle<int> moved = canvas.cableBounds(frozen).getUnion(canvas.cableBounds(canvas.drawnCables[1].rope));
    moved = moved.getUnion(canvas.cableBounds(canvas.dragRope))
                .getUnion(juce::Rectangle<float>(7 * assets.pxmm, 17 * assets.pxmm)
                              .withCentre(canvas.dragPos)
                              .getSmallestIntegerContainer()
                              .expanded(1));
    EXPECT_LE(t.pixels, static_cast<double>(moved.getWidth()) * moved.getHeight());
    EXPECT_FALSE(moved.contains(restedArea)) << "the two cords lie apart";
    mouse.dragTo({5, 5});
    mouse.release();
}

// The timer steps the ropes in whole steps of 33 ms, as many as the time
// since the last tick holds: none for an early tick, three at most for a
// thread that was blocked, so that it never throws the ropes.
TEST_F(PanelTimer, TheRopesAreSteppedInWholeStepsOfTheNominalTick)
{
    processor.setCables({{findJackIndex("vco1_saw"), findJackIndex("vcf1_in"), "red"}});
    auto& rope = canvas.drawnCables[0].rope;
    const auto a = canvas.jackPoints[static_cast<size_t>(findJackIndex("vco1_saw"))].plugTop;
    const auto b = canvas.jackPoints[static_cast<size_t>(findJackIndex("vcf1_in"))].plugTop;

    const struct {
        const char* what;
        double lastTick;
        int steps;
    } cases[] = {
        {"a tick on time", juce::Time::getMillisecondCounterHiRes() - 33, 1},
        {"a blocked thread", 0.0, 3},
        {"a tick from the future", 1e300, 0},
    };
    for (const auto& c : cases) {
        canvas.ropeClock = {};
        rope.previous[10].y -= 5; // give it some velocity
        rope.motion = 1;
        zq::CableRope expected = rope;
        for (int n = 0; n < c.steps; ++n)
            expected.step(a, b, zq::RopeClock::stepSeconds);
        canvas.lastTick = c.lastTick;
        canvas.timerCallback();
        EXPECT_EQ(rope.points, expected.points) << c.what;
        EXPECT_EQ(canvas.ropesStepped, c.steps > 0 ? 1 : 0) << c.what;
    }
}

TEST_F(PanelTimer, TheWheelLabelRunsOutAfter25Ticks)
{
    mouse.wheel(control(canvas, "vco1_pw").box.getCentre(), 0.1f);
    for (int i = 0; i < 24; ++i)
        canvas.timerCallback();
    EXPECT_EQ(canvas.valueLabelTicks, 1);
    canvas.timerCallback();
    EXPECT_EQ(canvas.valueLabelTicks, 0);
    canvas.timerCallback();
    EXPECT_EQ(canvas.valueLabelTicks, 0);
}

TEST_F(PanelTimer, DebugStatisticsPrintOneLineEvery80Ticks)
{
    canvas.debugPaint = true;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 79; ++i)
        canvas.timerCallback();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const int rects = canvas.paintRects;
    const double pixels = canvas.paintPixels;
    const int controls = canvas.changedControls, leds = canvas.changedLeds, meters = canvas.changedMeters,
              keys = canvas.changedKeys;
    testing::internal::CaptureStdout();
    canvas.timerCallback(); // the 80th: nothing changes on an idle panel
    const auto line = testing::internal::GetCapturedStdout();
    EXPECT_EQ(line, juce::String::formatted("paint: %d rects, %.0f kpx/s; ctl %d led %d meter %d key %d\n", rects / 2,
                                            pixels * 0.0005, controls, leds, meters, keys)
                        .toStdString());
    EXPECT_EQ(line.rfind("paint: ", 0), 0u);
    EXPECT_EQ(canvas.paintTicks, 0);
    EXPECT_EQ(canvas.paintRects, 0);
    EXPECT_EQ(canvas.changedControls, 0);

    // Without the variable nothing is printed, but the changes are counted.
    canvas.debugPaint = false;
    processor.status.keyLit[61].store(true);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 100; ++i)
        canvas.timerCallback();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(canvas.changedKeys, 1);
}

} // namespace
