// The status bar's texts for a table of states, where each is painted, its
// MIDI light, the repaints it asks for only when what it shows changed, and
// its right-hand text clear of the window's resize corner.

#include "editor_test_support.h"
#include "lower_bar.h"
#include "synthetic_events.h"
#include "zq48_processor.h"

#include <gtest/gtest.h>

namespace {

juce::Image paintBar(zq::LowerBar48& bar)
{
    juce::Image image(juce::Image::RGB, bar.getWidth(), bar.getHeight(), true);
    juce::Graphics g(image);
    bar.paint(g);
    return image;
}

// The smallest rectangle holding every pixel in which two pictures differ.
juce::Rectangle<int> differences(const juce::Image& a, const juce::Image& b)
{
    juce::Rectangle<int> out;
    bool any = false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y)) {
                const juce::Rectangle<int> p(x, y, 1, 1);
                out = any ? out.getUnion(p) : p;
                any = true;
            }
    return out;
}

} // namespace

TEST(LowerBar, TextsForStates)
{
    ZQ48Processor processor;
    zq::LowerBar48 bar(processor);
    // A new bar has its timer running at 83 ms and the MIDI light dark.
    EXPECT_TRUE(bar.isTimerRunning());
    EXPECT_EQ(bar.getTimerInterval(), 83);
    EXPECT_EQ(bar.midiFlash, 0);

    struct Case {
        bool running;
        int step;
        float clock, voices, model, cpu;
        const char* seq;
        const char* voiceText;
        const char* modelText;
        const char* cpuText;
    };
    const Case cases[] = {
        {false, 0, 0, 0, 0, 0, "STOP  step 1  Internal", "Duo (original)", "K43E 24 dB LP", "CPU 0.0 %"},
        {true, 4, 1, 3, 1, 0.123f, "RUN  step 5  Host", "Poly 6", "K43A 12 dB multimode", "CPU 12.3 %"},
        {true, 11, 0, 1, 0, 0.0004f, "RUN  step 12  Internal", "Mono", "K43E 24 dB LP", "CPU 0.0 %"},
        {false, 7, 1, 4, 0, 1.5f, "STOP  step 8  Host", "Poly 8", "K43E 24 dB LP", "CPU 150.0 %"},
    };
    // The same processor serves every case, and each case sets all six inputs, so no case depends
    // on the one before it. The status step is counted from 0 and shown from 1 (step 4 shows "step
    // 5"). A clock value of 0 shows "Internal" and 1 shows "Host". The load is a fraction shown as
    // a percent to one decimal: 0.123 gives 12.3 %, 0.0004 (0.04 %) gives 0.0 %, and 1.5 gives
    // 150.0 %.
    for (const auto& c : cases) {
        processor.status.seqRunning = c.running;
        processor.status.seqStep = c.step;
        processor.status.cpuLoad = c.cpu;
        processor.setParameterValue("seq_clock", c.clock);
        processor.setParameterValue("voices", c.voices);
        processor.setParameterValue("vcf1_model", c.model);
        EXPECT_EQ(bar.sequencerText(), c.seq);
        EXPECT_EQ(bar.settingText("voices"), c.voiceText);
        EXPECT_EQ(bar.settingText("vcf1_model"), c.modelText);
        EXPECT_EQ(bar.cpuText(), c.cpuText);
    }
}

TEST(LowerBar, EachFieldIsPaintedInItsOwnPlace)
{
    ZQ48Processor processor;
    zq::LowerBar48 bar(processor);
    // With the timer stopped, only the cases' own changes alter the picture, and midiFlash stays
    // where a case sets it.
    bar.stopTimer();
    bar.setSize(1800, 30);
    const auto before = paintBar(bar);
    EXPECT_EQ(before.getPixelAt(900, 0).getARGB(), 0xff2a2a2eu) << "the line across the top";
    EXPECT_EQ(before.getPixelAt(236, 15).getARGB(), 0xff3a3a3eu) << "the MIDI light, dark";

    // Each change shows within its own field and nowhere else.
    struct Case {
        const char* what;
        std::function<void()> change;
        int x0, x1; // the field's extent
    };
    const Case cases[] = {
        {"voices", [&] { processor.setParameterValue("voices", 3); }, 70, 230},
        {"MIDI light", [&] { bar.midiFlash = 2; }, 231, 241},
        {"sequencer step", [&] { processor.status.seqStep = 6; }, 418, 678},
        {"sequencer run", [&] { processor.status.seqRunning = true; }, 418, 678},
        {"clock", [&] { processor.setParameterValue("seq_clock", 1); }, 418, 678},
        {"VCF-1 model", [&] { processor.setParameterValue("vcf1_model", 1); }, 708, 928},
        {"DSP load", [&] { processor.status.cpuLoad = 0.456f; }, 1500, 1720},
    };
    auto last = before;
    // Each picture is compared with the one after the previous change rather than with `before`,
    // so a field changed earlier does not count against a later one. The sequencer step, run and
    // clock all share one text, hence one extent. getRight is one past the last changed column,
    // hence the less-or-equal check.
    for (const auto& c : cases) {
        c.change();
        const auto now = paintBar(bar);
        const auto changed = differences(last, now);
        EXPECT_FALSE(changed.isEmpty()) << c.what;
        EXPECT_GE(changed.getX(), c.x0) << c.what;
        EXPECT_LE(changed.getRight(), c.x1) << c.what;
        // juce::Image copies share their pixel data, so a deep copy keeps `last` apart from later
        // paints.
        last = now.createCopy();
    }
    // The flash set to 2 by the MIDI case is still lit at the end, because no tick ran after it.
    EXPECT_EQ(last.getPixelAt(236, 15).getARGB(), 0xffff5a3cu) << "the MIDI light, lit";

    // The name and version, right-aligned 14 pixels from the end.
    int rightmost = 0;
    // Row 0 is skipped because it holds the line across the top. At a width of 1800, the rightmost
    // bright column must be 1781 to 1785, so the text ends within 6 pixels of the 14-pixel margin.
    for (int y = 1; y < 30; ++y)
        for (int x = 1600; x < 1800; ++x)
            if (last.getPixelAt(x, y).getBrightness() > 0.3f)
                rightmost = std::max(rightmost, x);
    EXPECT_GT(rightmost, 1800 - 14 - 6);
    EXPECT_LT(rightmost, 1800 - 14);
}

TEST(LowerBar, RepaintsOnlyWhenWhatItShowsChanged)
{
    ZQ48Processor processor;
    zq::LowerBar48 bar(processor);
    bar.stopTimer(); // the test runs the ticks itself
    bar.setSize(1800, 30);
    bar.setVisible(true);
    // The counter is installed as the bar's cached image so each repaint the bar asks for is
    // counted. The bar holds it, so the test keeps only a raw pointer.
    auto* counter = new editor_testing::RepaintCounter;
    bar.setCachedComponentImage(counter);
    const auto tick = [&] {
        const int before = counter->count;
        bar.timerCallback();
        return counter->count - before;
    };
    // The first tick repaints because no state has yet been shown. A second tick with nothing
    // changed must not repaint.
    EXPECT_EQ(tick(), 1) << "the first tick shows the state";
    EXPECT_EQ(tick(), 0);

    struct Case {
        const char* what;
        std::function<void()> change;
        int repaints;
    };
    // Loads are compared at the shown tenth of a percent. 0.00041 is 0.041 %, still 0.0 % like the
    // previous 0, so no repaint. 0.0012 is 0.12 %, which shows 0.1 %, so one repaint. The MIDI
    // rows give one repaint when the light comes on, none for the two ticks it stays lit, and one
    // when it goes out on the fourth tick.
    const Case cases[] = {
        {"nothing", [] {}, 0},
        {"a step", [&] { processor.status.seqStep = 3; }, 1},
        {"the same step", [&] { processor.status.seqStep = 3; }, 0},
        {"run", [&] { processor.status.seqRunning = true; }, 1},
        {"a load within the same tenth", [&] { processor.status.cpuLoad = 0.00041f; }, 0},
        {"a load of another tenth", [&] { processor.status.cpuLoad = 0.0012f; }, 1},
        {"a setting shown", [&] { processor.setParameterValue("voices", 2); }, 1},
        {"a setting not shown", [&] { processor.setParameterValue("drift", 0.7f); }, 0},
        {"MIDI in: the light comes on", [&] { processor.status.midiActivity = true; }, 1},
        {"the light stays on", [] {}, 0},
        {"the light stays on", [] {}, 0},
        {"the light goes out", [] {}, 1},
        {"dark", [] {}, 0},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_EQ(tick(), c.repaints) << c.what;
    }
    bar.setCachedComponentImage(nullptr);
}

TEST(LowerBar, TheRightHandTextStaysClearOfTheResizeCorner)
{
    // The window's resize corner is 18 window pixels square at every size.
    editor_testing::EditorFixture f;
    auto& e = *f.editor;
    ASSERT_NE(e.resizableCorner, nullptr);
    // The height keeps the base aspect ratio by integer division. At a width of 1116, the
    // rightmost text pixel must lie between 1056 and 1097, both excluded: past width - 60 and left
    // of the 18-pixel corner with a one-pixel gap.
    for (int width : {600, 1116, 1800, 2340}) {
        e.setSize(width, width * e.baseHeight / e.baseWidth);
        e.resizableCorner->setVisible(false); // its own lines are not text
        const auto picture = f.paintEditor();
        // The row two pixels below the bar's top, in window coordinates, is where the scan starts,
        // so the bar's top line is not counted as text.
        const int barTop = e.getLocalArea(&e.lowerBar, e.lowerBar.getLocalBounds()).getY() + 2;
        int rightmost = 0;
        for (int y = barTop; y < picture.getHeight(); ++y)
            for (int x = width - 200; x < width; ++x)
                if (picture.getPixelAt(x, y).getBrightness() > 0.2f)
                    rightmost = std::max(rightmost, x);
        EXPECT_GT(rightmost, width - 60) << width << ": the text is there";
        EXPECT_LT(rightmost, width - 18 - 1) << width << ": clear of the corner";
    }
}

TEST(LowerBar, MidiLightLastsThreeTicks)
{
    ZQ48Processor processor;
    zq::LowerBar48 bar(processor);
    // One activity flag lights the light for three ticks and then lets it go dark. Reading the
    // flag clears it, so a single MIDI burst is not seen again.
    processor.status.midiActivity = true;
    const bool expected[] = {true, true, true, false, false};
    for (bool lit : expected) {
        bar.timerCallback();
        EXPECT_EQ(bar.midiFlash > 0, lit);
    }
    EXPECT_FALSE(processor.status.midiActivity.load()); // the bar cleared it

    // MIDI arriving continuously keeps it lit.
    for (int i = 0; i < 10; ++i) {
        // Fresh activity before each tick sets the flash back to 3, so it never counts down while
        // MIDI keeps arriving.
        processor.status.midiActivity = true;
        bar.timerCallback();
        EXPECT_EQ(bar.midiFlash, 3);
    }
}
