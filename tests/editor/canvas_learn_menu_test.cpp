// The panel's MIDI learn menu: its items as they would show, what choosing
// them does, and a learned controller moving the control on the panel.

#include "canvas_mouse.h"
#include "editor_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace editor_testing;

// One menu entry reduced to what these tests compare: its id, its text, and whether it is enabled
// and ticked. The defaulted equality compares all four fields, so a whole vector of them can be
// checked against an expected list with EXPECT_EQ.
struct Item {
    int id;
    std::string text;
    bool enabled;
    bool ticked;
    bool operator==(const Item&) const = default;
};
// Lets gtest print an Item in a failure message, as {id "text" enabled ticked}, with the two flags
// shown as 1 or 0.
std::ostream& operator<<(std::ostream& s, const Item& i)
{
    return s << "{" << i.id << " \"" << i.text << "\" " << i.enabled << " " << i.ticked << "}";
}

// Walks the menu's items in order with JUCE's MenuItemIterator and copies each one into an Item;
// an empty menu gives an empty vector.
std::vector<Item> items(const juce::PopupMenu& menu)
{
    std::vector<Item> out;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const auto& i = it.getItem();
        out.push_back({i.itemID, i.text.toStdString(), i.isEnabled, i.isTicked});
    }
    return out;
}

struct PanelLearnMenu : CanvasTest {
    // One block carrying a controller message, as the host would send it.
    void controller(int number, int value)
    {
        // Two channels of 64 samples, matching the block size given to prepareToPlay in SetUp.
        juce::AudioBuffer<float> buffer(2, 64);
        juce::MidiBuffer midi;
        // A controller message on MIDI channel 1, placed at sample 0 of the block.
        midi.addEvent(juce::MidiMessage::controllerEvent(1, number, value), 0);
        processor.processBlock(buffer, midi);
    }
    // Prepares the processor at 48 kHz with 64-sample blocks before any test sends it a block
    // through controller.
    void SetUp() override { processor.prepareToPlay(48000, 64); }
};

TEST_F(PanelLearnMenu, AControlWithoutAControllerOffersLearning)
{
    // With no controller mapped to the control, item 2 only reports that and is disabled, so there
    // is nothing to clear.
    EXPECT_EQ(items(canvas.learnMenuItems("vcf1_cutoff")),
              (std::vector<Item>{{1, "MIDI Learn", true, false}, {2, "No MIDI CC assigned", false, false}}));
}

TEST_F(PanelLearnMenu, ABoundControlOffersToClearItsController)
{
    // ccMap is indexed by controller number and holds a parameter index; after clearing, the entry
    // reads -1.
    const int target = processor.paramIds.indexOf("vcf1_cutoff");
    processor.ccMap[7].store(target);
    processor.ccMap[20].store(target); // the lowest is named
    EXPECT_EQ(items(canvas.learnMenuItems("vcf1_cutoff")),
              (std::vector<Item>{{1, "MIDI Learn", true, false}, {2, "Clear MIDI CC 7", true, false}}));
    // Choosing item 2 clears every controller bound to the control, both 7 and 20 here, not only
    // the one the menu named.
    canvas.learnMenuFinished("vcf1_cutoff", 2);
    EXPECT_EQ(processor.ccMap[7].load(), -1);
    EXPECT_EQ(processor.ccMap[20].load(), -1);
    EXPECT_EQ(items(canvas.learnMenuItems("vcf1_cutoff"))[1], (Item{2, "No MIDI CC assigned", false, false}));
}

TEST_F(PanelLearnMenu, WhileLearningWaitsEveryMenuSaysSoAndClearingStillWorks)
{
    processor.ccMap[3].store(processor.paramIds.indexOf("vco1_pw"));
    // Choosing item 1 arms learning, and learnTarget holds the parameter index of vcf1_cutoff.
    canvas.learnMenuFinished("vcf1_cutoff", 1);
    EXPECT_TRUE(processor.learnArmed.load());
    EXPECT_EQ(processor.learnTarget.load(), processor.paramIds.indexOf("vcf1_cutoff"));
    EXPECT_EQ(items(canvas.learnMenuItems("vco1_pw")),
              (std::vector<Item>{{1, "Waiting for a MIDI CC...", false, false}, {2, "Clear MIDI CC 3", true, false}}));
    canvas.learnMenuFinished("vco1_pw", 2);
    EXPECT_EQ(processor.ccMap[3].load(), -1);
}

TEST_F(PanelLearnMenu, ADismissedMenuChangesNothing)
{
    const int target = processor.paramIds.indexOf("vco1_pw");
    processor.ccMap[9].store(target);
    // A result of 0 is a dismissed menu: learning stays unarmed and controller 9 keeps its
    // binding.
    canvas.learnMenuFinished("vco1_pw", 0);
    EXPECT_FALSE(processor.learnArmed.load());
    EXPECT_EQ(processor.ccMap[9].load(), target);
}

TEST_F(PanelLearnMenu, ALearnedControllerMovesTheControlOnThePanel)
{
    canvas.learnMenuFinished("vcf1_cutoff", 1);
    controller(74, 10); // captured for learning, bound at the next block
    // Value 127 is the top of the controller's range, so the bound slider reads 1.0.
    controller(74, 127);
    EXPECT_EQ(items(canvas.learnMenuItems("vcf1_cutoff"))[1], (Item{2, "Clear MIDI CC 74", true, false}));
    auto& slider = control(canvas, "vcf1_cutoff");
    EXPECT_EQ(canvas.controlValue(slider), 1.0f);

    // The timer sees the change and repaints only that slider.
    canvas.debugPaint = true;
    // A first tick takes in the current values, so the counters reset below measure only the
    // change brought by value 0.
    canvas.timerCallback();
    canvas.paintRects = 0;
    canvas.changedControls = 0;
    controller(74, 0);
    canvas.timerCallback();
    EXPECT_EQ(canvas.changedControls, 1);
    EXPECT_EQ(canvas.paintRects, 1);
}

TEST_F(PanelLearnMenu, AMenuAnsweredAfterTheEditorClosedDoesNothing)
{
    auto choose = canvas.learnMenuCallback("vcf1_cutoff");
    // The callback is taken while the editor lives and called after it is gone; it must not arm
    // learning.
    f.editor.reset();
    choose(1);
    EXPECT_FALSE(processor.learnArmed.load());

    // While the canvas lives the same callback arms learning.
    EditorFixture g;
    g.canvas().learnMenuCallback("vcf1_cutoff")(1);
    EXPECT_TRUE(g.processor->learnArmed.load());
}

TEST_F(PanelLearnMenu, AnUnknownIdArmsNothingItCouldBind)
{
    EXPECT_EQ(items(canvas.learnMenuItems("no_such_control"))[1], (Item{2, "No MIDI CC assigned", false, false}));
    // An unknown id has no parameter index, so learnTarget stays -1.
    canvas.learnMenuFinished("no_such_control", 1);
    EXPECT_EQ(processor.learnTarget.load(), -1);
}

TEST_F(PanelLearnMenu, ARightPressOnAKnobLeavesItAndTheGestureAlone)
{
    auto& knob = control(canvas, "vco1_pw");
    canvas.setControlValue(knob, 0.3f);
    HostLog host(processor);
    mouse.press(knob.box.getCentre(), juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    // A right press starts no drag, so the later movement leaves the knob at 0.3 and the host sees
    // no call.
    EXPECT_EQ(canvas.dragging, nullptr);
    mouse.dragBy(0, -50);
    mouse.release();
    EXPECT_EQ(canvas.controlValue(knob), 0.3f);
    EXPECT_TRUE(host.calls.empty());
    juce::PopupMenu::dismissAllActiveMenus();
}

} // namespace
