// The editor in a window of its own, on screen (under Xvfb on Linux, under
// wine on Windows): what the window shows is read back from the system, so a
// repaint that is asked for but never put on screen is seen. The window's
// first picture comes with its showing; a program chosen after it must reach
// the screen too, within a few seconds of the message loop.

#include <gtest/gtest.h>

#include "editor_test_support.h"
#include "screen_pixels.h"
#include "synthetic_events.h"

using namespace editor_testing;

namespace {

// True when the picture shows something: not every pixel of one colour.
bool showsSomething(const juce::Image& picture)
{
    if (!picture.isValid())
        return false;
    const auto first = picture.getPixelAt(0, 0);
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (picture.getPixelAt(x, y) != first)
                return true;
    return false;
}

TEST(WindowRepaintWindows, AProgramChosenAfterTheFirstPictureReachesTheScreen)
{
#if !JUCE_WINDOWS // the Windows test programs run under wine only, on its display
    if (!displayTestsEnabled())
        GTEST_SKIP() << "needs the display that CTest starts under Xvfb";
    keepRunningOnXErrors();
#endif
    EditorFixture f;
    // An opaque window with the system's title bar holds the editor, as the
    // standalone program's does; wholly on screen, where alone it has pixels.
    juce::DocumentWindow window("ZQ48", juce::Colours::black, 0);
    window.setUsingNativeTitleBar(true);
    window.setContentNonOwned(f.editor.get(), true);
    window.setTopLeftPosition(40, 60);
    window.addToDesktop();
    window.setVisible(true);
    auto* peer = window.getPeer();
    ASSERT_NE(peer, nullptr);
    auto& bar = f.editor->topBar;
    auto* nameButton = bar.getChildComponent(4);                              // shows the program's category and name
    auto* nextButton = dynamic_cast<juce::Button*>(bar.getChildComponent(1)); // ">"
    ASSERT_NE(nextButton, nullptr);
    const auto area = window.getLocalArea(nameButton, nameButton->getLocalBounds());

    juce::Image before;
    ASSERT_TRUE(pumpUntil([&] { return showsSomething(before = screenPixels(*peer, area)); }, 5000))
        << "the window's first picture never showed the program's name";
    pumpFor(300); // anything the opening still repaints settles
    before = screenPixels(*peer, area);

    const int program = f.processor->currentProgram.load();
    nextButton->triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return f.processor->currentProgram.load() != program; }));
    juce::Image after;
    const bool shown = pumpUntil(
        [&] {
            after = screenPixels(*peer, area);
            return showsSomething(after) && largestDifference(before, after, before.getBounds()) > 64;
        },
        3000);
    EXPECT_TRUE(shown) << "the screen still shows the program chosen before, 3 s after the change";
#if !JUCE_WINDOWS
    // The framework's Linux windows have vertical blanks: the editor leaves
    // the repaints to them.
    EXPECT_FALSE(f.editor->vblankRepaints.isStandingIn());
#endif
}

} // namespace
