#include "screen_background.h"

#include <cmath>
#include <utility>
#include <vector>

namespace zq {

namespace {

constexpr juce::uint32 behindCanvas = 0xff0e0e0f; // the viewport's colour

} // namespace

const juce::Image& halfSizeOf(const juce::Image& picture)
{
    static std::vector<std::pair<juce::Image, juce::Image>> made; // picture (kept alive), half-size copy
    for (const auto& [source, half] : made)
        if (source.getPixelData() == picture.getPixelData())
            return half;
    const int w = picture.getWidth() / 2, h = picture.getHeight() / 2;
    juce::Image half(picture.getFormat(), std::max(w, 1), std::max(h, 1), true);
    {
        // Source and copy share the pixel format, so each byte is averaged as it stands.
        const juce::Image::BitmapData in(picture, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData out(half, juce::Image::BitmapData::writeOnly);
        const int stride = in.pixelStride;
        for (int y = 0; y < h; ++y) {
            const juce::uint8* top = in.getLinePointer(2 * y);
            const juce::uint8* bottom = in.getLinePointer(2 * y + 1);
            juce::uint8* line = out.getLinePointer(y);
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < stride; ++c) {
                    const int i0 = 2 * x * stride + c, i1 = i0 + stride;
                    line[x * out.pixelStride + c] =
                        static_cast<juce::uint8>((top[i0] + top[i1] + bottom[i0] + bottom[i1] + 2) / 4);
                }
        }
    }
    made.emplace_back(picture, half);
    return made.back().second;
}

juce::AffineTransform screenTransform(const juce::Component& component, float pixelScale)
{
    // As the framework maps a point into its parent: its position, then its transform.
    juce::AffineTransform t;
    for (auto* c = &component; c->getParentComponent() != nullptr; c = c->getParentComponent())
        t = t.translated(c->getPosition().toFloat()).followedBy(c->getTransform());
    // A window's own scale (a screen of high density) comes on top of the components'.
    const float scale = std::sqrt(std::abs(t.getDeterminant()));
    return scale > 0 && pixelScale > 0 ? t.scaled(pixelScale / scale) : t;
}

ScreenPixels screenPixels(const juce::Graphics& g, const juce::AffineTransform& toScreen, juce::Rectangle<float> shown,
                          juce::Rectangle<float> content)
{
    // Screen pixels: the framework rounds a child's clip outwards, and the clip
    // bounds grow once more on their way through canvas pixels, by up to one
    // canvas pixel and one screen pixel each side.
    const float scale = std::sqrt(std::abs(toScreen.getDeterminant()));
    const auto contentArea = content.transformedBy(toScreen).getSmallestIntegerContainer();
    return {
        shown.transformedBy(toScreen)
            .getSmallestIntegerContainer()
            .expanded(2 + static_cast<int>(std::ceil(scale)))
            .getIntersection(contentArea),
        g.getClipBounds().toFloat().transformedBy(toScreen).getSmallestIntegerContainer().getIntersection(contentArea)};
}

void drawScreenCopy(juce::Graphics& g, const juce::Image& copy, juce::Point<int> origin,
                    const juce::AffineTransform& toScreen, juce::Rectangle<int> needed)
{
    const auto part = needed.getIntersection(copy.getBounds() + origin);
    if (part.isEmpty())
        return;
    // Placed a thirty-second of a pixel past the whole screen pixel, so that
    // rounding in the transforms cannot tip it below: the renderer then copies
    // the pixels instead of resampling them.
    const auto at = [&](juce::Point<int> p) {
        return juce::AffineTransform::translation(static_cast<float>(p.x) + 1.0f / 32,
                                                  static_cast<float>(p.y) + 1.0f / 32)
            .followedBy(toScreen.inverted());
    };
    const juce::Graphics::ScopedSaveState state(g);
    if (static_cast<double>(part.getWidth()) * part.getHeight() >=
        0.75 * static_cast<double>(copy.getWidth()) * copy.getHeight()) {
        // Most of the view (a new view, a mouse gesture): the renderer copies
        // whole rows of the image.
        g.setOpacity(1.0f);
        g.drawImageTransformed(copy.getClippedImage(part - origin), at(part.getPosition()));
    } else {
        // A frame's lamps and meters clip the canvas to a list of small
        // rectangles: as a fill of the clip the renderer paints them one by
        // one, where drawing the image would first cut an edge table of all
        // its lines by the list.
        g.setFillType(juce::FillType(copy, at(origin)));
        g.fillAll();
    }
}

void ScreenBackground::draw(juce::Graphics& g, const juce::Image& picture, const juce::AffineTransform& toScreen,
                            juce::Rectangle<float> shown)
{
    if (!picture.isValid())
        return;
    if (toScreen.isSingularity()) {
        drawDirect(g, picture);
        return;
    }
    const auto pixels = screenPixels(g, toScreen, shown, picture.getBounds().toFloat());
    if (pixels.needed.isEmpty())
        return;
    if (!pixels.serves()) {
        drawDirect(g, picture); // painted in a way that shows more than the viewport
        return;
    }

    const auto wanted = pixels.kept;
    if (toScreen != transform || picture.getPixelData() != source || wanted != area) {
        transform = toScreen;
        source = picture.getPixelData();
        area = wanted;
        ready = false;
        if (copy.getWidth() != area.getWidth() || copy.getHeight() != area.getHeight() ||
            copy.getFormat() != picture.getFormat())
            copy = juce::Image(picture.getFormat(), area.getWidth(), area.getHeight(), false);
    }
    if (!ready) {
        // The first repaint after a change is nearly always the whole view (a
        // new transform repaints the canvas): resample all of it at once.
        juce::Graphics screen(copy);
        screen.setOrigin(-area.getPosition());
        screen.fillAll(juce::Colour(behindCanvas));
        screen.addTransform(toScreen);
        screen.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
        screen.drawImageAt(picture, 0, 0);
        ready = true;
    }
    drawScreenCopy(g, copy, area.getPosition(), toScreen, pixels.needed);
}

void ScreenBackground::drawDirect(juce::Graphics& g, const juce::Image& picture) const
{
    // Only the clip's part of the picture.
    const auto part = g.getClipBounds().getIntersection(picture.getBounds());
    if (!part.isEmpty())
        g.drawImage(picture, part.getX(), part.getY(), part.getWidth(), part.getHeight(), part.getX(), part.getY(),
                    part.getWidth(), part.getHeight());
}

} // namespace zq
