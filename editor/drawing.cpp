#include "drawing.h"

#include "sans_typeface.h"

#include <algorithm>
#include <cmath>

namespace zq {

juce::Font makeFont(float height, bool bold)
{
    return sansFont(height, bold);
}

void drawLed(juce::Graphics& g, juce::Point<float> centre, juce::uint32 colour, float brightness, float radius)
{
    if (!(brightness > 0.01f))
        return;
    // Within the lamp's own square: the renderer sizes a shape's edge table
    // by the clip, which for a whole window is far larger than a lamp.
    const auto square = juce::Rectangle<float>(radius * 2, radius * 2).withCentre(centre);
    const juce::Graphics::ScopedSaveState state(g);
    if (!g.reduceClipRegion(square.getSmallestIntegerContainer()))
        return;
    const juce::Colour c(colour);
    const auto glow = c.withAlpha(std::min(brightness * 0.55f, 1.0f));
    g.setGradientFill(juce::ColourGradient(glow, centre, c.withAlpha(0.0f), centre.translated(radius, 0), true));
    g.fillEllipse(square);

    // The core: each channel moved 37.5 % of the way towards white.
    const auto towardsWhite = [](juce::uint8 v) {
        return static_cast<juce::uint8>(255.0f - (255.0f - static_cast<float>(v)) * 0.625f);
    };
    g.setColour(juce::Colour(towardsWhite(c.getRed()), towardsWhite(c.getGreen()), towardsWhite(c.getBlue()),
                             std::min(brightness, 1.0f)));
    const float core = radius * 0.4f;
    g.fillEllipse(juce::Rectangle<float>(core, core).withCentre(centre));
}

juce::Rectangle<int> wholePixelsWithin(juce::Rectangle<float> area)
{
    const int x0 = static_cast<int>(std::ceil(area.getX())), y0 = static_cast<int>(std::ceil(area.getY()));
    const int x1 = static_cast<int>(std::floor(area.getRight())), y1 = static_cast<int>(std::floor(area.getBottom()));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

} // namespace zq
