#include "manual_fonts.h"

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
    static const juce::String name = faceName("DejaVu Sans", juce::Font::getDefaultSansSerifFontName());
    return juce::Font(name, height, bold ? juce::Font::bold : juce::Font::plain);
}

juce::Font codeFont(float height)
{
    static const juce::String name = faceName("DejaVu Sans Mono", juce::Font::getDefaultMonospacedFontName());
    return juce::Font(name, height, juce::Font::plain);
}

} // namespace zq::manual
