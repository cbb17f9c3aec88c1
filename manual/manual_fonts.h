#pragma once
// The manual's two faces: the plain sans-serif of its text and the monospaced
// face of code spans. Where DejaVu is installed (the build installs it) the
// manual uses it, so that its pages wrap the same on every machine; elsewhere
// the framework's default faces.

#include <juce_graphics/juce_graphics.h>

namespace zq::manual {

juce::Font textFont(float height, bool bold);
juce::Font codeFont(float height);

} // namespace zq::manual
