#pragma once
// Checks of a layout document as the editor will read it: counts, every
// control placed once with a kind that fits its table row, hit boxes apart
// from each other and from the jacks, jacks on their module faces, and the
// controls the canvas self-test drives where it expects them.

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

namespace panelgen {

// Problems found, one line each; empty when the document passes.
std::vector<std::string> checkLayoutDocument(const juce::var& document);

} // namespace panelgen
