#pragma once
// How the editor shows a preset's name: on one line, with nothing that draws
// as a box, never blank, and in the preset menu no wider than a menu item
// should be.

#include <limits>

#include <juce_graphics/juce_graphics.h>

namespace zq {

// The widest name in the preset menu, in pixels of the menu's font (about
// fifty characters); the preset button shows the whole name.
inline constexpr float maxMenuNameWidth = 360.0f;

// `name` as shown in `font`. Every character that would break the line or
// draw as a box shows as a space: control characters (a name read from a
// file name as Windows-1252 holds one for each byte that code page leaves
// undefined), line and paragraph separators, code points that are no
// characters, and any character the font has no glyph for. A name blank once
// so shown gives way to its file's name without the extension (`file`: the
// full path, empty for none), then to the whole file name, then to
// "Untitled". A name wider than `maxWidth` is cut and ends with an ellipsis.
juce::String presetDisplayName(const juce::String& name, const juce::String& file, const juce::Font& font,
                               float maxWidth = std::numeric_limits<float>::infinity());

} // namespace zq
