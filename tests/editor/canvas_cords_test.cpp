// Plugging, moving and pulling patch cords with the mouse on the canvas of an
// open editor; the processor's cord list is the truth.

#include "canvas_mouse.h"
#include "editor_test_support.h"
#include "jack_table.h"
#include "patch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using namespace editor_testing;

struct PanelCords : CanvasTest {
    static int J(const char* id) { return findJackIndex(id); }
    juce::Point<float> at(const char* id)
    {
        const int j = J(id);
        const auto p = canvas.jackPoints[static_cast<size_t>(j)].socket;
        EXPECT_EQ(canvas.jackAt(p), j) << id;
        return p;
    }
    void plug(const char* from, const char* to) { mouse.drag(at(from), at(to)); }
    void plug(const char* from, const char* to, juce::ModifierKeys mods) { mouse.drag(at(from), at(to), 10, mods); }
    // The list as "src>dst colour" texts.
    std::vector<std::string> cords()
    {
        std::vector<std::string> out;
        for (const auto& c : processor.getCables())
            out.push_back(std::string(jackDefs[c.src].id) + ">" + jackDefs[c.dst].id + " " + c.colour.toStdString());
        return out;
    }
    using L = std::vector<std::string>;
    // One timer tick, 33 ms after the last.
    void tick()
    {
        canvas.lastTick = juce::Time::getMillisecondCounterHiRes() - 33;
        canvas.timerCallback();
    }
};

TEST_F(PanelCords, NewCordsCycleThroughTheSixColoursAndPickingUpDoesNotAdvance)
{
    const char* outs[] = {"vco1_saw", "vco2_saw", "vco3_saw", "noise_white", "lfo1_out", "lfo2_out", "vco1_tri"};
    const char* ins[] = {"vcf1_in", "vcf2_in", "vca1_in", "vca2_in", "rev_in", "vcf1_cv", "vcf2_cv"};
    for (int i = 0; i < 6; ++i)
        plug(outs[i], ins[i]);
    // Pick up the first cord by its input end and drop it back: no new colour.
    plug("vcf1_in", "vcf1_in");
    plug(outs[6], ins[6]);
    EXPECT_EQ(cords(),
              (L{"vco2_saw>vcf2_in yellow", "vco3_saw>vca1_in blue", "noise_white>vca2_in green",
                 "lfo1_out>rev_in white", "lfo2_out>vcf1_cv black", "vco1_saw>vcf1_in red", "vco1_tri>vcf2_cv red"}));
    EXPECT_EQ(canvas.colourCounter, 7);
}

TEST_F(PanelCords, APressStartsACordThatExistsOnlyInTheHandUntilDropped)
{
    mouse.press(at("vco1_saw"));
    EXPECT_TRUE(canvas.draggingCable);
    EXPECT_EQ(canvas.dragFromJack, J("vco1_saw"));
    EXPECT_EQ(canvas.dragColour, "red");
    const auto plugTop = canvas.jackPoints[static_cast<size_t>(J("vco1_saw"))].plugTop;
    EXPECT_NEAR(canvas.dragRope.length, plugTop.getDistanceFrom(at("vco1_saw")) + 40.0f, 1e-3f)
        << "from the plug top to the press, plus 40";
    EXPECT_TRUE(processor.getCables().empty());

    mouse.dragTo(at("vcf1_in"));
    EXPECT_EQ(canvas.hoverTarget, J("vcf1_in"));
    mouse.dragTo(at("vco2_saw")); // an output refuses an output
    EXPECT_EQ(canvas.hoverTarget, -1);
    mouse.dragTo({5, 5});
    EXPECT_EQ(canvas.hoverTarget, -1);
    mouse.release(); // dropped on nothing: it vanishes
    EXPECT_FALSE(canvas.draggingCable);
    EXPECT_TRUE(processor.getCables().empty());
}

TEST_F(PanelCords, TheDropTakesTheLastDragPositionNotTheRelease)
{
    mouse.press(at("vco1_saw"));
    mouse.dragTo(at("vcf1_in"));
    mouse.at = {5, 5}; // the release event lies elsewhere
    mouse.release();
    EXPECT_EQ(cords(), (L{"vco1_saw>vcf1_in red"}));
}

TEST_F(PanelCords, APluggedCordKeepsItsHandShapeAndSettlesToItsSpan)
{
    plug("vcf1_in", "vco1_saw"); // dragged from the input, dropped on the output
    EXPECT_EQ(cords(), (L{"vco1_saw>vcf1_in red"}));
    ASSERT_EQ(canvas.drawnCables.size(), 1u);
    const auto& drawn = canvas.drawnCables[0];
    const auto src = canvas.jackPoints[static_cast<size_t>(J("vco1_saw"))].plugTop;
    const auto dst = canvas.jackPoints[static_cast<size_t>(J("vcf1_in"))].plugTop;
    EXPECT_NEAR(drawn.rope.length, src.getDistanceFrom(dst) * 1.16f + 46.0f, 1e-3f);
    EXPECT_EQ(drawn.rope.motion, 1.0f);
    // Turned end for end: point 0 at the output. In the hand, point 0 stood at
    // the input and point 21 at the mouse, which the timer never stepped here.
    EXPECT_EQ(drawn.rope.points.back(), canvas.jackPoints[static_cast<size_t>(J("vcf1_in"))].plugTop);
}

TEST_F(PanelCords, PickingUpAnInputsCordAndDroppingItOnAnotherInputMovesIt)
{
    plug("vco1_saw", "vcf1_in");
    plug("lfo1_out", "vca1_in");
    mouse.press(at("vcf1_in"));
    EXPECT_TRUE(canvas.draggingCable);
    EXPECT_EQ(canvas.dragFromJack, J("vco1_saw"));
    EXPECT_EQ(canvas.dragColour, "red");
    EXPECT_EQ(cords(), (L{"lfo1_out>vca1_in yellow"})) << "in the hand it connects nothing";
    EXPECT_EQ(canvas.drawnCables.size(), 1u);
    mouse.dragTo(at("vcf2_in"));
    mouse.release();
    EXPECT_EQ(cords(), (L{"lfo1_out>vca1_in yellow", "vco1_saw>vcf2_in red"}));
    EXPECT_EQ(canvas.drawnCables.size(), 2u);
}

TEST_F(PanelCords, ShiftStartsASecondCordFromAnOutputButPicksUpAtAnInput)
{
    plug("vco1_saw", "vcf1_in");
    plug("vco1_saw", "vcf2_in", juce::ModifierKeys(CanvasMouse::left | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(cords(), (L{"vco1_saw>vcf1_in red", "vco1_saw>vcf2_in yellow"}));

    // Without Shift a press on the output takes the cord added there last;
    // let go anywhere else, it is gone.
    mouse.press(at("vco1_saw"));
    EXPECT_EQ(canvas.dragFromJack, J("vcf2_in"));
    EXPECT_EQ(canvas.dragColour, "yellow");
    mouse.dragTo({5, 5});
    mouse.release();
    EXPECT_EQ(cords(), (L{"vco1_saw>vcf1_in red"}));

    mouse.press(at("vcf1_in"), juce::ModifierKeys(CanvasMouse::left | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(canvas.dragFromJack, J("vco1_saw"));
    EXPECT_EQ(canvas.dragColour, "red");
    mouse.dragTo({5, 5});
    mouse.release();
    EXPECT_TRUE(cords().empty());
}

TEST_F(PanelCords, ACordDroppedOnAFedInputReplacesItsCord)
{
    plug("vco1_saw", "vcf1_in");
    plug("lfo1_out", "vca1_in");
    plug("noise_white", "vcf1_in");
    EXPECT_EQ(cords(), (L{"lfo1_out>vca1_in yellow", "noise_white>vcf1_in blue"}));
}

TEST_F(PanelCords, AltOrARightPressPullsEveryCordOutOfAJack)
{
    plug("vco1_saw", "vcf1_in");
    plug("vco1_saw", "vcf2_in", juce::ModifierKeys(CanvasMouse::left | juce::ModifierKeys::shiftModifier));
    plug("lfo1_out", "vca1_in");
    const int before = processor.routingVersion.load();
    mouse.click(at("vco1_saw"), juce::ModifierKeys(CanvasMouse::left | juce::ModifierKeys::altModifier));
    EXPECT_EQ(cords(), (L{"lfo1_out>vca1_in blue"}));
    EXPECT_FALSE(canvas.draggingCable);
    mouse.click(at("vca1_in"), juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE(cords().empty());
    mouse.click(at("out_l"), juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)); // an empty jack
    EXPECT_EQ(processor.routingVersion.load(), before + 3) << "republished every time";
    EXPECT_TRUE(canvas.drawnCables.empty());
}

TEST_F(PanelCords, TheTwoMultiplesNeverFeedEachOther)
{
    plug("mult1_2", "mult1_4");
    EXPECT_TRUE(cords().empty()) << "two jacks of one multiple";
    plug("mult1_2", "mult2_3");
    EXPECT_EQ(cords(), (L{"mult2_3>mult1_2 yellow"})) << "the drop feeds";
    plug("mult2_1", "mult1_5");
    EXPECT_EQ(cords().size(), 1u) << "the opposite direction is refused";
    plug("mult1_3", "mult2_4");
    // The refused drops took their colours too (red, blue).
    EXPECT_EQ(cords(), (L{"mult2_3>mult1_2 yellow", "mult2_4>mult1_3 green"}));
}

TEST_F(PanelCords, ACordDroppedBackOnItsJackGoesToTheEndOfTheList)
{
    plug("vco1_saw", "vcf1_in");
    plug("lfo1_out", "vca1_in");
    plug("vcf1_in", "vcf1_in");
    EXPECT_EQ(cords(), (L{"lfo1_out>vca1_in yellow", "vco1_saw>vcf1_in red"}));
}

// With a patch as large as the readers keep, a new list keeps the rope of
// every cord whose two jacks are unchanged, wherever it now stands, and hangs
// a new rope only for a cord that joins other jacks.
TEST_F(PanelCords, EveryUnchangedCordOfALargestPatchKeepsItsRope)
{
    const Cable absent{J("vco1_saw"), J("vcf1_in"), "red"};
    std::vector<Cable> list;
    for (int src = 0; src < numJacks; ++src)
        for (int dst = 0; dst < numJacks; ++dst)
            if (cordMayJoin(src, dst) && !(src == absent.src && dst == absent.dst))
                list.push_back({src, dst, "red"});
    processor.setCables(list);
    ASSERT_EQ(canvas.drawnCables.size(), static_cast<size_t>(maxPatchCords - 1));
    // Each rope marked by where its cord stood.
    std::map<std::pair<int, int>, float> mark;
    for (size_t k = 0; k < canvas.drawnCables.size(); ++k) {
        auto& drawn = canvas.drawnCables[k];
        drawn.rope.points[10].x = -1.0f - static_cast<float>(k);
        mark[{drawn.src, drawn.dst}] = drawn.rope.points[10].x;
    }

    std::reverse(list.begin(), list.end());
    list[7] = absent;
    processor.setCables(list);
    ASSERT_EQ(canvas.drawnCables.size(), list.size());
    for (size_t k = 0; k < list.size(); ++k) {
        const auto& drawn = canvas.drawnCables[k];
        ASSERT_EQ(drawn.src, list[k].src);
        ASSERT_EQ(drawn.dst, list[k].dst);
        if (k != 7) {
            ASSERT_EQ(drawn.rope.points[10].x, (mark[{drawn.src, drawn.dst}])) << k;
        }
    }
    EXPECT_EQ(canvas.drawnCables[7].rope.motion, 1.0f) << "a cord that joins other jacks gets a new rope";
    EXPECT_GT(canvas.drawnCables[7].rope.points[10].x, 0.0f);
}

// Two entries of the same pair, as a list handed over whole may hold, both
// take the rope of the first drawn cord of that pair.
TEST_F(PanelCords, TwoEntriesOfOnePairTakeTheFirstDrawnRope)
{
    const Cable a{J("vco1_saw"), J("vcf1_in"), "red"}, b{J("lfo1_out"), J("vca1_in"), "blue"};
    processor.setCables({a, b, a});
    canvas.drawnCables[0].rope.points[10].x = 1234;
    canvas.drawnCables[2].rope.points[10].x = 5678;
    processor.setCables({b, a, a});
    EXPECT_EQ(canvas.drawnCables[1].rope.points[10].x, 1234);
    EXPECT_EQ(canvas.drawnCables[2].rope.points[10].x, 1234);
}

TEST_F(PanelCords, APresetLoadKeepsTheRopesOfUnchangedCords)
{
    plug("vco1_saw", "vcf1_in");
    plug("lfo1_out", "vca1_in");
    for (int i = 0; i < 5; ++i)
        tick();
    const auto kept = canvas.drawnCables[0].rope.points;
    auto list = processor.getCables();
    list[1].dst = J("vca2_in");
    list[0].colour = "green";
    processor.setCables(list);
    ASSERT_EQ(canvas.drawnCables.size(), 2u);
    EXPECT_EQ(canvas.drawnCables[0].rope.points, kept);
    EXPECT_EQ(canvas.drawnCables[0].colour, "green");
    EXPECT_EQ(canvas.drawnCables[1].rope.motion, 1.0f) << "a new pair gets a new rope";
}

TEST_F(PanelCords, ACordDroppedBeforeTheTimerMovedItSagsWithinASecondAndComesToRest)
{
    // Press, move and release between two canvas ticks, or with one or two
    // ticks in the hand: the rope must still fall to the shape a cord of its
    // length hangs in, however little it swung in the hand.
    const auto a = canvas.jackPoints[static_cast<size_t>(J("vcf1_out"))].plugTop;
    const auto b = canvas.jackPoints[static_cast<size_t>(J("vcf1_in"))].plugTop;
    zq::CableRope hanging;
    hanging.init(a, b, 1.16f, 46.0f);
    for (int i = 0; i < 400; ++i)
        hanging.step(a, b, 0.033f);
    const auto middle = [](const zq::CableRope& r) { return (r.points[10] + r.points[11]) * 0.5f; };
    const auto straight = (a + b) * 0.5f;
    ASSERT_GT(middle(hanging).getDistanceFrom(straight), 20.0f)
        << "a cord of this span hangs well off the straight line";

    for (const int ticksInHand : {0, 1, 2}) {
        processor.setCables({});
        mouse.press(at("vcf1_out"));
        mouse.dragTo((at("vcf1_out") + at("vcf1_in")) * 0.5f);
        for (int i = 0; i < ticksInHand; ++i)
            tick();
        mouse.dragTo(at("vcf1_in"));
        mouse.release();
        ASSERT_EQ(canvas.drawnCables.size(), 1u);
        const auto& rope = canvas.drawnCables[0].rope;

        for (int i = 0; i < 30; ++i) // a second
            tick();
        EXPECT_LT(middle(rope).getDistanceFrom(middle(hanging)), 4.0f)
            << ticksInHand << " ticks in the hand: it does not hang as a cord of its length";
        // Still swinging a little; damping brings it to rest soon after.
        int ticks = 30;
        for (; ticks < 90 && rope.motion >= zq::CableRope::restingMotion; ++ticks)
            tick();
        EXPECT_LT(rope.motion, zq::CableRope::restingMotion) << ticksInHand << " ticks in the hand: still moving";
        EXPECT_LT(middle(rope).getDistanceFrom(middle(hanging)), 2.0f) << ticksInHand << " ticks in the hand";
        EXPECT_FALSE(rope.settling) << "at rest it is left alone";
    }
}

TEST_F(PanelCords, ACordPickedUpByItsSourceEndHangsFromItsDestination)
{
    plug("vco1_saw", "vcf1_in");
    for (int i = 0; i < 3; ++i)
        tick();
    const auto before = canvas.drawnCables.at(0).rope;
    const int counter = canvas.colourCounter;

    mouse.press(at("vco1_saw"));
    EXPECT_TRUE(canvas.draggingCable);
    EXPECT_EQ(canvas.dragFromJack, J("vcf1_in")) << "the other end stays plugged";
    EXPECT_EQ(canvas.dragColour, "red");
    EXPECT_EQ(canvas.colourCounter, counter);
    EXPECT_TRUE(cords().empty()) << "in the hand it connects nothing";
    // Turned end for end: point 0 stands at the fixed end, the destination.
    for (size_t i = 0; i < before.points.size(); ++i) {
        EXPECT_EQ(canvas.dragRope.points[i], before.points[before.points.size() - 1 - i]) << i;
        EXPECT_EQ(canvas.dragRope.previous[i], before.previous[before.points.size() - 1 - i]) << i;
    }

    // Plugged into another output, that output becomes the source.
    mouse.dragTo(at("vco2_saw"));
    EXPECT_EQ(canvas.hoverTarget, J("vco2_saw"));
    mouse.release();
    EXPECT_EQ(cords(), (L{"vco2_saw>vcf1_in red"}));
    ASSERT_EQ(canvas.drawnCables.size(), 1u);
    EXPECT_EQ(canvas.drawnCables[0].rope.points.back(), canvas.jackPoints[static_cast<size_t>(J("vcf1_in"))].plugTop)
        << "turned back: point 21 at the destination";
}

} // namespace
