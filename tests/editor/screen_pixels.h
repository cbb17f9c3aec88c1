#pragma once
// What a window shows on screen, read back from the system: the pixels its
// peer has put there, not a picture the component paints anew.

#include <juce_gui_basics/juce_gui_basics.h>

namespace editor_testing {

// `area` of the window of `peer` (the window's own pixels, as its component
// places them) as the screen shows it; an invalid picture when it cannot be read.
juce::Image screenPixels(juce::ComponentPeer& peer, juce::Rectangle<int> area);

} // namespace editor_testing
