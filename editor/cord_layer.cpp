/*
 * Keeps a transparent, screen-resolution picture of the cords and blends the needed part of it
 * into later paints; draw either uses the picture, remakes it first, or declines so the caller
 * strokes the cords itself, and release drops it.
 */
#include "cord_layer.h"

#include "screen_background.h"

namespace zq {

void CordLayer::release()
{
    picture = {};
    area = {};
    ready = false;
}

bool CordLayer::draw(juce::Graphics& g, const juce::AffineTransform& toScreen, juce::Rectangle<float> shown,
                     juce::Rectangle<float> content, const std::function<void(juce::Graphics&)>& drawCords)
{
    if (toScreen.isSingularity())
        return false;
    const auto pixels = screenPixels(g, toScreen, shown, content);
    if (pixels.needed.isEmpty())
        return true;
    if (!pixels.serves())
        return false;

    // A view stands still when this paint asks for the same transform and kept area as the
    // previous paint that got this far. A moving view is declined on each paint, and the first
    // repeated one builds the picture.
    const bool standsStill = toScreen == lastAsked && pixels.kept == lastArea;
    lastAsked = toScreen;
    lastArea = pixels.kept;
    if (!ready || toScreen != transform || pixels.kept != area) {
        if (!standsStill)
            return false;
        transform = toScreen;
        area = pixels.kept;
        // The image is reused, cleared to transparency, while its size matches, so only a size
        // change allocates.
        if (picture.getWidth() != area.getWidth() || picture.getHeight() != area.getHeight())
            picture = juce::Image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        else
            picture.clear(picture.getBounds());
        juce::Graphics layer(picture);
        // The origin shift puts the top left of `area` at the picture's (0, 0).
        layer.setOrigin(-area.getPosition());
        layer.addTransform(toScreen);
        drawCords(layer);
        ready = true;
        ++made;
    }
    drawScreenCopy(g, picture, area.getPosition(), toScreen, pixels.needed);
    return true;
}

} // namespace zq
