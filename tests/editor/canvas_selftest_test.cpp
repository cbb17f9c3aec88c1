// The canvas's self-test: the synthetic events it makes, and what it leaves
// on a fresh "Init" panel (three cords, four controls moved, a key held), a
// second run that takes the three cords out again, and a fader at the top.

#include "canvas_mouse.h"
#include "control_table.h"
#include "editor_test_support.h"
#include "jack_table.h"
#include "support/self_test_printout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace editor_testing;

// A canvas that notes every event handed to its mouse handlers, then handles it.
struct RecordingCanvas : zq::PanelView48 {
    using PanelView48::PanelView48;
    struct Seen {
        std::string kind;
        juce::MouseEvent event;
    };
    std::vector<Seen> seen;
    void mouseDown(const juce::MouseEvent& e) override { seen.push_back({"down", e}); }
    void mouseDrag(const juce::MouseEvent& e) override { seen.push_back({"drag", e}); }
    void mouseUp(const juce::MouseEvent& e) override { seen.push_back({"up", e}); }
};

TEST(CanvasSelfTestEvents, AnEventIsAPlainPressOfTheMainMouseAtThePoint)
{
    EditorFixture f;
    auto& canvas = f.canvas();
    const juce::Point<float> p{100.4f, 200.6f};
    const auto before = juce::Time::getCurrentTime();
    for (const bool moved : {false, true}) {
        const auto e = canvas.makeMouseEvent(p, moved);
        EXPECT_EQ(e.source, juce::Desktop::getInstance().getMainMouseSource());
        EXPECT_EQ(e.position, p);
        EXPECT_EQ(e.getPosition(), juce::Point<int>(100, 201));
        EXPECT_EQ(e.mods, juce::ModifierKeys());
        EXPECT_EQ(e.pressure, 1.0f);
        EXPECT_EQ(e.orientation, 0.0f);
        EXPECT_EQ(e.rotation, 0.0f);
        EXPECT_EQ(e.tiltX, 0.0f);
        EXPECT_EQ(e.tiltY, 0.0f);
        EXPECT_EQ(e.eventComponent, &canvas);
        EXPECT_EQ(e.originalComponent, &canvas);
        EXPECT_GE(e.eventTime, before);
        EXPECT_EQ(e.mouseDownPosition, p);
        EXPECT_EQ(e.mouseDownTime, e.eventTime);
        EXPECT_EQ(e.getNumberOfClicks(), 1);
        EXPECT_EQ(e.mouseWasDraggedSinceMouseDown(), moved);
    }
}

TEST(CanvasSelfTestEvents, ADragIsAPressTenStepsAndAReleaseThroughTheVirtualHandlers)
{
    auto processor = std::make_unique<ZQ48Processor>();
    RecordingCanvas canvas(*processor);
    const juce::Point<float> a{10, 300}, b{70, 260};
    canvas.simulateDrag(a, b);
    ASSERT_EQ(canvas.seen.size(), 12u);
    EXPECT_EQ(canvas.seen.front().kind, "down");
    EXPECT_EQ(canvas.seen.front().event.position, a);
    EXPECT_FALSE(canvas.seen.front().event.mouseWasDraggedSinceMouseDown());
    for (int i = 1; i <= 10; ++i) {
        const auto& s = canvas.seen[static_cast<size_t>(i)];
        EXPECT_EQ(s.kind, "drag");
        EXPECT_NEAR(s.event.position.x, 10 + 6 * i, 1e-4f) << i;
        EXPECT_NEAR(s.event.position.y, 300 - 4 * i, 1e-4f) << i;
        EXPECT_TRUE(s.event.mouseWasDraggedSinceMouseDown());
    }
    EXPECT_EQ(canvas.seen[10].event.position, b); // the last drag lies at b
    EXPECT_EQ(canvas.seen.back().kind, "up");
    EXPECT_EQ(canvas.seen.back().event.position, b);
    EXPECT_TRUE(canvas.seen.back().event.mouseWasDraggedSinceMouseDown());
}

struct CanvasSelfTest : CanvasTest {
    zq::PanelView48::Control& c(const char* id) { return control(canvas, id); }
    float value(const char* id) { return canvas.controlValue(c(id)); }
    static float cutoffTrack() { return testing_support::cutoffTrackLength(); }
    std::vector<std::string> cords()
    {
        std::vector<std::string> out;
        for (const auto& cord : processor.getCables())
            out.push_back(std::string(jackDefs[cord.src].id) + " -> " + jackDefs[cord.dst].id + " " +
                          cord.colour.toStdString());
        return out;
    }
    using L = std::vector<std::string>;
};

TEST_F(CanvasSelfTest, OnInitItPlugsThreeCordsMovesFourControlsAndHoldsMiddleC)
{
    ASSERT_TRUE(processor.getCables().empty());
    takeActions(processor); // the END that loading Init sends
    const float cutoff = value("vcf1_cutoff"), pw = value("vco1_pw");
    ASSERT_LT(cutoff + 40 / cutoffTrack(), 1.0f); // Init leaves the fader room to move

    canvas.runSelfTest();

    EXPECT_EQ(cords(), (L{"vco1_saw -> vco2_sync red", "lfo2_out -> mult2_1 yellow", "mult2_3 -> vco1_pwm blue"}));
    EXPECT_EQ(canvas.drawnCables.size(), 3u);
    EXPECT_EQ(canvas.colourCounter, 3);
    EXPECT_NEAR(value("vcf1_cutoff"), cutoff + 40 / cutoffTrack(), 1e-5f);
    EXPECT_NEAR(value("vco1_pw"), std::min(pw + 60.0f / 220.0f, 1.0f), 1e-5f);
    EXPECT_EQ(value("vco1_wave"), 0.0f);
    EXPECT_EQ(value("vcf2_mode"), 1.0f);
    EXPECT_EQ(canvas.heldKey, 24);
    EXPECT_EQ(takeActions(processor), (std::vector<Action>{{UiMessageType::keyDown, 60}}));
    EXPECT_FALSE(canvas.draggingCable);
    EXPECT_EQ(canvas.dragging, nullptr);
}

TEST_F(CanvasSelfTest, ASecondRunPicksEachCordUpAndDropsItOnItsOwnEndWhichRemovesIt)
{
    canvas.runSelfTest();
    takeActions(processor);
    canvas.runSelfTest();
    EXPECT_TRUE(processor.getCables().empty());
    EXPECT_TRUE(canvas.drawnCables.empty());
    EXPECT_EQ(canvas.colourCounter, 3); // picking up starts no new cord
    // The first release of the second run lets middle C go; the last press holds it again.
    EXPECT_EQ(takeActions(processor), (std::vector<Action>{{UiMessageType::keyUp, 60}, {UiMessageType::keyDown, 60}}));
    EXPECT_EQ(canvas.heldKey, 24);
}

TEST_F(CanvasSelfTest, AFaderNearTheTopStopsAtOne)
{
    canvas.setControlValue(c("vcf1_cutoff"), 1.0f - 10 / cutoffTrack());
    canvas.setControlValue(c("vco1_pw"), 0.9f);
    canvas.runSelfTest();
    EXPECT_EQ(value("vcf1_cutoff"), 1.0f);
    EXPECT_EQ(value("vco1_pw"), 1.0f);
}

TEST_F(CanvasSelfTest, ADropTheRulesRefuseIsDroppedSilently)
{
    // A cord already in mult2_3: the third press picks it up by that end and
    // drops its input end on VCO-1's PWM input, which the rules refuse.
    processor.setCables({{findJackIndex("mult2_3"), findJackIndex("vcf1_in"), "green"}});
    canvas.runSelfTest();
    EXPECT_EQ(cords(), (L{"vco1_saw -> vco2_sync red", "lfo2_out -> mult2_1 yellow"}));
    EXPECT_EQ(canvas.colourCounter, 2);
}

} // namespace
