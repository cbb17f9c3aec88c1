#include "drawing.h"

#include <algorithm>

namespace zq {

namespace {
// Looked up once per process: listing the installed faces is slow.
const juce::String& editorTypefaceName()
{
    static const juce::String name = [] {
        const auto installed = juce::Font::findAllTypefaceNames();
        return installed.contains("Helvetica Neue") ? juce::String("Helvetica Neue") : juce::String("DejaVu Sans");
    }();
    return name;
}
} // namespace

juce::Font makeFont(float height, bool bold)
{
    return juce::Font(editorTypefaceName(), height, bold ? juce::Font::bold : juce::Font::plain);
}

void drawLed(juce::Graphics& g, juce::Point<float> centre, juce::uint32 colour, float brightness, float radius)
{
    if (!(brightness > 0.01f))
        return;
    const juce::Colour c(colour);
    const auto glow = c.withAlpha(std::min(brightness * 0.55f, 1.0f));
    g.setGradientFill(juce::ColourGradient(glow, centre, c.withAlpha(0.0f), centre.translated(radius, 0), true));
    g.fillEllipse(juce::Rectangle<float>(radius * 2, radius * 2).withCentre(centre));

    // The core: each channel moved 37.5 % of the way towards white.
    const auto towardsWhite = [](juce::uint8 v) {
        return static_cast<juce::uint8>(255.0f - (255.0f - static_cast<float>(v)) * 0.625f);
    };
    g.setColour(juce::Colour(towardsWhite(c.getRed()), towardsWhite(c.getGreen()), towardsWhite(c.getBlue()),
                             std::min(brightness, 1.0f)));
    const float core = radius * 0.4f;
    g.fillEllipse(juce::Rectangle<float>(core, core).withCentre(centre));
}

} // namespace zq
