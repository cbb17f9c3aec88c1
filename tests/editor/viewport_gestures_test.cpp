// Panning and wheel scrolling on empty panel, through the editor's real
// viewport: the hand is held at points of the viewport, and every event is
// made where that point lies on the canvas as the viewport shows it then.

#include "canvas_mouse.h"
#include "editor_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace editor_testing;

struct ViewportGestures : CanvasTest {
    zq::PanelPort48& port = f.editor->panelPort;

    // The canvas point under viewport point v, as the canvas sees it now.
    juce::Point<float> onCanvas(juce::Point<float> v) { return canvas.getLocalPoint(&port, v); }

    void expectEmptyPanel(juce::Point<float> v)
    {
        const auto p = onCanvas(v);
        ASSERT_EQ(canvas.controlAt(p), nullptr) << p.toString();
        ASSERT_EQ(canvas.jackAt(p), -1) << p.toString();
        ASSERT_EQ(canvas.keyAt(p), -1) << p.toString();
    }

    // Shows the canvas at `scale` with its top `offsetY` pixels above the port.
    void showAt(float scale, float offsetY)
    {
        port.targetScale = scale;
        port.targetX = 0;
        port.targetY = offsetY;
        port.clampTarget();
        port.jumpToTarget();
    }
};

TEST_F(ViewportGestures, APanMovesTheViewExactlyAsFarAsTheHand)
{
    // The left wall of the cabinets, where nothing can be played.
    const juce::Point<float> hand{20, 400};
    struct Case {
        float scale;
        int events;
        float step; // viewport pixels per event, down
    };
    for (const Case k :
         {Case{1.0f, 10, 5}, Case{1.0f, 10, 1}, Case{1.0f, 10, -5}, Case{1.4f, 10, 5}, Case{1.4f, 40, -1}}) {
        showAt(k.scale, -600);
        expectEmptyPanel(hand);
        const float start = port.offsetY;
        mouse.press(onCanvas(hand));
        ASSERT_TRUE(canvas.panning);
        auto at = hand;
        for (int i = 0; i < k.events; ++i) {
            at.y += k.step;
            mouse.dragTo(onCanvas(at)); // the canvas has moved under the hand since the last event
        }
        mouse.release();
        // Dragged down, the view goes on to what lies below, as far as the hand went.
        EXPECT_NEAR(port.offsetY, start - k.step * static_cast<float>(k.events), 1e-3f)
            << "scale " << k.scale << ", " << k.events << " events of " << k.step;
        EXPECT_EQ(port.offsetY, port.targetY) << "a pan jumps, it does not glide";
    }
}

TEST_F(ViewportGestures, TheWheelOverEmptyPanelShowsWhatLiesAboveWhenTurnedUp)
{
    f.editor->setView(1, false); // CONSOLE: the sequencer lies above, the keyboard below
    const juce::Point<float> hand{20, 400};
    expectEmptyPanel(hand);
    const float console = port.offsetY;
    ASSERT_LT(console, -300.0f);

    mouse.wheel(onCanvas(hand), 0.5f); // up
    EXPECT_NEAR(port.offsetY, console + 80, 1e-3f) << "the canvas moves down: the cabinet above comes into view";
    mouse.wheel(onCanvas(hand), -0.5f); // down
    EXPECT_NEAR(port.offsetY, console, 1e-3f);
    mouse.wheel(onCanvas(hand), 0.5f, true); // a reversed wheel reports its turn the other way round
    EXPECT_NEAR(port.offsetY, console - 80, 1e-3f);

    // Up far enough it stops at the top of the canvas.
    for (int i = 0; i < 20; ++i)
        mouse.wheel(onCanvas(hand), 1.0f);
    EXPECT_EQ(port.offsetY, 0.0f);
}

} // namespace
