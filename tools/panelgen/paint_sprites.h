#pragma once
// Paints the 26 sprite pictures: six knob sheets, four pressed buttons, the
// slider caps, switch knobs, lever handle, five toggle bats and six plugs.

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <string>

namespace panelgen {

// File name (without folder) -> picture.
std::map<std::string, juce::Image> paintSprites();

// The colours shared by plugs and cords: main and dark body colours.
juce::Colour cordMain(const std::string& colour);
juce::Colour cordDark(const std::string& colour);

} // namespace panelgen
