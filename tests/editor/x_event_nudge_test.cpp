// X events that Xlib read ahead into its own queue, while the window waited
// for a picture to reach the screen, are dispatched at the canvas's next
// tick instead of waiting for some later event. Runs under Xvfb with the
// other window tests.

#include <gtest/gtest.h> // before the X headers, whose macros it would not survive

#if !defined(_WIN32)
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1 // the framework's X declarations, for this test alone
#endif
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor_test_support.h"
#include "synthetic_events.h"
#include "x_event_nudge.h"

#if !defined(_WIN32)
#include <poll.h>

namespace {

using namespace editor_testing;

TEST(XEventsWindows, EventsReadAheadByXlibAreDispatchedAtTheCanvasTick)
{
    if (!displayTestsEnabled())
        GTEST_SKIP() << "needs the display that CTest starts under Xvfb";
    keepRunningOnXErrors();
    EditorFixture f;
    f.editor->addToDesktop(0);
    f.editor->setVisible(true);
    auto& canvas = f.canvas();
    ASSERT_NE(canvas.getPeer(), nullptr);

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    const auto window = reinterpret_cast<::Window>(canvas.getPeer()->getNativeHandle());
    pollfd socket{x->xConnectionNumber(display), POLLIN, 0};
    const auto readable = [&](int timeoutMs) {
        socket.revents = 0;
        return poll(&socket, 1, timeoutMs) == 1;
    };
    const auto discardQueued = [&] {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        x->xSync(display, False);
        XEvent e;
        while (x->xEventsQueued(display, QueuedAlready) > 0)
            x->xNextEvent(display, &e);
    };

    discardQueued();
    EXPECT_FALSE(nudgeWaitingXEvents(canvas)) << "nothing waits";
    EXPECT_FALSE(readable(50));

    // An event comes back from the server while a sync waits for its reply,
    // as after every paint: Xlib reads it into its queue, and the socket,
    // which the message loop watches, shows nothing more to read.
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = x->xInternAtom(display, "_ZQ48_TEST", False);
        event.xclient.format = 32;
        x->xSendEvent(display, window, False, NoEventMask, &event);
        x->xSync(display, False);
        EXPECT_GT(x->xEventsQueued(display, QueuedAlready), 0);
    }
    EXPECT_FALSE(readable(100)) << "left waiting in Xlib's queue";

    // A tick makes the socket readable, so that the loop dispatches the queue;
    // should Xlib read that event too, while it writes, the next tick sends another.
    bool dispatched = false;
    for (int tick = 0; tick < 3 && !dispatched; ++tick) {
        canvas.lastTick = juce::Time::getMillisecondCounterHiRes() - 33;
        canvas.timerCallback();
        dispatched = readable(500);
    }
    EXPECT_TRUE(dispatched);

    discardQueued();
    f.editor->removeFromDesktop();
}

} // namespace
#endif
