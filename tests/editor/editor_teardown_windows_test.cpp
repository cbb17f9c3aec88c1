// The editor deleted inside a host's window that the host has destroyed
// already, as a host may close a plug-in's window (these tests run under
// Xvfb, see tests/CMakeLists.txt): its teardown sends the X server no request
// about the gone windows, whose errors would reach the host's own error
// handler (a GTK host quits on them).

#include <gtest/gtest.h>

#include "editor_test_support.h"
#include "synthetic_events.h"
#include "x_host_window.h"

using namespace editor_testing;

TEST(EditorTeardownWindows, AnEditorInAGoneHostWindowIsTornDownWithoutXErrors)
{
    if (!displayTestsEnabled())
        GTEST_SKIP() << "needs the display that CTest starts under Xvfb";
    struct Case {
        const char* what;
        bool manualOpen; // the manual takes the keyboard focus (the panel may hold it or not)
    };
    for (const Case c : {Case{"panel", false}, Case{"manual open and focused", true}}) {
        const auto hostWindow = openHostWindow();
        ASSERT_NE(hostWindow, 0u);
        // The framework's plug-in window inside the host's, holding the editor.
        juce::Component window;
        window.setSize(1116, 716);
        window.addToDesktop(0, reinterpret_cast<void*>(hostWindow));
        window.setVisible(true);
        window.toFront(true); // Xvfb runs no window manager: the window is given the focus by hand
        EditorFixture f;
        window.addAndMakeVisible(*f.editor);
        if (c.manualOpen)
            f.editor->toggleManual();
        pumpFor(100);
        if (c.manualOpen) {
            ASSERT_TRUE(f.editor->hasKeyboardFocus(true)) << c.what;
        }

        destroyHostWindow(hostWindow);
        const int before = frameworkXErrors();
        f.editor.reset();
        EXPECT_EQ(frameworkXErrors() - before, 0) << c.what;
    }
}
