#pragma once
// Checks that the art of every sprite stays inside the region the canvas
// repaints around its control (the hit box grown by 2 mm of picture, knobs 3 mm
// more upwards) and, for plugs, inside the margin by which the canvas culls
// them (5 x pxmm across, 7 x pxmm up and down from the socket); and that a
// pressed button's picture covers exactly the bezel the background paints.

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

namespace panelgen {

std::vector<std::string> checkSpriteMargins(const juce::File& dir);

} // namespace panelgen
