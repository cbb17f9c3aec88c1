#include "panel_port.h"

#include "drawing.h"
#include "panel_view.h"
#include "view_framing.h"

#include <cmath>

namespace zq {

PanelPort48::PanelPort48(PanelView48& canvas) : view(canvas)
{
    addAndMakeVisible(view);
    view.onScroll = [this](float dy) { scrollBy(dy); };
}

PanelPort48::~PanelPort48()
{
    stopTimer();
    view.onScroll = nullptr;
}

void PanelPort48::paint(juce::Graphics& g)
{
    // Only around the canvas: where it covers the port it paints every pixel.
    if (view.isVisible())
        g.excludeClipRegion(wholePixelsWithin(view.getBounds().toFloat().transformedBy(view.getTransform())));
    g.fillAll(juce::Colour(0xff0e0e0f));
}

void PanelPort48::resized()
{
    clampTarget();
    jumpToTarget();
}

void PanelPort48::clampTarget()
{
    const auto kept = keepOnCanvas({targetScale, targetX, targetY}, static_cast<float>(view.getWidth()),
                                   static_cast<float>(view.getHeight()), static_cast<float>(getWidth()),
                                   static_cast<float>(getHeight()));
    targetX = kept.x;
    targetY = kept.y;
}

void PanelPort48::applyTransform()
{
    view.setTransform(juce::AffineTransform(scale, 0, offsetX, 0, scale, offsetY));
}

void PanelPort48::jumpToTarget()
{
    scale = targetScale;
    offsetX = targetX;
    offsetY = targetY;
    applyTransform();
}

void PanelPort48::scrollBy(float dy)
{
    targetY += dy;
    clampTarget();
    jumpToTarget();
}

void PanelPort48::timerCallback()
{
    scale += (targetScale - scale) * 0.22f;
    offsetX += (targetX - offsetX) * 0.22f;
    offsetY += (targetY - offsetY) * 0.22f;
    if (std::abs(targetScale - scale) < 0.001f && std::abs(targetX - offsetX) < 0.5f &&
        std::abs(targetY - offsetY) < 0.5f) {
        scale = targetScale;
        offsetX = targetX;
        offsetY = targetY;
        stopTimer();
    }
    applyTransform();
}

} // namespace zq
