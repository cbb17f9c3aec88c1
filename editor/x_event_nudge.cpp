// The X headers come with the framework's own, asked for here alone: their
// macros must not reach the rest of the editor.
#if defined(__linux__) || defined(__FreeBSD__)
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif
#include <juce_gui_basics/juce_gui_basics.h>

#include "x_event_nudge.h"

namespace zq {

#if JUCE_LINUX || JUCE_BSD

bool nudgeWaitingXEvents(const juce::Component& component)
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* peer = component.getPeer();
    if (system == nullptr || peer == nullptr)
        return false;
    auto* display = system->getDisplay();
    const auto window = reinterpret_cast<::Window>(peer->getNativeHandle());
    if (display == nullptr || window == 0)
        return false;

    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    if (x->xEventsQueued(display, QueuedAlready) <= 0)
        return false; // nothing read and left waiting: reads nothing from the socket itself

    static const ::Atom wake = x->xInternAtom(display, "_ZQ48_WAKE", False);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = wake;
    event.xclient.format = 32;
    x->xSendEvent(display, window, False, NoEventMask, &event);
    x->xFlush(display);
    return true;
}

#else

bool nudgeWaitingXEvents(const juce::Component&)
{
    return false;
}

#endif

} // namespace zq
