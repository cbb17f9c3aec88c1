/*
 * Picks the sans face from a fixed preference list, checking each name against the installed
 * faces. The choice is cached in a function-local static, so the face list is read only once.
 * sansFont builds every font from that cached name.
 */
#include "sans_typeface.h"

namespace zq {

juce::String pickSansTypeface(const juce::StringArray& installed)
{
    for (const char* face : {"Helvetica Neue", "DejaVu Sans"})
        if (installed.contains(face))
            return face;
    return juce::Font::getDefaultSansSerifFontName();
}

const juce::String& sansTypefaceName()
{
    static const juce::String name = pickSansTypeface(juce::Font::findAllTypefaceNames());
    return name;
}

juce::Font sansFont(float height, bool bold)
{
    return juce::Font(sansTypefaceName(), height, bold ? juce::Font::bold : juce::Font::plain);
}

} // namespace zq
