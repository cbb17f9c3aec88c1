#pragma once
// How the editor shows a preset's name: on one line, with nothing that draws
// as a box, never blank, and in the preset menu no wider than a menu item
// should be; and how a line of text too wide for its place is cut.

#include <limits>

#include <juce_graphics/juce_graphics.h>

namespace zq {

// The widest name in the preset menu, in pixels of the menu's font (about
// fifty characters); the preset button shows as much as fits its width.
inline constexpr float maxMenuNameWidth = 360.0f;

// `name` as shown in `font`: as the lists show it (presetShownName), with
// any character the font has no glyph for, which would draw as a box, shown
// as a space too. A name wider than `maxWidth` is cut and ends with an
// ellipsis.
juce::String presetDisplayName(const juce::String& name, const juce::String& file, const juce::Font& font,
                               float maxWidth = std::numeric_limits<float>::infinity());

// `text` as one line of `font` no wider than `maxWidth`: whole when it fits,
// else cut and ending with an ellipsis (three dots in a font without one).
juce::String fittedToWidth(const juce::String& text, const juce::Font& font, float maxWidth);

} // namespace zq
