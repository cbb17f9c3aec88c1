// A menu still open when the editor closes: choosing from it afterwards must
// not touch the gone canvas. Needs a screen to show the menu on (run under
// Xvfb); without one it is skipped.

#include "editor_test_support.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// A test program is no JUCE application, so JUCE leaves X's default error
// handler in place, which ends the process on the first harmless X error.
void ignoreXErrors()
{
    using Handler = int (*)(void*, void*);
    using SetHandler = Handler (*)(Handler);
    if (void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
        if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler")))
            set([](void*, void*) { return 0; });
}

bool haveScreen()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

juce::Component* openMenuWindow(const juce::Component* except)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent(i); c != except && c->isVisible())
            return c;
    return nullptr;
}

} // namespace

TEST(EditorMenus, ALearnMenuAnsweredAfterTheEditorClosedDoesNothing)
{
    if (!haveScreen())
        GTEST_SKIP() << "no screen to show a menu on";
    ignoreXErrors();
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
