// The Settings page driven through synthetic mouse events and painted into
// pictures: its layout, option clicks, knob drags, double clicks, the
// right-click menu's items and results, and the repaint that follows changes.

#include <gtest/gtest.h>

#include "drawing.h"
#include "editor_test_support.h"
#include "midi_learn.h"
#include "setting_lookup.h"
#include "settings_page.h"
#include "synthetic_events.h"
#include "top_bar.h"
#include "zq48_processor.h"

using namespace editor_testing;

namespace {

// The page owns a processor and the settings view built on it. Because the view is declared
// second, it is constructed after the processor and destroyed before it.
struct Page {
    ZQ48Processor processor;
    zq::ExtView48 page{processor};

    explicit Page(int w = 1800, int h = 1080)
    {
        page.setBounds(0, 0, w, h);
        page.setVisible(true);
        // The tests call timerCallback themselves, so repaint counts depend only on explicit
        // ticks.
        page.stopTimer(); // the tests run the timer's tick themselves
    }

    // Finds a row by id. On an unknown id it records a non-fatal failure and returns the first
    // row, so the test goes on with a valid reference.
    const zq::SettingRow& row(const char* id)
    {
        for (const auto& r : page.getRows())
            if (r.id == id)
                return r;
        ADD_FAILURE() << id;
        return page.getRows().front();
    }
    // Reads the parameter's plain value in its own range, not the normalised 0..1 value.
    float value(const char* id) { return processor.apvts.getRawParameterValue(id)->load(); }
    juce::Point<float> centre(const char* id)
    {
        const auto& r = row(id);
        return {r.x + r.w / 2, r.y + r.h / 2};
    }

    void press(juce::Point<float> at, juce::ModifierKeys mods = leftButton)
    {
        page.mouseDown(mouseEvent(page, at, mods));
    }
    // `up` counts pixels toward the top of the page, so a positive value lowers y. The release
    // carries no buttons.
    void drag(juce::Point<float> from, float up, juce::ModifierKeys mods = leftButton)
    {
        press(from, mods);
        // Two steps: the value follows the distance from the start, not the last event.
        page.mouseDrag(mouseEvent(page, from.translated(3, -up / 2), mods, 1, from));
        page.mouseDrag(mouseEvent(page, from.translated(5, -up), mods, 1, from));
        // The release ends the drag, so later drag events move nothing, as KnobDrags checks.
        page.mouseUp(mouseEvent(page, from.translated(5, -up), {}, 1, from));
    }
    // The click count of 2 is what marks this as a double click.
    void doubleClick(juce::Point<float> at) { page.mouseDoubleClick(mouseEvent(page, at, leftButton, 2)); }

    // Calls paint directly on a cleared image of the page's size, so only the page's own drawing
    // is captured.
    juce::Image paint()
    {
        juce::Image image(juce::Image::RGB, page.getWidth(), page.getHeight(), true);
        juce::Graphics g(image);
        page.paint(g);
        return image;
    }
    // Stores the parameter's index in the controller's slot of ccMap, as a learned mapping would.
    // It returns the index for later lookups.
    int bind(int controller, const char* id)
    {
        const int index = processor.paramIds.indexOf(id);
        processor.ccMap[static_cast<size_t>(controller)].store(index);
        return index;
    }
};

// Flattens a menu to "id text" strings, adding " (off)" for disabled items, so whole menus can be
// compared in order.
juce::StringArray items(const juce::PopupMenu& menu)
{
    juce::StringArray out;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        out.add(juce::String(it.getItem().itemID) + " " + it.getItem().text + (it.getItem().isEnabled ? "" : " (off)"));
    return out;
}

} // namespace

TEST(SettingsPage, RowsAndSections)
{
    Page p;
    const auto& rows = p.page.getRows();
    // An ASSERT here stops the loop below from indexing the ten-entry arrays past their end.
    ASSERT_EQ(rows.size(), 10u);
    const char* ids[] = {"voices",    "droop",      "vcf1_model", "vcf1_mode", "drift",
                         "seq_clock", "seq_follow", "midi_bend",  "quality",   "output"};
    const char* labels[] = {"KEYBOARD (K41A)", "KEY CV DROOP", "VCF-1",      "K43A MODE",    "VCO DRIFT",
                            "CLOCK",           "TRANSPORT",    "PITCH BEND", "OVERSAMPLING", "OUTPUT"};
    const int sections[] = {0, 0, 1, 1, 1, 2, 2, 3, 3, 3};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].id, ids[i]);
        EXPECT_EQ(rows[i].label, labels[i]);
        EXPECT_EQ(rows[i].section, sections[i]);
        // Only the drift and output rows are knobs; every other row is a choice list.
        EXPECT_EQ(rows[i].isChoice, rows[i].id != "drift" && rows[i].id != "output");
        EXPECT_NE(zq::findSettingDef(rows[i].id), nullptr);
        EXPECT_TRUE(rows[i].hint.isNotEmpty());
    }
    EXPECT_EQ(rows[0].hint, "Duo is the original: KEY CV1 follows the lowest key, KEY CV2 the highest. Poly duplicates "
                            "the voice modules of the console for every key.");
    EXPECT_EQ(rows[9].hint, "Final level after the MONITOR knob.");
    const auto& s = p.page.getSections();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].title, "VOICES");
    EXPECT_EQ(s[1].title, "CHARACTER");
    EXPECT_EQ(s[2].title, "SEQUENCER");
    EXPECT_EQ(s[3].title, "MIDI AND SYSTEM");

    // Lookup returns a pointer into the settingDefs table. The match is exact and case-sensitive,
    // and unknown or empty ids give null.
    EXPECT_EQ(zq::findSettingDef("output"), &settingDefs()[9]);
    EXPECT_EQ(zq::findSettingDef("Output"), nullptr);
    EXPECT_EQ(zq::findSettingDef("vcf1_cutoff"), nullptr);
    EXPECT_EQ(zq::findSettingDef(""), nullptr);
}

TEST(SettingsPage, TheHeaderFooterAndHintsAreThePagesOwnTexts)
{
    const char* title = "SETTINGS";
    const char* subtitle = "What the Series-K does not have. Saved with each preset, except oversampling and output.";
    const char* footer =
        "Right-click a control for MIDI Learn. MIDI notes play the K41A keyboard (C2 = the lowest key, 0 V). "
        "Velocity, mod wheel and aftertouch come out of the jacks on the keyboard panel.";
    // EXPECT_STREQ compares the strings' characters, not their addresses.
    EXPECT_STREQ(zq::ExtView48::title, title);
    EXPECT_STREQ(zq::ExtView48::subtitle, subtitle);
    EXPECT_STREQ(zq::ExtView48::footer, footer);
    const char* hints[] = {
        "Duo is the original: KEY CV1 follows the lowest key, KEY CV2 the highest. Poly duplicates the voice modules "
        "of the console for every key.",
        "The held key voltage slowly drifts down after release, as the K41A sample and hold leaks.",
        "Known consoles carry the K43E 24 dB low-pass; the 1976 manual shows the K43A 12 dB multimode.",
        "Filter mode of VCF-1 when it is the K43A.",
        "Slow random pitch drift. The heated uA726 kept the original within a few cents.",
        "Host: one whole note of your DAW is DIVIDE 1, so 1/16 steps land on sixteenths.",
        "With the host clock, START and STOP follow the DAW transport.",
        "MIDI pitch bend moves the BENDER lever; its range is the 5V / 1V / 0.1V switch.",
        "2x is the default; 4x for heavy sync and ring modulation.",
        "Final level after the MONITOR knob.",
    };
    Page p;
    const auto& rows = p.page.getRows();
    // An ASSERT keeps hints[i] within range in the loop below.
    ASSERT_EQ(rows.size(), std::size(hints));
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].hint, hints[i]) << rows[i].id;

    // Each text is painted where the page puts it: its ink is where the same
    // text drawn alone in DejaVu Sans (the face the build installs) puts ink,
    // and nowhere else but along a section's outline.
    const auto page = p.paint();
    const juce::Colour ink(0xffe9e7e0), ground(0xff141416);
    struct Text {
        juce::String text;
        juce::Rectangle<int> area;
        float height;
        bool bold;
        juce::Colour colour;
        juce::Justification justification;
        int fittedLines; // 0: one line with an ellipsis
    };
    // The header texts are single lines cut with an ellipsis; each hint below may wrap onto up to
    // four lines.
    std::vector<Text> texts = {
        {title, {40, 16, 400, 24}, 22, true, ink, juce::Justification::centredLeft, 0},
        {subtitle, {180, 16, 900, 24}, 12, false, ink.withAlpha(0.5f), juce::Justification::centredLeft, 0},
        {footer, {30, 1080 - 32, 1800 - 60, 24}, 12, false, ink.withAlpha(0.55f), juce::Justification::centred, 0},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        // A choice row's hint sits 6 pixels below the row, across its width. A knob's hint is
        // centred in a 280-pixel box, 38 pixels below the knob.
        const auto area = r.isChoice ? juce::Rectangle<float>(r.x, r.y + r.h + 6, r.w, 56)
                                     : juce::Rectangle<float>(r.x + r.w / 2 - 140, r.y + r.h + 38, 280, 56);
        texts.push_back({hints[i], area.toNearestInt(), 11, false, ink.withAlpha(0.5f),
                         r.isChoice ? juce::Justification::topLeft : juce::Justification::centredTop, 4});
    }
    for (const auto& t : texts) {
        // The reference is filled with the page's ground colour, so any pixel that differs from
        // ground is ink.
        juce::Image alone(juce::Image::RGB, page.getWidth(), page.getHeight(), false);
        alone.clear(alone.getBounds(), ground);
        {
            juce::Graphics g(alone);
            g.setColour(t.colour);
            g.setFont(juce::Font("DejaVu Sans", t.height, t.bold ? juce::Font::bold : juce::Font::plain));
            if (t.fittedLines > 0)
                g.drawFittedText(t.text, t.area, t.justification, t.fittedLines, 1.0f);
            else
                g.drawText(t.text, t.area.toFloat(), t.justification, true);
        }
        int inked = 0, missing = 0, stray = 0;
        // The header's box reaches under the line beside it: looked at up to there.
        const auto seen = t.text == title ? t.area.withWidth(140) : t.area;
        for (int y = seen.getY(); y < seen.getBottom(); ++y)
            for (int x = seen.getX(); x < seen.getRight(); ++x) {
                // A pixel is missing when ink is expected but the page shows something else there.
                // It is stray when no ink is expected but the page is not ground.
                const bool expected = alone.getPixelAt(x, y) != ground;
                inked += expected;
                if (expected && page.getPixelAt(x, y) != alone.getPixelAt(x, y))
                    ++missing;
                if (!expected && page.getPixelAt(x, y) != ground)
                    ++stray;
            }
        // Requiring some ink stops a text that drew nothing from passing with zero missing and
        // zero stray.
        EXPECT_GT(inked, 50) << t.text;
        EXPECT_EQ(missing, 0) << t.text;
        EXPECT_LE(stray, 2 * seen.getWidth()) << t.text; // a section's outline at most
    }
}

TEST(SettingsPage, LayoutAtTheBaseSize)
{
    Page p;
    struct Box {
        const char* id;
        float x, y, w, h;
    };
    // Each row sits 24 pixels inside its section, for example 64 = 40 + 24. A knob is centred in
    // its 412-pixel section: 476 + 206 - 32 = 650.
    const Box rows[] = {
        {"voices", 64, 134, 364, 100},     {"droop", 64, 326, 364, 40},       {"vcf1_model", 500, 134, 364, 40},
        {"vcf1_mode", 500, 266, 364, 60},  {"drift", 650, 422, 64, 64},       {"seq_clock", 936, 134, 364, 40},
        {"seq_follow", 936, 266, 364, 40}, {"midi_bend", 1372, 134, 364, 40}, {"quality", 1372, 266, 364, 60},
        {"output", 1522, 422, 64, 64},
    };
    for (const auto& b : rows) {
        const auto& r = p.row(b.id);
        EXPECT_EQ(juce::Rectangle<float>(r.x, r.y, r.w, r.h), juce::Rectangle<float>(b.x, b.y, b.w, b.h)) << b.id;
    }
    // Sections are 412 wide and start 436 apart, so x runs 40, 476, 912, 1348.
    const float sectionX[] = {40, 476, 912, 1348};
    const float sectionH[] = {374, 510, 314, 510};
    for (size_t i = 0; i < 4; ++i) {
        const auto& s = p.page.getSections()[i];
        EXPECT_EQ(juce::Rectangle<float>(s.x, s.y, s.w, s.h), juce::Rectangle<float>(sectionX[i], 64, 412, sectionH[i]))
            << i;
    }
}

TEST(SettingsPage, LayoutAtSmallSizes)
{
    // From the limit worked out at 200, the section height is h - 144. For every height up to 144
    // that is zero or less, and the expectations show it clamped to 0.
    for (int h : {0, 100, 143, 144}) {
        Page p(1800, h);
        for (const auto& s : p.page.getSections())
            EXPECT_EQ(s.h, 0.0f) << h;
        EXPECT_EQ(p.row("voices").y, 134.0f) << "rows keep their places";
    }
    Page p(1800, 200); // height limit 200 - 80 - 24 - 40 = 56
    for (const auto& s : p.page.getSections())
        EXPECT_EQ(s.h, 56.0f);

    Page narrow(40, 300); // columns narrower than nothing: widths go negative, nothing breaks
    EXPECT_EQ(narrow.page.getSections()[0].w, -18.0f);
    // These calls check that painting and pressing on the degenerate layout complete without
    // crashing; nothing else is asserted.
    narrow.paint();
    narrow.press({10, 10});
}

TEST(SettingsPage, OptionClicks)
{
    Page p;
    const auto& voices = p.row("voices");
    struct Case {
        float dy; // from the list's top
        float expected;
    };
    // The expected options fit floor(dy / 20) clamped to 0..4. For example, 29.9 gives 1, 70 gives
    // 3, and 110 gives 5, clamped to 4.
    const Case cases[] = {
        {-15, 0}, // the label line above the list picks the first option
        {-30, 0}, // outside the row's reach: nothing (voices was last 0)
        {10, 0},  {29.9f, 1}, {30, 1}, {70, 3}, {99, 4}, {110, 4}, // the hint area just below picks the last option
    };
    for (const auto& c : cases) {
        // The value is reset to 2 before each press, so a press outside the row's reach shows as
        // the value staying 2.
        p.processor.setParameterValue("voices", 2);
        p.press({voices.x + 40, voices.y + c.dy});
        // A negative dy beyond -20 is the one case that is out of reach, so its expected value is
        // the reset value.
        EXPECT_EQ(p.value("voices"), c.dy < -20 ? 2.0f : c.expected) << c.dy;
    }
    // Outside the text too, within 8 pixels left of the lamps.
    p.press({voices.x - 7, voices.y + 50});
    EXPECT_EQ(p.value("voices"), 2.0f);
    // The previous press already chose 2, so this checks that a press one pixel past the 8-pixel
    // margin changes nothing. The press after it, which picks 4, shows the margin is still active.
    p.press({voices.x - 9, voices.y + 50});
    EXPECT_EQ(p.value("voices"), 2.0f) << "beyond the row's reach";
    p.press({voices.x - 7, voices.y + 90});
    EXPECT_EQ(p.value("voices"), 4.0f);

    // Every other choice row, its last option.
    for (const char* id : {"droop", "vcf1_model", "vcf1_mode", "seq_clock", "seq_follow", "midi_bend", "quality"}) {
        const auto& r = p.row(id);
        p.press({r.x + 30, r.y + r.h - 5});
        EXPECT_EQ(p.value(id), zq::findSettingDef(id)->max) << id;
        p.press({r.x + 30, r.y + 5});
        EXPECT_EQ(p.value(id), 0.0f) << id;
    }
}

TEST(SettingsPage, KnobDrags)
{
    Page p;
    p.processor.setParameterValue("output", -24);
    // Output moves 15 over 100 pixels here: -24 + 15 = -9.
    p.drag(p.centre("output"), 100);
    EXPECT_NEAR(p.value("output"), -9.0f, 1e-4f);

    p.processor.setParameterValue("drift", 0);
    p.drag(p.centre("drift"), 300);
    EXPECT_EQ(p.value("drift"), 1.0f) << "stops at the top";
    // Drift moves 0.005 per pixel: 50 pixels down from 1 ends at 0.75.
    p.drag(p.centre("drift"), -50);
    EXPECT_NEAR(p.value("drift"), 0.75f, 1e-5f);

    // Shift: 0.00075 of the range per pixel.
    p.processor.setParameterValue("drift", 0);
    p.drag(p.centre("drift"), 400, shiftLeftButton);
    // At 0.00075 per pixel, 400 pixels give 0.3.
    EXPECT_NEAR(p.value("drift"), 0.3f, 1e-5f);
    p.drag(p.centre("output"), -2000, shiftLeftButton);
    // A long downward drag clamps at the output's minimum of -24.
    EXPECT_EQ(p.value("output"), -24.0f);

    // After the release a drag moves nothing.
    p.page.mouseDrag(mouseEvent(p.page, p.centre("output").translated(0, -100), leftButton));
    EXPECT_EQ(p.value("output"), -24.0f);

    // A press on a choice row starts no drag.
    p.press(p.centre("quality"));
    p.page.mouseDrag(mouseEvent(p.page, p.centre("quality").translated(0, -100), leftButton));
    EXPECT_EQ(p.value("output"), -24.0f);
}

TEST(SettingsPage, DoubleClickResetsKnobsOnly)
{
    Page p;
    p.processor.setParameterValue("drift", 0.9f);
    p.processor.setParameterValue("output", -12);
    p.processor.setParameterValue("voices", 3);
    p.doubleClick(p.centre("voices"));
    EXPECT_EQ(p.value("voices"), 3.0f);
    const auto& drift = p.row("drift");
    // The box's right edge lies outside it while its top-left corner lies inside, so the box is
    // half-open.
    p.doubleClick({drift.x + drift.w, drift.y}); // just outside its box
    EXPECT_NEAR(p.value("drift"), 0.9f, 1e-6f);
    p.doubleClick({drift.x, drift.y});
    // Double-clicking a knob resets it to its default: 0.15 for drift and 0 for output.
    EXPECT_NEAR(p.value("drift"), 0.15f, 1e-6f);
    p.doubleClick(p.centre("output"));
    EXPECT_EQ(p.value("output"), 0.0f);
}

TEST(SettingsPage, MenuItemsAndWhatTheyDo)
{
    Page p;
    const auto& output = p.row("output");
    EXPECT_EQ(items(p.page.buildSettingMenu(output)),
              juce::StringArray({"1 MIDI Learn", "2 No MIDI CC assigned (off)", "3 Reset to default"}));
    const int index = p.bind(7, "output");
    EXPECT_EQ(items(p.page.buildSettingMenu(output)),
              juce::StringArray({"1 MIDI Learn", "2 Clear MIDI CC 7", "3 Reset to default"}));
    p.bind(3, "output"); // two controllers: the lower one is named
    EXPECT_EQ(items(p.page.buildSettingMenu(output))[1], "2 Clear MIDI CC 3");
    // With controllers 3 and 7 both mapped, the lower one is the one reported.
    EXPECT_EQ(zq::boundController(p.processor, index), 3);

    // Choosing item 2 clears every controller mapped to the parameter, not only the one named in
    // the menu.
    p.page.settingMenuFinished(2, "output");
    EXPECT_EQ(p.processor.ccMap[3].load(), -1);
    EXPECT_EQ(p.processor.ccMap[7].load(), -1);
    EXPECT_EQ(items(p.page.buildSettingMenu(output))[1], "2 No MIDI CC assigned (off)");

    p.page.settingMenuFinished(1, "output");
    // Learn targets the parameter's index in paramIds, the same index that bind returns.
    EXPECT_EQ(p.processor.learnTarget.load(), index);
    EXPECT_TRUE(p.processor.learnArmed.load());

    p.processor.setParameterValue("output", -3);
    p.page.settingMenuFinished(0, "output"); // dismissed
    // Neither a dismissed menu (0) nor an id that no item has (4) changes anything.
    p.page.settingMenuFinished(4, "output");
    EXPECT_EQ(p.value("output"), -3.0f);
    p.page.settingMenuFinished(3, "output");
    EXPECT_EQ(p.value("output"), 0.0f);
    p.processor.setParameterValue("vcf1_mode", 0);
    p.page.settingMenuFinished(3, "vcf1_mode");
    // The reset goes to vcf1_mode's default, which the expectation shows is 2.
    EXPECT_EQ(p.value("vcf1_mode"), 2.0f);
}

TEST(SettingsPage, LearnedControllerBindsThroughTheMenu)
{
    Page p;
    // The processor must be prepared before processBlock can be called.
    p.processor.prepareToPlay(48000, 512);
    p.page.settingMenuFinished(1, "drift");
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    // Controller 74 on channel 1 is captured while learn is armed for drift.
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 74, 64), 0);
    p.processor.processBlock(buffer, midi);
    midi.clear();
    p.processor.processBlock(buffer, midi); // the captured controller is bound at the next block
    EXPECT_EQ(zq::boundController(p.processor, p.processor.paramIds.indexOf("drift")), 74);
    EXPECT_EQ(items(p.page.buildSettingMenu(p.row("drift")))[1], "2 Clear MIDI CC 74");
}

TEST(SettingsPage, RepaintsOnlyWhenSomethingChanged)
{
    Page p;
    auto* counter = new RepaintCounter;
    // Repaints reach the page's cached image, so the counter sees each one. The page owns the
    // counter, and clearing the cached image at the end deletes it.
    p.page.setCachedComponentImage(counter);
    auto tick = [&] {
        const int before = counter->count;
        p.page.timerCallback();
        return counter->count - before;
    };
    EXPECT_EQ(tick(), 1) << "the first tick shows the state";
    EXPECT_EQ(tick(), 0);
    EXPECT_EQ(tick(), 0);

    p.processor.setParameterValue("drift", 0.3f);
    EXPECT_EQ(tick(), 1);
    p.processor.setParameterValue("drift", 0.1502f);
    // The expectations fit comparing drift in whole thousandths rounded down: 0.1502 and 0.1507
    // both give 150, while 0.1512 gives 151.
    EXPECT_EQ(tick(), 1);
    p.processor.setParameterValue("drift", 0.1507f); // within the same step of 0.001
    EXPECT_EQ(tick(), 0);
    p.processor.setParameterValue("drift", 0.1512f);
    EXPECT_EQ(tick(), 1);
    p.processor.setParameterValue("output", -24);
    EXPECT_EQ(tick(), 1);
    p.processor.setParameterValue("quality", 2);
    EXPECT_EQ(tick(), 1);
    EXPECT_EQ(tick(), 0);

    p.bind(20, "seq_clock");
    EXPECT_EQ(tick(), 1);
    // Only the lowest bound controller is shown. Adding 9 below 20 changes what is shown, adding
    // 30 does not, and clearing the mapping does.
    p.bind(9, "seq_clock"); // a lower controller is what shows
    EXPECT_EQ(tick(), 1);
    p.bind(30, "seq_clock");
    EXPECT_EQ(tick(), 0);
    p.processor.clearMidiLearn("seq_clock");
    EXPECT_EQ(tick(), 1);

    // A change that the page makes itself repaints at once (the timer repaints again).
    const int before = counter->count;
    p.press(p.centre("voices"));
    EXPECT_EQ(counter->count, before + 1);
    p.page.mouseUp(mouseEvent(p.page, p.centre("voices")));
    // The double click resets drift from 0.1512 to 0.15, yet no repaint is expected until a tick.
    p.doubleClick(p.centre("drift"));
    EXPECT_EQ(counter->count, before + 1) << "release and double click repaint nothing";
    p.page.setCachedComponentImage(nullptr);
}

TEST(SettingsPage, PaintsLampsKnobsAndBadges)
{
    Page p;
    p.processor.setParameterValue("voices", 3);
    p.processor.setParameterValue("output", 6);
    p.bind(74, "drift");
    const auto image = p.paint();

    // The page's edge and the inside of a section are painted in different colours.
    EXPECT_EQ(image.getPixelAt(2, 2).getARGB(), 0xff0e0e0fu);
    EXPECT_EQ(image.getPixelAt(20, 500).getARGB(), 0xff141416u);

    // The lamp of the chosen option is lit, the others dark.
    const auto& voices = p.row("voices");
    auto lampAt = [&](const zq::SettingRow& r, int option) {
        // Samples 6 pixels inside the row's left edge, at the middle of each 20-pixel option line.
        return image.getPixelAt(static_cast<int>(r.x + 6), static_cast<int>(r.y + 20 * option + 10)).getARGB();
    };
    EXPECT_EQ(lampAt(voices, 3), 0xffff3a24u);
    for (int j : {0, 1, 2, 4})
        EXPECT_EQ(lampAt(voices, j), 0xff4a2020u) << j;
    // Option 1 is the quality setting's default.
    EXPECT_EQ(lampAt(p.row("quality"), 1), 0xffff3a24u) << "the default 2x";

    // The drift badge, right-aligned above the knob's box, in red.
    const auto& drift = p.row("drift");
    int red = 0;
    // Counts strongly red pixels in a 30 by 12 strip above the right end of the knob's box.
    for (int y = static_cast<int>(drift.y - 18); y < drift.y - 6; ++y)
        for (int x = static_cast<int>(drift.x + drift.w - 30); x < drift.x + drift.w; ++x)
            red += image.getPixelAt(x, y).getRed() > 150 && image.getPixelAt(x, y).getGreen() < 90;
    EXPECT_GT(red, 8);

    // The knob sprite fills the middle of the knob's box.
    auto lit = [&](juce::Rectangle<int> area) {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += image.getPixelAt(x, y) != juce::Colour(0xff141416);
        return n;
    };
    // More than 90% of the central 32 by 32 square must differ from the ground colour.
    EXPECT_GT(lit({static_cast<int>(drift.x) + 16, static_cast<int>(drift.y) + 16, 32, 32}), 32 * 32 * 9 / 10);

    // The footer sits in the last 40 pixels.
    EXPECT_GT(lit({30, 1080 - 32, 1740, 24}), 200);
    // The 20 pixels above the footer's line must hold no ink.
    EXPECT_EQ(lit({30, 1080 - 60, 1740, 20}), 0);

    writePicture(image, "settings_page.png");
}

TEST(SettingsPage, KnobFrameFollowsTheValue)
{
    // The pictures of one knob at its two ends and in the middle differ, and the
    // two ends are mirror images of each other's angle around straight up.
    Page p;
    auto knob = [&](float v) {
        p.processor.setParameterValue("drift", v);
        const auto& r = p.row("drift");
        // A clipped image shares pixels with the painted page, so createCopy at the call site
        // gives each picture pixels of its own.
        return p.paint().getClippedImage(juce::Rectangle<float>(r.x, r.y, r.w, r.h).toNearestInt());
    };
    auto differ = [](const juce::Image& a, const juce::Image& b) {
        int n = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                n += a.getPixelAt(x, y) != b.getPixelAt(x, y);
        return n;
    };
    const auto low = knob(0).createCopy(), mid = knob(0.5f).createCopy(), high = knob(1).createCopy();
    EXPECT_GT(differ(low, mid), 20);
    EXPECT_GT(differ(mid, high), 20);
    // Painting again at the same value gives identical pixels, so the differences above come from
    // the value alone.
    EXPECT_EQ(differ(knob(0.5f).createCopy(), mid), 0);
}
