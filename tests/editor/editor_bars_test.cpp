// The top bar and the Settings page inside the editor window: pages and
// views chosen on the bar, the bar following the processor's patch changes,
// and what a restored host state shows.

#include <gtest/gtest.h>

#include "editor_test_support.h"
#include "midi_learn.h"
#include "synthetic_events.h"

using namespace editor_testing;

namespace {

juce::String presetShown(ZQ48Editor& e)
{
    return dynamic_cast<juce::Button*>(e.topBar.getChildComponent(4))->getButtonText();
}

// Clicks the bar's button with that text through the editor's content.
void clickBar(ZQ48Editor& e, const juce::String& text)
{
    auto* b = buttonWithText(e.topBar, text);
    ASSERT_NE(b, nullptr) << text;
    click(e.content, b->getBoundsInParent().getCentre());
}

} // namespace

TEST(EditorBars, PagesAndViewsFromTheBar)
{
    EditorFixture f;
    auto& e = *f.editor;
    clickBar(e, "SETTINGS");
    EXPECT_TRUE(e.extView.isVisible());
    EXPECT_FALSE(e.panelPort.isVisible());

    // A view from the Settings page shows the panel first, then glides.
    e.panelPort.stopTimer();
    clickBar(e, "KEYBOARD");
    EXPECT_FALSE(e.extView.isVisible());
    EXPECT_TRUE(e.panelPort.isVisible());
    EXPECT_TRUE(e.panelPort.isTimerRunning());
    EXPECT_NEAR(e.panelPort.targetY, -1079.0f, 0.05f);

    clickBar(e, "SETTINGS");
    clickBar(e, "SYNTH");
    EXPECT_TRUE(e.panelPort.isVisible());
    EXPECT_FALSE(e.extView.isVisible());

    // MANUAL lays the manual over the whole window and takes it away again.
    clickBar(e, "MANUAL");
    ASSERT_NE(e.manualHost.view, nullptr);
    EXPECT_EQ(e.manualHost.view->getBounds(), e.getLocalBounds());
    clickBar(e, "MANUAL");
    EXPECT_EQ(e.manualHost.view, nullptr);
}

TEST(EditorBars, TheBarFollowsPatchChanges)
{
    EditorFixture f;
    EXPECT_EQ(presetShown(*f.editor), "BASICS   Init");
    f.processor->loadProgram(5);
    EXPECT_EQ(presetShown(*f.editor), "BASS   48 Bass");
    clickBar(*f.editor, ">");
    EXPECT_EQ(presetShown(*f.editor), "BASS   Sheffield Bass");
    f.processor->randomisePatch();
    EXPECT_EQ(presetShown(*f.editor), "Random");

    // A new editor on the same processor shows the current preset at once.
    f.editor.reset();
    f.processor->loadProgram(14);
    f.editor = std::make_unique<ZQ48Editor>(*f.processor);
    EXPECT_EQ(presetShown(*f.editor), "BELLS   Ring Bells");
}

TEST(EditorBars, ARestoredHostStateShowsOnTheBarAndThePage)
{
    juce::MemoryBlock state;
    {
        ZQ48Processor source;
        source.loadProgram(1);
        source.setParameterValue("voices", 4);
        source.setParameterValue("output", -12);
        source.ccMap[74].store(source.paramIds.indexOf("drift"));
        source.presetName.set("Fat Saw Lead");
        source.getStateInformation(state);
    }

    EditorFixture f;
    auto& page = f.editor->extView;
    page.setVisible(true);
    page.timerCallback();
    auto* counter = new RepaintCounter;
    page.setCachedComponentImage(counter);
    page.timerCallback();
    const int before = counter->count;
    f.processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));

    // The state names its program, which shows with its category.
    EXPECT_EQ(presetShown(*f.editor), "LEAD   Fat Saw Lead");
    page.timerCallback();
    EXPECT_EQ(counter->count, before + 1) << "the page shows the restored settings";
    EXPECT_EQ(zq::boundController(*f.processor, f.processor->paramIds.indexOf("drift")), 74);
    page.setCachedComponentImage(nullptr);

    juce::Image image(juce::Image::RGB, page.getWidth(), page.getHeight(), true);
    {
        juce::Graphics g(image);
        page.paint(g);
    }
    const auto& voices = page.getRows()[0];
    EXPECT_EQ(image.getPixelAt(static_cast<int>(voices.x + 6), static_cast<int>(voices.y + 4 * 20 + 10)).getARGB(),
              0xffff3a24u)
        << "Poly 8 lit";
}
