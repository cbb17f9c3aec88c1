#include "preset_names.h"

#include <map>

#include "shown_names.h"

namespace zq {

namespace {

// Which characters a font draws as its box: those whose outline is the one
// it gives a code point that no font has a glyph for.
class BoxFinder {
  public:
    explicit BoxFinder(const juce::Font& font) : typeface(font.getTypefacePtr())
    {
        if (typeface != nullptr)
            box = outlineOf(0xffff);
    }

    bool drawsAsBox(juce::juce_wchar c)
    {
        if (c < 0x7f || typeface == nullptr) // every face has the ASCII letters
            return false;
        const auto [known, added] = found.try_emplace(c, false);
        if (added)
            known->second = outlineOf(c) == box;
        return known->second;
    }

  private:
    juce::Path outlineOf(juce::juce_wchar c)
    {
        // Through the glyph number the face itself gives the character.
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface->getGlyphPositions(juce::String::charToString(c), glyphs, offsets);
        juce::Path outline;
        if (!glyphs.isEmpty())
            typeface->getOutlineForGlyph(glyphs.getFirst(), outline);
        return outline;
    }

    juce::Typeface::Ptr typeface;
    juce::Path box;
    std::map<juce::juce_wchar, bool> found; // characters looked at, and whether each draws as the box
};

} // namespace

juce::String fittedToWidth(const juce::String& text, const juce::Font& font, float maxWidth)
{
    if (font.getStringWidthFloat(text) <= maxWidth)
        return text;
    BoxFinder boxes(font);
    const juce::String ellipsis = boxes.drawsAsBox(0x2026) ? juce::String("...") : juce::String::charToString(0x2026);
    // The characters whose right edges leave room for the ellipsis, found
    // from one layout of the whole text.
    juce::Array<int> glyphs;
    juce::Array<float> edges; // where each character starts, then where the last ends
    font.getGlyphPositions(text, glyphs, edges);
    const float room = maxWidth - font.getStringWidthFloat(ellipsis);
    int n = 0;
    while (n + 1 < edges.size() && edges[n + 1] <= room)
        ++n;
    juce::String cut = text.substring(0, n).trimEnd() + ellipsis;
    while (n > 0 && font.getStringWidthFloat(cut) > maxWidth) // kerning
        cut = text.substring(0, --n).trimEnd() + ellipsis;
    return cut;
}

juce::String presetDisplayName(const juce::String& name, const juce::String& file, const juce::Font& font,
                               float maxWidth)
{
    BoxFinder boxes(font);
    const juce::String shown =
        presetShownName(name, file, [&boxes](juce::juce_wchar c) { return boxes.drawsAsBox(c); });
    return fittedToWidth(shown, font, maxWidth);
}

} // namespace zq
