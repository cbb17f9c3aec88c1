#pragma once
// The manual's two faces: the instrument's sans-serif face for its text (the
// editor's too, see sans_typeface.h) and a monospaced face for code spans,
// DejaVu Sans Mono where it is installed (the build installs it), so that code
// sets the same on every machine, else the framework's default one.

#include <juce_graphics/juce_graphics.h>

namespace zq::manual {

juce::Font textFont(float height, bool bold);
juce::Font codeFont(float height);

} // namespace zq::manual
