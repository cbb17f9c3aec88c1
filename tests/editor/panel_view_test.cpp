// The canvas component: construction, hit tests, geometry and values.

#include "editor_test_support.h"
#include "panel_assets.h"

#include <gtest/gtest.h>

#include <cmath>

using zq::PanelView48;
using Kind = PanelView48::ControlKind;

namespace {

// Each test gets a fresh processor and a view built on it, so controls start at their table
// defaults; the helpers look things up in the view's own lists.
struct CanvasLayoutFixture : ::testing::Test {
    ZQ48Processor processor;
    PanelView48 view{processor};

    // Searches the view's controls by id; on a miss it records a failure and returns the first
    // control, so the test goes on rather than reading a bad reference.
    PanelView48::Control& control(const char* id)
    {
        for (auto& c : view.controls)
            if (c.id == id)
                return c;
        ADD_FAILURE() << "no control " << id;
        return view.controls.front();
    }
    // Maps a canvas point to the id of the control controlAt finds there, or to an empty string
    // when it finds none, so every case can compare strings.
    const char* idAt(juce::Point<float> p)
    {
        const auto* c = view.controlAt(p);
        return c != nullptr ? c->id.toRawUTF8() : "";
    }
};

} // namespace

// A fresh view: the canvas is 1800 by 2159, the timer ticks every 33 ms, nothing is held, dragged
// or hovered, and each control points back at the processor.
TEST_F(CanvasLayoutFixture, BuildsItsListsAndRuns)
{
    EXPECT_EQ(view.getWidth(), 1800);
    EXPECT_EQ(view.getHeight(), 2159);
    EXPECT_EQ(view.controls.size(), 239u);
    EXPECT_EQ(view.jackPoints.size(), 137u);
    EXPECT_TRUE(view.isTimerRunning());
    EXPECT_EQ(view.getTimerInterval(), 33);
    EXPECT_FALSE(view.debugPaint);
    EXPECT_EQ(view.heldKey, -1);
    EXPECT_EQ(view.dragFromJack, -1);
    EXPECT_EQ(view.hoverTarget, -1);
    EXPECT_EQ(view.dragRope.length, 100);
    EXPECT_EQ(view.dragRope.motion, 1);
    for (const auto& c : view.controls)
        EXPECT_EQ(c.processor, &processor);
    EXPECT_NE(control("vcf1_cutoff").getParameter(), nullptr);
}

// Debug painting is on only when the variable is exactly "1": "true", "01", "1 " and "10" all
// leave it off; each case sets the variable before building its own view.
TEST(PanelView, DebugPaintOnlyForExactlyOne)
{
    struct Case {
        const char* value;
        bool on;
    };
    for (const Case& c :
         {Case{"1", true}, Case{"true", false}, Case{"01", false}, Case{"1 ", false}, Case{"10", false}}) {
        setenv("ZQ48_DEBUGPAINT", c.value, 1);
        ZQ48Processor processor;
        PanelView48 view(processor);
        EXPECT_EQ(view.debugPaint, c.on) << '"' << c.value << '"';
    }
    // Removed so that views built by later tests see no setting.
    unsetenv("ZQ48_DEBUGPAINT");
}

// The fine knob shares its centre with the pitch knob, so the centre hits fine and a point 20 px
// out hits the pitch ring; boxes include their left and top edges and exclude their right and
// bottom ones, and a knob is hit by its circle, not its box corners.
TEST_F(CanvasLayoutFixture, HitTestEdges)
{
    auto& fine = control("vco1_fine");
    const auto centre = fine.box.getCentre();
    auto& pwm = control("vco1_pwm");
    const auto& b = pwm.box;
    auto& knob = control("vco1_pw");
    const auto& k = knob.box;

    struct Case {
        const char* what;
        juce::Point<float> p;
        const char* id;
        bool exactly;
    };
    const Case cases[] = {
        {"common centre of the pitch knobs", centre, "vco1_fine", true},
        {"20 px right of it: the ring", centre.translated(20, 0), "vco1_pitch", true},
        {"left edge of a box is inside", {b.getX(), b.getCentreY()}, "vco1_pwm", true},
        {"top edge of a box is inside", {b.getCentreX(), b.getY()}, "vco1_pwm", true},
        {"right edge is outside", {b.getRight(), b.getCentreY()}, "vco1_pwm", false},
        {"bottom edge is outside", {b.getCentreX(), b.getBottom()}, "vco1_pwm", false},
        {"knob box corner outside its circle", {k.getX() + 1, k.getY() + 1}, "vco1_pw", false},
        {"knob box edge inside its circle", {k.getX() + 0.5f, k.getCentreY()}, "vco1_pw", true},
    };
    // Where exactly is false, the id found must differ from the one named.
    for (const auto& c : cases)
        EXPECT_EQ(juce::String(idAt(c.p)) == c.id, c.exactly) << c.what << ": " << idAt(c.p);
    EXPECT_EQ(view.controlAt({-10, -10}), nullptr);
}

// A jack is hit within 2.69 mm of its socket but not at 2.7 mm, and also 1.4 mm above its plug
// top; distances are in canvas pixels, pxmm per mm.
TEST_F(CanvasLayoutFixture, JacksAndKeys)
{
    const float pxmm = view.assets->pxmm;
    const auto s = view.jackPoints[40].socket;
    EXPECT_EQ(view.jackAt(s), 40);
    EXPECT_EQ(view.jackAt(s.translated(2.69f * pxmm, 0)), 40);
    EXPECT_EQ(view.jackAt(s.translated(2.7f * pxmm, 0)), -1);
    EXPECT_EQ(view.jackAt(view.jackPoints[40].plugTop.translated(0, -1.4f * pxmm)), 40);
    // Within reach of two sockets the first in jack order wins.
    view.jackPoints[70].socket = s.translated(pxmm, 0);
    EXPECT_EQ(view.jackAt(s.translated(0.5f * pxmm, 0)), 40);
    // Likewise jack 30 placed 1 mm left beats 40 at 0.5 mm left.
    view.jackPoints[30].socket = s.translated(-pxmm, 0);
    EXPECT_EQ(view.jackAt(s.translated(-0.5f * pxmm, 0)), 30);

    // Inside a black key's outline, where the white neighbour's outline covers
    // it too, the black key wins.
    const auto& black = view.keys[36];
    ASSERT_TRUE(black.black);
    // Two pixels inside the black key's left edge at mid height, where white key 0's outline also
    // reaches.
    const juce::Point<float> inBlack(black.bounds.getX() + 2, black.bounds.getCentreY());
    ASSERT_TRUE(view.keys[0].outline.contains(inBlack));
    EXPECT_EQ(view.keyAt(inBlack), black.index);
    // Near the bottom of key 0, below the black keys, only key 0 is hit.
    EXPECT_EQ(view.keyAt(view.keys[0].bounds.getBottomLeft().translated(view.keys[0].bounds.getWidth() / 2, -2)), 0);
    // The top-left corner of the canvas holds no key.
    EXPECT_EQ(view.keyAt({5, 5}), -1);
}

// A horizontal slider's cap runs from x0 to x1 with the value: 0.5 puts the bender at 100 mm, at y
// 980 mm foreshortened by cosT; the canvas has half pxmm pixels per mm.
TEST_F(CanvasLayoutFixture, SliderAndPositionGeometry)
{
    const auto& a = *view.assets;
    const float h = a.pxmm / 2;
    auto& bender = control("kb_bender");
    const auto mid = view.sliderCapPosition(bender, 0.5f);
    EXPECT_FLOAT_EQ(mid.x, ((72 + 128) / 2.0f - a.x0) * h);
    EXPECT_FLOAT_EQ(mid.y, (980 - a.y0) * a.cosT * h);
    auto& pwm = control("vco1_pwm");
    // A vertical slider's value 0 sits at y1 (584 mm) and 1 at y0 (550 mm).
    EXPECT_FLOAT_EQ(view.sliderCapPosition(pwm, 0).y, 584 * a.cosT * h);
    EXPECT_FLOAT_EQ(view.sliderCapPosition(pwm, 1).y, 550 * a.cosT * h);

    view.setControlValue(pwm, 1.0f);
    const auto cap = view.sliderCapBounds(pwm);
    // The cap is 4.5 by 2.5 mm, its centre lifted by a 4 mm height times sinT.
    EXPECT_FLOAT_EQ(cap.getWidth(), 4.5f * a.pxmm);
    EXPECT_FLOAT_EQ(cap.getHeight(), 2.5f * a.pxmm);
    EXPECT_NEAR(cap.getCentreY(), 550 * a.cosT * h - 4 * a.pxmm * a.sinT, 1e-3f);

    auto& sw = control("vcf2_mode");
    const auto p1 = view.positionPoint(sw, 1), p2 = view.positionPoint(sw, 2);
    // A point midway between positions 1 and 2 goes to 1, a point past the last clamps to 2, and a
    // NaN point gives 0.
    EXPECT_EQ(view.positionAt(sw, (p1 + p2) / 2.0f), 1);
    EXPECT_EQ(view.positionAt(sw, p2.translated(0, 30)), 2);
    EXPECT_EQ(view.positionAt(sw, {std::nanf(""), 0}), 0);

    // A switch of one position has it at its top, half the travel from its centre.
    auto single = sw;
    // With one position its point sits at y minus half the travel, the travel being length less 4
    // mm.
    single.positions = 1;
    EXPECT_FLOAT_EQ(view.positionPoint(single, 0).y, (sw.y - (sw.length - 4) / 2) * a.cosT * h);
    single.positions = 0;
    EXPECT_EQ(view.positionAt(single, p1), 0);
}

// For 1, 0 or -3 positions every position point stays finite and sits at y0, and any point maps to
// position 0.
TEST_F(CanvasLayoutFixture, LeversOfFewerThanTwoPositionsDoNotDivideByZero)
{
    auto lever = control("vco1_wave");
    ASSERT_EQ(lever.kind, Kind::lever);
    for (int n : {1, 0, -3}) {
        lever.positions = n;
        for (int k : {0, 1, 3}) {
            const auto p = view.positionPoint(lever, k);
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << n << " " << k;
            EXPECT_FLOAT_EQ(p.y, lever.y0 * view.assets->cosT * view.assets->pxmm / 2);
        }
        EXPECT_EQ(view.positionAt(lever, {0, 0}), 0);
    }
}

TEST_F(CanvasLayoutFixture, SetControlValueSnapsAndIgnoresWhatItCannotSet)
{
    auto& cutoff = control("vcf1_cutoff");
    // A smooth control clamps to 0..1, so 3 gives 1; NaN leaves the value as it was.
    view.setControlValue(cutoff, 0.25f);
    EXPECT_FLOAT_EQ(view.controlValue(cutoff), 0.25f);
    view.setControlValue(cutoff, 3.0f);
    EXPECT_FLOAT_EQ(view.controlValue(cutoff), 1.0f);
    view.setControlValue(cutoff, std::nanf(""));
    EXPECT_FLOAT_EQ(view.controlValue(cutoff), 1.0f);

    auto& range = control("vco1_range"); // a stepped knob
    // A stepped knob rounds to a whole step: 2.4 gives 2.
    view.setControlValue(range, 2.4f);
    EXPECT_FLOAT_EQ(view.controlValue(range), 2.0f);

    // A copy with no table row: setting it changes nothing and it reads back 0.
    auto unknown = cutoff;
    unknown.param = -1;
    view.setControlValue(unknown, 0.0f);
    EXPECT_FLOAT_EQ(view.controlValue(cutoff), 1.0f);
    EXPECT_FLOAT_EQ(view.controlValue(unknown), 0.0f);
}

TEST_F(CanvasLayoutFixture, CordsKeepTheirRopesWhenUnchanged)
{
    // A new rope has 22 points from the source's plug top to the destination's, and length span ×
    // 1.16 + 46, e.g. a 100 px span gives 162 px.
    processor.setCables({{0, 60, "red"}, {1, 61, "blue"}});
    view.syncCables();
    ASSERT_EQ(view.drawnCables.size(), 2u);
    EXPECT_EQ(view.drawnCables[0].rope.points[0], view.jackPoints[0].plugTop);
    EXPECT_EQ(view.drawnCables[0].rope.points[21], view.jackPoints[60].plugTop);
    const float span = view.jackPoints[0].plugTop.getDistanceFrom(view.jackPoints[60].plugTop);
    EXPECT_NEAR(view.drawnCables[0].rope.length, span * 1.16f + 46, 1e-3f);

    // A rope that has moved keeps its shape when its cord stays; the colour
    // always comes from the processor's cord; a moved end gets a new rope.
    view.drawnCables[0].rope.points[10].y += 33;
    view.drawnCables[0].rope.motion = 0.5f;
    const auto kept = view.drawnCables[0].rope;
    // Ropes are matched by their ends, not their place in the list: cord 0–60 moves to second
    // place keeping its disturbed points and motion, takes the new colour, and 1–62 gets a fresh
    // rope.
    processor.setCables({{1, 62, "blue"}, {0, 60, "green"}});
    view.syncCables();
    ASSERT_EQ(view.drawnCables.size(), 2u);
    EXPECT_EQ(view.drawnCables[1].colour, "green");
    EXPECT_EQ(view.drawnCables[1].rope.points, kept.points);
    EXPECT_EQ(view.drawnCables[1].rope.motion, 0.5f);
    EXPECT_EQ(view.drawnCables[0].rope.points[21], view.jackPoints[62].plugTop);
}
