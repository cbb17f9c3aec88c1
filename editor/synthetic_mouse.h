#pragma once
// Mouse events made by hand and handed straight to a component's handlers,
// as the framework would deliver them after hit-testing: the canvas's
// self-test plays the panel with them, and tests drive components with them.

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq {

// An event at `p` in `target`'s coordinates from the desktop's main mouse
// source, stamped now, with full pressure and no tilt or rotation; the press
// it belongs to began at `downAt`.
juce::MouseEvent syntheticMouseEvent(juce::Component& target, juce::Point<float> p, juce::ModifierKeys mods, bool moved,
                                     juce::Point<float> downAt, int clicks = 1);

} // namespace zq
