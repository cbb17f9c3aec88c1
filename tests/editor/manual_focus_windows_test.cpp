// The manual's keys in a real window (these tests run under Xvfb, see
// tests/CMakeLists.txt): whatever part of the open manual is clicked, Escape
// closes it, even when the keyboard focus had gone to a control behind it.

#include <gtest/gtest.h>

#include "editor_test_support.h"
#include "manual_view.h"
#include "synthetic_events.h"

using namespace editor_testing;

namespace {

class ManualWindows : public ::testing::Test {
  protected:
    std::unique_ptr<EditorFixture> f;

    void SetUp() override
    {
        if (!displayTestsEnabled())
            GTEST_SKIP() << "needs the display that CTest starts under Xvfb";
        keepRunningOnXErrors();
        f = std::make_unique<EditorFixture>();
        f->editor->addToDesktop(0);
        f->editor->setVisible(true);
        // Xvfb runs no window manager: the window is given the focus by hand.
        f->editor->toFront(true);
        ASSERT_TRUE(pumpUntil([] { return juce::Process::isForegroundProcess(); }));
        pumpFor(20);
    }
    void TearDown() override { f.reset(); }

    zq::manual::ManualView* manual() { return f->editor->manualHost.view.get(); }

    // A press and release delivered by the window, as the mouse makes them:
    // the framework finds the component and moves the focus as for a user.
    void clickAt(juce::Point<int> at)
    {
        auto* peer = f->editor->getPeer();
        const auto p = at.toFloat();
        const auto t = juce::Time::currentTimeMillis();
        using Source = juce::MouseInputSource;
        peer->handleMouseEvent(Source::InputSourceType::mouse, p, juce::ModifierKeys::leftButtonModifier,
                               Source::defaultPressure, Source::defaultOrientation, t);
        peer->handleMouseEvent(Source::InputSourceType::mouse, p, {}, Source::defaultPressure,
                               Source::defaultOrientation, t + 80);
        pumpFor(20);
    }
    void press(int key) { f->editor->getPeer()->handleKeyPress(juce::KeyPress(key)); }
};

// Where a click lands in the open manual, in the view's coordinates.
struct Target {
    const char* name;
    std::function<juce::Point<int>(zq::manual::ManualView&)> where;
};

const Target targets[] = {
    {"the page", [](zq::manual::ManualView& v) { return v.viewport.getBounds().getCentre(); }},
    {"the contents", [](zq::manual::ManualView& v) { return v.tocRows.at(2).getCentre(); }},
    {"EN", [](zq::manual::ManualView& v) { return v.englishButton.getBounds().getCentre(); }},
    {"ES", [](zq::manual::ManualView& v) { return v.spanishButton.getBounds().getCentre(); }},
    {"the scroll bar",
     [](zq::manual::ManualView& v) {
         auto& bar = v.viewport.getVerticalScrollBar();
         return v.getLocalPoint(&bar, bar.getLocalBounds().getCentre());
     }},
};

TEST_F(ManualWindows, EscapeClosesTheManualAfterAClickAnywhereInIt)
{
    for (const auto& t : targets) {
        SCOPED_TRACE(t.name);
        f->editor->toggleManual();
        ASSERT_NE(manual(), nullptr);
        pumpFor(20);
        EXPECT_TRUE(manual()->hasKeyboardFocus(true));

        // The focus on a control behind the manual, as when the window comes
        // to the front after the manual opened and focuses its first control.
        auto* behind = buttonWithText(f->editor->topBar, "SAVE");
        ASSERT_NE(behind, nullptr);
        behind->grabKeyboardFocus();
        ASSERT_TRUE(behind->hasKeyboardFocus(false));

        clickAt(f->editor->getLocalPoint(manual(), t.where(*manual())));
        ASSERT_NE(manual(), nullptr);
        EXPECT_TRUE(manual()->hasKeyboardFocus(true));
        press(juce::KeyPress::escapeKey);
        EXPECT_TRUE(pumpUntil([this] { return manual() == nullptr; }, 1000));
        if (manual() != nullptr)
            f->editor->toggleManual();
    }
}

} // namespace
