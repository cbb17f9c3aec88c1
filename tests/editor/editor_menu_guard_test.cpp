// A menu still open when the editor closes: choosing from it afterwards must
// not touch the gone canvas. Needs a screen to show the menu on: it runs in
// the CTest entry that starts the window tests under Xvfb.

#include "editor_test_support.h"
#include "synthetic_events.h"

#include <gtest/gtest.h>

namespace {

juce::Component* openMenuWindow(const juce::Component* except)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent(i); c != except && c->isVisible())
            return c;
    return nullptr;
}

} // namespace

TEST(EditorMenuWindows, ALearnMenuAnsweredAfterTheEditorClosedDoesNothing)
{
    if (!editor_testing::displayTestsEnabled())
        GTEST_SKIP() << "runs under Xvfb only";
    editor_testing::keepRunningOnXErrors();
    // With the editor open the same keys arm learning: the test does pick the item.
    for (const bool closeFirst : {false, true}) {
        auto processor = std::make_unique<ZQ48Processor>();
        auto editor = std::make_unique<ZQ48Editor>(*processor);
        editor->addToDesktop(0);
        editor->setVisible(true);
        editor->panelView.learnMenu("vcf1_cutoff");
        auto* menu = openMenuWindow(editor.get());
        ASSERT_NE(menu, nullptr);

        if (closeFirst)
            editor.reset(); // the host closes the window with the menu open

        // The user picks "MIDI Learn" from the menu that is still there.
        menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
        menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
        juce::PopupMenu::dismissAllActiveMenus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        EXPECT_EQ(processor->learnArmed.load(), !closeFirst) << "closed first: " << closeFirst;
        editor.reset();
    }
}
