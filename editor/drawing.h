#pragma once
// Drawing helpers that several editor components share: the editor's own
// font, the lamp glow and the whole pixels inside an area.

#include <juce_graphics/juce_graphics.h>

namespace zq {

// The font of the editor's own texts, `height` pixels tall, in the
// instrument's sans-serif face (sans_typeface.h), the manual's too.
juce::Font makeFont(float height, bool bold);

// A lamp: a radial glow of `radius` canvas pixels in the lamp's colour and a
// bright core a fifth of that size. Nothing is drawn at brightness 0.01 or less.
void drawLed(juce::Graphics& g, juce::Point<float> centre, juce::uint32 colour, float brightness, float radius);

// The whole pixels that lie entirely inside `area`. A component leaves them
// unpainted beneath a child that paints every pixel of its place itself, even
// at a scale that puts the child's edges on fractions of a pixel.
juce::Rectangle<int> wholePixelsWithin(juce::Rectangle<float> area);

} // namespace zq
