#include "manual_fonts.h"

#include "sans_typeface.h"

namespace zq::manual {

namespace {

// `preferred` when the system has it, else the framework's default name.
juce::String faceName(const char* preferred, const juce::String& fallback)
{
    return juce::Font::findAllTypefaceNames().contains(preferred) ? juce::String(preferred) : fallback;
}

} // namespace

juce::Font textFont(float height, bool bold)
{
    return sansFont(height, bold);
}

juce::Font codeFont(float height)
{
    static const juce::String name = faceName("DejaVu Sans Mono", juce::Font::getDefaultMonospacedFontName());
    return juce::Font(name, height, juce::Font::plain);
}

} // namespace zq::manual
