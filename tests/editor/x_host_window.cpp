// The X headers come only into this file: their macros would clash with other code.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "x_host_window.h"

namespace {
// The host connection is opened once and then kept for every later window; framework is the
// framework's own connection.
Display* host = nullptr;
Display* framework = nullptr;
int errors = 0;

// Counts only errors on the framework's connection, so errors on the host's connection are
// ignored. Returning 0 lets the program go on.
int countError(Display* display, XErrorEvent*)
{
    if (display == framework)
        ++errors;
    return 0;
}
} // namespace

unsigned long openHostWindow()
{
    if (host == nullptr)
        host = XOpenDisplay(nullptr);
    framework = juce::XWindowSystem::getInstance()->getDisplay();
    // 0 stands for no window when either connection is missing.
    if (host == nullptr || framework == nullptr)
        return 0;
    XSetErrorHandler(countError);
    const auto id = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 1200, 800, 0, 0, 0);
    XMapWindow(host, id);
    // The sync puts the window on the server, mapped, before its id is handed out.
    XSync(host, False);
    return id;
}

void destroyHostWindow(unsigned long id)
{
    XDestroyWindow(host, id);
    XSync(host, False);
}

int frameworkXErrors()
{
    // The round trip delivers errors for requests already sent before the count is read.
    if (framework != nullptr)
        XSync(framework, False);
    return errors;
}
