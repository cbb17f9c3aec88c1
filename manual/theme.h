#pragma once
// The six colours of the manual, chosen by whoever opens it.

#include <juce_graphics/juce_graphics.h>

namespace zq::manual {

struct Theme {
    juce::Colour bg;     // the view and the page
    juce::Colour panel;  // sidebar, quote boxes, table header rows, buttons
    juce::Colour text;   // body text, H1 entries of the contents, button text
    juce::Colour dim;    // captions, H2 and H3 entries of the contents
    juce::Colour accent; // current entry, H3, code, bullets, numbers, quote bar, a button that is on
    juce::Colour rule;   // hairlines
};

} // namespace zq::manual
