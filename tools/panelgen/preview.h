#pragma once
// Renders the canvas as the editor would show it at rest: the background at
// half size with every control drawn at its default value through the
// sprites. A tool for looking at the panel while working on it.

#include <juce_graphics/juce_graphics.h>

namespace panelgen {

// Reads ui.json and the pictures from `dir`; returns the canvas picture,
// `scale` times the canvas size (2 draws the background at its full size).
juce::Image renderPreview(const juce::File& dir, bool withPlugs, float scale = 1.0f);

} // namespace panelgen
