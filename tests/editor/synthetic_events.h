#pragma once
// Driving editor components as a user does, without a window: mouse events
// made by hand and sent to the component under a point, a counter of the
// repaints a component asks for, and, for the tests that need real windows
// (menus, dialogs), the message loop and a display under Xvfb.

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "synthetic_mouse.h"

namespace editor_testing {

// A mouse event at `at` in `target`'s coordinates, of a press that began at
// `downAt` (at `at` when not given).
inline juce::MouseEvent mouseEvent(juce::Component& target, juce::Point<float> at, juce::ModifierKeys mods = {},
                                   int clicks = 1, std::optional<juce::Point<float>> downAt = {})
{
    const auto from = downAt.value_or(at);
    return zq::syntheticMouseEvent(target, at, mods, from != at, from, clicks);
}

inline const juce::ModifierKeys leftButton{juce::ModifierKeys::leftButtonModifier};
inline const juce::ModifierKeys rightButton{juce::ModifierKeys::rightButtonModifier};
inline const juce::ModifierKeys shiftLeftButton{juce::ModifierKeys::leftButtonModifier |
                                                juce::ModifierKeys::shiftModifier};

// A left click at `at` (in `root`'s coordinates) on the component there, as
// the framework would deliver it: press and release on the deepest child.
inline juce::Component* click(juce::Component& root, juce::Point<int> at)
{
    auto* target = root.getComponentAt(at);
    if (target == nullptr)
        return nullptr;
    const auto local = target->getLocalPoint(&root, at).toFloat();
    target->mouseDown(mouseEvent(*target, local, leftButton));
    target->mouseUp(mouseEvent(*target, local, {}));
    return target;
}

// The child of `parent` that is a button showing `text`.
inline juce::Button* buttonWithText(juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
        if (auto* b = dynamic_cast<juce::Button*>(child); b != nullptr && b->getButtonText() == text)
            return b;
    return nullptr;
}

// Counts the repaints a component asks for and keeps the area of each (none
// for the whole component): installed as its cached image, it sees every
// repaint request while the component is visible.
class RepaintCounter : public juce::CachedComponentImage {
  public:
    int count = 0;
    std::vector<std::optional<juce::Rectangle<int>>> areas;
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++count;
        areas.emplace_back();
        return false;
    }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        ++count;
        areas.emplace_back(area);
        return false;
    }
    void releaseResources() override {}
};

// Tests that open real windows run only in the CTest entry that starts them
// under Xvfb (ZQ48_TEST_DISPLAY set), never on a developer's own display.
inline bool displayTestsEnabled()
{
    const char* flag = std::getenv("ZQ48_TEST_DISPLAY");
    const char* display = std::getenv("DISPLAY");
    return flag != nullptr && *flag != 0 && display != nullptr && *display != 0;
}

// A test program is no JUCE application, so the framework leaves Xlib's
// handler in place, which ends the process on any X error: take it over.
inline void keepRunningOnXErrors()
{
#if !defined(_WIN32) // Windows has no Xlib
    using Handler = int (*)(void*, void*);
    using SetHandler = Handler (*)(Handler);
    if (void* x11 = dlopen("libX11.so.6", RTLD_LAZY); x11 != nullptr)
        if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler")))
            set([](void*, void*) { return 0; });
#endif
}

// Runs the message loop until `done` holds or the time is up; true when it held.
inline bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 3000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!done()) {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return true;
}

inline void pumpFor(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

} // namespace editor_testing
