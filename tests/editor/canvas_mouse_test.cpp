// Playing the panel with the mouse: synthetic events on the canvas of an open
// editor, no display needed.

#include "canvas_mouse.h"
#include "control_table.h"
#include "editor_test_support.h"
#include "jack_table.h"
#include "panel_assets.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace editor_testing;
using Kind = zq::PanelView48::ControlKind;

// Each test gets a fresh open editor. c fails the test if the id is missing, and value reads the
// control's current value through the canvas. TearDown drains the editor-to-audio queue so that
// actions no assertion took are discarded.
struct PanelMouse : CanvasTest {
    zq::PanelView48::Control& c(const char* id) { return control(canvas, id); }
    float value(const char* id) { return canvas.controlValue(c(id)); }
    juce::Point<float> centre(const char* id)
    {
        const auto p = c(id).box.getCentre();
        // The box centre must hit this control and no jack. A jack under the point would turn a
        // press into a cord, as the jack test below shows.
        EXPECT_EQ(canvas.controlAt(p), &c(id)) << id;
        EXPECT_EQ(canvas.jackAt(p), -1) << id;
        return p;
    }
    void TearDown() override { takeActions(processor); }
};

// At 1/220 of the range per pixel, 110 pixels up adds 0.5, so 0.2 becomes 0.7. With Shift the
// change is 0.075, so 0.2 becomes 0.275, which is 0.15 of the unshifted change.
TEST_F(PanelMouse, KnobDragsUpAPixelAt1Over220OfItsRangeAndFinerWithShift)
{
    struct Case {
        bool shift;
        float expected;
    };
    for (const Case k : {Case{false, 0.7f}, Case{true, 0.275f}}) {
        canvas.setControlValue(c("vco1_pw"), 0.2f);
        const auto p = centre("vco1_pw");
        const auto mods = juce::ModifierKeys(CanvasMouse::left | (k.shift ? juce::ModifierKeys::shiftModifier : 0));
        // Eleven drag events of 10 pixels each, pressed at the knob's centre.
        mouse.drag(p, p - juce::Point<float>(0, 110), 11, mods);
        EXPECT_NEAR(value("vco1_pw"), k.expected, 1e-4f) << "shift " << k.shift;
    }
    // Dragged past the top it stays at 1; down past the bottom at 0.
    const auto p = centre("vco1_pw");
    // 400 pixels would be about 1.8 of the range, in four events of 100 pixels; the value clamps
    // at 1 instead.
    mouse.drag(p, p - juce::Point<float>(0, 400), 4);
    EXPECT_EQ(value("vco1_pw"), 1.0f);
    // Starting from 1, the drag down clamps at 0.
    mouse.drag(p, p + juce::Point<float>(0, 400), 4);
    EXPECT_EQ(value("vco1_pw"), 0.0f);
}

// The press alone sends no value. The host sees one begin, one value per drag event, then one end
// on release, all for the knob's parameter index.
TEST_F(PanelMouse, AKnobDragReachesTheHostInsideOneGesture)
{
    HostLog host(processor);
    const int index = c("vco1_pw").param;
    const auto p = centre("vco1_pw");
    mouse.press(p);
    // While the button is held, dragging points at the grabbed control.
    EXPECT_TRUE(canvas.dragging == &c("vco1_pw"));
    mouse.dragBy(0, -5);
    // The value label appears once the drag moves the knob.
    EXPECT_TRUE(canvas.showValueLabel);
    mouse.dragBy(0, -5);
    mouse.release();
    const std::string i = std::to_string(index);
    const std::vector<std::string> expected{"begin " + i, "value " + i, "value " + i, "end " + i};
    EXPECT_EQ(host.calls, expected);
    // Release clears the grabbed control and hides the label again.
    EXPECT_EQ(canvas.dragging, nullptr);
    EXPECT_FALSE(canvas.showValueLabel);
}

// With 6 steps the values run 0 to 5. Upward movement accumulates: 10 pixels does nothing, and 15
// passes the 14-pixel threshold and steps once.
TEST_F(PanelMouse, ASteppedKnobStepsOncePast14PixelsAndOneStepPerEvent)
{
    auto& knob = c("vco1_range");
    ASSERT_EQ(knob.steps, 6);
    canvas.setControlValue(knob, 3.0f);
    mouse.press(centre("vco1_range"));
    mouse.dragBy(0, -10);
    EXPECT_EQ(value("vco1_range"), 3.0f);
    EXPECT_TRUE(canvas.showValueLabel) << "the label shows before the first step";
    mouse.dragBy(0, -5);
    EXPECT_EQ(value("vco1_range"), 4.0f);
    mouse.dragBy(0, -40); // one event: one step, the rest is dropped
    EXPECT_EQ(value("vco1_range"), 5.0f);
    mouse.dragBy(0, -40); // at the top it stays
    EXPECT_EQ(value("vco1_range"), 5.0f);
    // 15 pixels down is again past 14, so exactly one step back, from 5 to 4.
    mouse.dragBy(0, 15); // down with Shift playing no part
    EXPECT_EQ(value("vco1_range"), 4.0f);
    mouse.release();
}

// Run for one slider of each id. The loop handles a horizontal or vertical track according to the
// slider's horiz flag.
TEST_F(PanelMouse, ASliderPressedOnItsCapKeepsItsValueAndOnItsTrackJumps)
{
    for (const char* id : {"pan_pos1", "vcf1_cutoff"}) {
        auto& slider = c(id);
        canvas.setControlValue(slider, 0.5f);

        // On the cap (where it is seen raised) nothing moves until dragged.
        const auto cap = canvas.sliderCapBounds(slider).getCentre();
        ASSERT_EQ(canvas.controlAt(cap), &slider) << id;
        // Pressing on the cap grabs it without changing the value. Only a later drag moves it.
        mouse.press(cap);
        EXPECT_EQ(canvas.controlValue(slider), 0.5f) << id;
        mouse.release();

        // Within 0.75 mm-pixels of the cap box still grabs.
        const auto box = canvas.sliderCapBounds(slider);
        // The point lies 0.7 pxmm beyond the cap box, to the right on a horizontal track or below
        // on a vertical one. It is still inside the grab margin.
        const auto nearEdge = slider.horiz ? juce::Point<float>(box.getRight() + 0.7f * assets.pxmm, cap.y)
                                           : juce::Point<float>(cap.x, box.getBottom() + 0.7f * assets.pxmm);
        mouse.press(nearEdge);
        EXPECT_EQ(canvas.controlValue(slider), 0.5f) << id;
        mouse.release();

        // On the track away from the cap: the cap jumps to the press.
        const auto track = canvas.sliderCapPosition(slider, 0.2f);
        // A point on the track at value 0.2, away from the cap at 0.5. The press there sets the
        // value straight away.
        ASSERT_EQ(canvas.controlAt(track), &slider) << id;
        mouse.press(track);
        EXPECT_NEAR(canvas.controlValue(slider), 0.2f, 1e-4f) << id;

        // Then the cap follows the mouse along the track.
        const float length = slider.horiz ? (slider.x1 - slider.x0) * assets.pxmm * 0.5f
                                          : (slider.y1 - slider.y0) * assets.pxmm * assets.cosT * 0.5f;
        // A vertical slider rises toward negative y, so moving up is a negative dy.
        if (slider.horiz)
            mouse.dragBy(0.1f * length, 0);
        else
            mouse.dragBy(0, -0.1f * length);
        // 0.2 plus 0.1 gives 0.3 on either orientation.
        EXPECT_NEAR(canvas.controlValue(slider), 0.3f, 1e-4f) << id;
        mouse.release();
    }
}

// The bender's gesture runs begin through end. Its return to 0.5 on release is reported afterwards
// as a separate value change.
TEST_F(PanelMouse, TheBenderSpringsBackToTheMiddleAfterItsGesture)
{
    auto& bender = c("kb_bender");
    HostLog host(processor);
    const auto cap = canvas.sliderCapBounds(bender).getCentre();
    mouse.press(cap);
    mouse.dragBy(30, 0);
    EXPECT_GT(canvas.controlValue(bender), 0.5f);
    mouse.release();
    EXPECT_EQ(canvas.controlValue(bender), 0.5f);
    const std::string i = std::to_string(bender.param);
    // Needs at least begin, end and the final value, so the indices below stay in range.
    ASSERT_GE(host.calls.size(), 3u);
    EXPECT_EQ(host.calls.front(), "begin " + i);
    EXPECT_EQ(host.calls[host.calls.size() - 2], "end " + i);
    EXPECT_EQ(host.calls.back(), "value " + i) << "the return is a change of its own, after the gesture";
}

// For each position, counting down from the last, a click on that position's point must select it.
// Then a single drag event from position 0 to the last must land on the last.
TEST_F(PanelMouse, SwitchesAndLeversGoToThePositionNearestThePress)
{
    for (const char* id : {"vco1_wave", "par_range_a", "ser_mode"}) {
        auto& item = c(id);
        ASSERT_TRUE(item.kind == Kind::lever || item.kind == Kind::switch_) << id;
        for (int k = item.positions - 1; k >= 0; --k) {
            const auto p = canvas.positionPoint(item, k);
            ASSERT_EQ(canvas.controlAt(p), &item) << id << " " << k;
            mouse.click(p);
            EXPECT_EQ(canvas.controlValue(item), static_cast<float>(k)) << id << " " << k;
        }
        // Dragged along, it follows to the nearest position.
        mouse.press(canvas.positionPoint(item, 0));
        mouse.dragTo(canvas.positionPoint(item, item.positions - 1));
        EXPECT_EQ(canvas.controlValue(item), static_cast<float>(item.positions - 1)) << id;
        // Switches and levers never show the value label, unlike knobs and sliders.
        EXPECT_FALSE(canvas.showValueLabel);
        mouse.release();
    }
}

// line is the canvas y of the middle zone's centre as this formula places it. The middle zone
// reaches 3 pixels either side: 3.0 away still picks 1, while 3.01 picks 0 above or 2 below.
TEST_F(PanelMouse, AThreePositionTogglePicksItsPositionByZone)
{
    auto& toggle = c("adsr1_mode");
    ASSERT_EQ(toggle.positions, 3);
    const float line = ((toggle.y - assets.y0) * assets.cosT - 4 * assets.sinT) * assets.pxmm * 0.5f;
    const float x = toggle.box.getCentreX();
    struct Case {
        float y;
        float expected;
    };
    for (const Case k : {Case{line - 3.0f, 1}, Case{line - 3.01f, 0}, Case{line + 3.0f, 1}, Case{line + 3.01f, 2},
                         Case{line, 1}, Case{line - 6, 0}, Case{line + 6, 2}}) {
        // Each probe point must hit the toggle itself, so a miss cannot pass as the wrong
        // position.
        ASSERT_EQ(canvas.controlAt({x, k.y}), &toggle);
        mouse.click({x, k.y});
        EXPECT_EQ(canvas.controlValue(toggle), k.expected) << (k.y - line);
    }
}

// A two-position toggle flips on any press inside it, above or below its centre. Later drag events
// and the release leave the value alone.
TEST_F(PanelMouse, ATwoPositionToggleFlipsWhereverPressedAndOnlyOnThePress)
{
    auto& toggle = c("vco1_keycv");
    const float before = canvas.controlValue(toggle);
    const auto p = centre("vco1_keycv");
    mouse.click(p + juce::Point<float>(0, -5));
    EXPECT_EQ(canvas.controlValue(toggle), 1 - before);
    // The second press flips it back to the value it had first.
    mouse.press(p + juce::Point<float>(0, 5));
    EXPECT_EQ(canvas.controlValue(toggle), before);
    mouse.dragBy(0, -20);
    mouse.dragBy(0, 40);
    EXPECT_EQ(canvas.controlValue(toggle), before);
    mouse.release();
}

// Step buttons numbered from 1 post a 0-based argument: step7 posts 6 and step12 posts 11. The
// channel buttons a and c post 0 and 2.
TEST_F(PanelMouse, SequencerButtonsPostTheirActionsOnThePress)
{
    struct Case {
        const char* id;
        Action action;
    };
    const Case cases[] = {
        {"seq_start", {UiMessageType::seqStart, 0}},         {"seq_continue", {UiMessageType::seqContinue, 0}},
        {"seq_stop", {UiMessageType::seqStop, 0}},           {"seq_end", {UiMessageType::seqEnd, 0}},
        {"step1_manual", {UiMessageType::manualStep, 0}},    {"step7_manual", {UiMessageType::manualStep, 6}},
        {"step12_manual", {UiMessageType::manualStep, 11}},  {"ser_manual_a", {UiMessageType::manualChannel, 0}},
        {"ser_manual_c", {UiMessageType::manualChannel, 2}},
    };
    // Empties the queue first, so the comparison sees only what the press posts.
    takeActions(processor);
    for (const auto& k : cases) {
        auto& button = c(k.id);
        mouse.press(centre(k.id));
        EXPECT_EQ(canvas.pressedButton, &button) << k.id;
        EXPECT_EQ(takeActions(processor), std::vector<Action>{k.action}) << k.id;
        mouse.release();
        EXPECT_EQ(canvas.pressedButton, nullptr) << k.id;
        // The release must post nothing, so each button acts once per press.
        EXPECT_TRUE(takeActions(processor).empty()) << k.id << ": nothing on the release";
    }
}

// manualGate follows the button's hold rather than the mouse position, and the button posts no
// queue actions.
TEST_F(PanelMouse, ManualGateIsHeldExactlyAsLongAsTheButton)
{
    takeActions(processor);
    mouse.press(centre("adsr_manual"));
    EXPECT_TRUE(processor.manualGate.load());
    // The button stays pressed while the mouse is outside it, until release.
    mouse.dragBy(300, 300); // the mouse leaves the button while held
    EXPECT_TRUE(processor.manualGate.load());
    EXPECT_EQ(canvas.pressedButton, &c("adsr_manual"));
    mouse.release();
    EXPECT_FALSE(processor.manualGate.load());
    EXPECT_TRUE(takeActions(processor).empty());
}

TEST_F(PanelMouse, KeysPlayAGlissandoThatEndsOffTheKeyboard)
{
    takeActions(processor);
    // Key indices map to notes by adding 36: key 24 sends note 60.
    const auto k24 = keyPoint(canvas, 24), k25 = keyPoint(canvas, 25), k26 = keyPoint(canvas, 26);
    ASSERT_EQ(canvas.keyAt(k24), 24);
    ASSERT_EQ(canvas.keyAt(k25), 25);
    ASSERT_EQ(canvas.keyAt(k26), 26);
    using T = UiMessageType;

    mouse.press(k24);
    EXPECT_EQ(canvas.heldKey, 24);
    EXPECT_EQ(takeActions(processor), (std::vector<Action>{{T::keyDown, 60}}));
    // A move inside the same key must not retrigger it.
    mouse.dragTo(k24 + juce::Point<float>(1, 0)); // within the key: nothing
    mouse.dragTo(k25);
    mouse.dragTo(k26);
    // Each key change releases the old note before pressing the new one.
    EXPECT_EQ(takeActions(processor),
              (std::vector<Action>{{T::keyUp, 60}, {T::keyDown, 61}, {T::keyUp, 61}, {T::keyDown, 62}}));

    mouse.dragTo({k26.x, k26.y - 600}); // off the keys: the last key is released
    EXPECT_EQ(takeActions(processor), (std::vector<Action>{{T::keyUp, 62}}));
    // Leaving the keyboard clears the held key, and the glissando is over for the rest of this
    // drag.
    EXPECT_EQ(canvas.heldKey, -1);
    mouse.dragTo(k24); // back over the keys in the same drag: nothing more
    mouse.release();
    EXPECT_TRUE(takeActions(processor).empty());

    // A click posts keyDown on the press and keyUp on the release of the same note.
    mouse.click(k26); // a plain click plays and releases
    EXPECT_EQ(takeActions(processor), (std::vector<Action>{{T::keyDown, 62}, {T::keyUp, 62}}));
}

// The slide runs from key 12 (note 48) to key 24 (note 60). Below the black keys only the eight
// white notes sound; through them all thirteen chromatic notes do.
TEST_F(PanelMouse, ASlowGlissandoAPixelAtATimePlaysEveryKeyOfTheOctaveAcrossTheGaps)
{
    // Key outlines stand 0.4 mm in from their neighbours: a slow slide meets a
    // point on no key at every boundary between two white keys.
    using T = UiMessageType;
    // Falls back to the first key when index 12 is absent, so the ASSERT below reports the
    // failure.
    const auto& c3 = [&]() -> const zq::PanelView48::Key& {
        for (const auto& k : canvas.keys)
            if (k.index == 12)
                return k;
        return canvas.keys.front();
    }();
    ASSERT_EQ(c3.index, 12);
    ASSERT_FALSE(c3.black);
    // The vertical centre of the first black key found, used as a row that crosses every black
    // key.
    const float blackMiddle = [&] {
        for (const auto& k : canvas.keys)
            if (k.black)
                return k.bounds.getCentreY();
        return 0.0f;
    }();
    struct Case {
        const char* line;
        float y;
        std::vector<int> notes;
    };
    const Case cases[] = {
        {"below the black keys", keyPoint(canvas, 12).y, {48, 50, 52, 53, 55, 57, 59, 60}},
        {"through the black keys", blackMiddle, {48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60}},
    };
    const float end = keyPoint(canvas, 24).x;
    for (const auto& k : cases) {
        takeActions(processor);
        // Starts 2 pixels inside the left edge of key 12.
        float x = c3.bounds.getX() + 2;
        ASSERT_EQ(canvas.keyAt({x, k.y}), 12) << k.line;
        mouse.press({x, k.y});
        int gaps = 0;
        while (x < end) {
            x += 1;
            // Counts the steps that land between keys. Even there heldKey must stay set: a gap
            // must not end the glissando.
            gaps += canvas.keyAt({x, k.y}) < 0 ? 1 : 0;
            mouse.dragTo({x, k.y});
            ASSERT_GE(canvas.heldKey, 0) << k.line << ": the glissando ended at x " << x;
        }
        // Without a crossed gap, the test would prove nothing about gaps.
        EXPECT_GT(gaps, 0) << k.line << ": the slide crossed no gap, so it shows nothing";
        mouse.dragTo({x, c3.bounds.getBottom() + 30}); // down off the keyboard: it ends there
        EXPECT_EQ(canvas.heldKey, -1) << k.line;
        mouse.release();

        // Each note of the slide contributes its keyDown followed by its keyUp, in order.
        std::vector<Action> expected;
        for (size_t i = 0; i < k.notes.size(); ++i) {
            expected.push_back({T::keyDown, k.notes[i]});
            expected.push_back({T::keyUp, k.notes[i]});
        }
        EXPECT_EQ(takeActions(processor), expected) << k.line;
    }
}

TEST_F(PanelMouse, APressOnAJackInsideAControlsBoxStartsACord)
{
    // No jack of the supplied panel lies in a control's box: a layout of the
    // test's own puts a wide knob over the jack VCO1 SAW.
    const int jack = findJackIndex("vco1_saw");
    ASSERT_GE(jack, 0);
    const auto& panel = zq::PanelAssets::get();
    // "X" and "Y" are replaced last. Done earlier, the "X" replacement would also hit the X inside
    // "PXMM" before that placeholder was filled in.
    const auto document =
        juce::String(R"({"background": {"pxmm": PXMM, "cosT": COST, "sinT": SINT, "width": WIDTH, "height": HEIGHT},
                         "layout": {"knobs": [{"id": "vco1_pw", "x": X, "y": Y, "d": 20, "size": "KQ"}]}})")
            .replace("PXMM", juce::String(panel.pxmm))
            .replace("COST", juce::String(panel.cosT, 12))
            .replace("SINT", juce::String(panel.sinT, 12))
            .replace("WIDTH", juce::String(panel.width))
            .replace("HEIGHT", juce::String(panel.height))
            .replace("X", juce::String(jackDefs[jack].x))
            .replace("Y", juce::String(jackDefs[jack].y));
    // The canvas points at this local layout until the end of the test restores the supplied one.
    // buildLayout must rerun after each swap.
    zq::PanelAssets covered{document};
    canvas.assets = &covered;
    canvas.buildLayout();
    // The test layout holds only the one knob.
    ASSERT_EQ(canvas.controls.size(), 1u);
    const auto socket = canvas.jackPoints[static_cast<size_t>(jack)].socket;
    ASSERT_EQ(canvas.controlAt(socket), &canvas.controls[0]) << "the knob covers the jack";
    ASSERT_EQ(canvas.jackAt(socket), jack);

    canvas.setControlValue(canvas.controls[0], 0.3f);
    HostLog host(processor);
    // On a jack covered by a knob, the press starts a cord: no control is grabbed and the knob
    // value stays put.
    mouse.press(socket);
    EXPECT_TRUE(canvas.draggingCable);
    EXPECT_EQ(canvas.dragFromJack, jack);
    EXPECT_EQ(canvas.dragging, nullptr);
    mouse.dragBy(0, -40);
    EXPECT_EQ(canvas.controlValue(canvas.controls[0]), 0.3f) << "the knob does not turn";
    mouse.release();
    EXPECT_TRUE(host.calls.empty()) << "no gesture reached the host";

    // Restores the supplied panel and rebuilds before the local assets go out of scope.
    canvas.assets = &zq::PanelAssets::get();
    canvas.buildLayout();
}

// A press on empty space starts a pan. onScroll gets each drag event's vertical movement negated:
// +20 gives -20, then -10 gives +10.
TEST_F(PanelMouse, ThePressDecidesTheGesture)
{
    // Empty panel pans: drags scroll by the vertical movement between events.
    std::vector<float> scrolls;
    canvas.onScroll = [&](float dy) { scrolls.push_back(dy); };
    const juce::Point<float> empty{5, 5};
    ASSERT_EQ(canvas.controlAt(empty), nullptr);
    ASSERT_EQ(canvas.jackAt(empty), -1);
    ASSERT_EQ(canvas.keyAt(empty), -1);
    mouse.press(empty);
    EXPECT_TRUE(canvas.panning);
    mouse.dragTo({5, 25});
    mouse.dragTo({5, 15});
    mouse.release();
    EXPECT_FALSE(canvas.panning);
    EXPECT_EQ(scrolls, (std::vector<float>{-20, 10}));

    // With no handler set, the pan drag must still run through without calling one.
    canvas.onScroll = nullptr; // unset: pans do nothing
    mouse.drag(empty, {5, 50});
}

// Each value change from the wheel is a bare value call without begin or end.
TEST_F(PanelMouse, TheWheelTurnsKnobsAndSlidersAndScrollsOverAnythingElse)
{
    std::vector<float> scrolls;
    canvas.onScroll = [&](float dy) { scrolls.push_back(dy); };
    HostLog host(processor);

    canvas.setControlValue(c("vco1_pw"), 0.5f);
    // 0.2 of delta adds 0.01, that is 0.05 per unit of wheel delta. It also hovers the knob and
    // sets valueLabelTicks to 25.
    mouse.wheel(centre("vco1_pw"), 0.2f);
    EXPECT_NEAR(value("vco1_pw"), 0.51f, 1e-5f);
    mouse.wheel(centre("vco1_pw"), 0.2f, true); // a reversed wheel turns the other way
    EXPECT_NEAR(value("vco1_pw"), 0.5f, 1e-5f);
    EXPECT_EQ(canvas.hovered, &c("vco1_pw"));
    EXPECT_EQ(canvas.valueLabelTicks, 25);

    canvas.setControlValue(c("vco1_range"), 3.0f);
    canvas.valueLabelTicks = 0;
    // The stepping threshold lies between 0.01 and 0.011 of delta. Below it the label is still
    // shown.
    mouse.wheel(centre("vco1_range"), 0.01f); // too small to step, the label still shows
    EXPECT_EQ(value("vco1_range"), 3.0f);
    EXPECT_EQ(canvas.valueLabelTicks, 25);
    EXPECT_EQ(canvas.hovered, &c("vco1_range"));
    mouse.wheel(centre("vco1_range"), 0.011f);
    EXPECT_EQ(value("vco1_range"), 4.0f);
    // A large negative delta moves only one step, from 4 to 3.
    mouse.wheel(centre("vco1_range"), -3.0f);
    EXPECT_EQ(value("vco1_range"), 3.0f);

    canvas.setControlValue(c("pan_pos1"), 0.5f);
    mouse.wheel(canvas.sliderCapBounds(c("pan_pos1")).getCentre(), -1.0f);
    // A delta of -1.0 lowers a slider by 0.05.
    EXPECT_NEAR(value("pan_pos1"), 0.45f, 1e-5f);

    for (const auto& call : host.calls)
        EXPECT_EQ(call.rfind("value", 0), 0u) << "wheel changes carry no gesture: " << call;

    // Over a switch the wheel scrolls. At 160 per unit of delta, 0.5 gives 80 and -0.25 gives -40.
    mouse.wheel(canvas.positionPoint(c("par_range_a"), 0), 0.5f); // a switch: scrolls
    mouse.wheel({5, 5}, -0.25f);                                  // empty panel
    // Up (a positive delta) moves the canvas down, to show what lies above.
    EXPECT_EQ(scrolls, (std::vector<float>{80, -40}));
}

// Stepped knobs start at 0, the others at 0.9. A double click must bring each to its table default
// with exactly one value call.
TEST_F(PanelMouse, DoubleClickReturnsKnobsAndSlidersToTheirDefault)
{
    for (const char* id : {"vco1_pw", "vcf1_cutoff", "vco1_range"}) {
        auto& item = c(id);
        canvas.setControlValue(item, item.steps > 0 ? 0.0f : 0.9f);
        const auto p = item.kind == Kind::slider ? canvas.sliderCapBounds(item).getCentre() : centre(id);
        HostLog host(processor);
        // The double-click handler is called directly here, without the two clicks that
        // doubleClick sends first.
        canvas.mouseDoubleClick(mouse.event(p, {}, false, 2));
        EXPECT_NEAR(canvas.controlValue(item), controlDefs[item.param].defaultValue, 1e-5f) << id;
        EXPECT_EQ(host.calls.size(), 1u) << id << ": one change, no gesture";
    }
    // Nothing for a switch: moved off its default first, it stays there.
    auto& sw = c("par_range_a");
    // Picks the far end when the default rounds to 0, otherwise position 0, so the switch starts
    // off its default.
    const int away = juce::roundToInt(controlDefs[sw.param].defaultValue) == 0 ? sw.positions - 1 : 0;
    ASSERT_NE(static_cast<float>(away), controlDefs[sw.param].defaultValue);
    mouse.click(canvas.positionPoint(sw, away));
    ASSERT_EQ(canvas.controlValue(sw), static_cast<float>(away));
    HostLog host(processor);
    // A double click on a switch changes nothing and sends nothing to the host.
    canvas.mouseDoubleClick(mouse.event(canvas.positionPoint(sw, away), {}, false, 2));
    EXPECT_EQ(canvas.controlValue(sw), static_cast<float>(away));
    EXPECT_TRUE(host.calls.empty());
}

// The pointing-hand cursor shows over controls, jacks and keys, and the normal cursor over empty
// panel.
TEST_F(PanelMouse, HoverFollowsTheMouseAndTheCursorShowsWhatCanBePlayed)
{
    mouse.move(centre("vco1_pw"));
    EXPECT_EQ(canvas.hovered, &c("vco1_pw"));
    EXPECT_EQ(canvas.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));
    mouse.move(canvas.jackPoints[0].socket);
    EXPECT_EQ(canvas.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));
    mouse.move(keyPoint(canvas, 10));
    EXPECT_EQ(canvas.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));
    mouse.move({5, 5});
    EXPECT_EQ(canvas.hovered, nullptr);
    EXPECT_EQ(canvas.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
    mouse.move(centre("vco1_pw"));
    // Leaving the canvas clears the hovered control, even from over a knob.
    canvas.mouseExit(mouse.event({-1, -1}, {}, false, 0));
    EXPECT_EQ(canvas.hovered, nullptr);
}

TEST_F(PanelMouse, AControlWithoutAParameterRespondsButChangesNothing)
{
    // A right press on a button (no parameter) acts like a left press.
    takeActions(processor);
    // A right-button press on a button posts its action and holds it pressed, as a left press
    // does.
    mouse.press(centre("seq_start"), juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(canvas.pressedButton, &c("seq_start"));
    EXPECT_EQ(takeActions(processor), (std::vector<Action>{{UiMessageType::seqStart, 0}}));
    mouse.release();
}

} // namespace
