#pragma once
// The framework's Linux message loop dispatches X events when the display's
// socket turns readable. Xlib also reads the socket on its own, into a queue
// of its own: whenever the framework waits for a picture to reach the screen
// (a sync after each paint), every event that came meanwhile is read with
// it. Such events then wait, undispatched, until some later event makes the
// socket readable again. After a long paint a mouse release could so leave a
// cord in the hand, and a click go unanswered, until the pointer moved.

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq {

// When X events wait in Xlib's queue, sends the window of `component` an
// event that nobody handles, so that the socket turns readable and the
// message loop dispatches them all. Returns whether it did. Message thread
// only; does nothing where there is no X display or no window.
bool nudgeWaitingXEvents(const juce::Component& component);

} // namespace zq
