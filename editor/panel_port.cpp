#include "panel_port.h"

#include "drawing.h"
#include "panel_view.h"
#include "view_framing.h"

#include <algorithm>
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

void PanelPort48::glide()
{
    lastTick = juce::Time::getMillisecondCounterHiRes();
    startTimer(16);
}

void PanelPort48::timerCallback()
{
    // Each 16 ms that passed covers 22 % of what remains, and every tick at
    // least one such step: a glide whose frames are slow to paint (a patch of
    // thousands of cords) takes about as long as any other, in fewer frames.
    const double now = juce::Time::getMillisecondCounterHiRes();
    constexpr float perStep = 0.22f;
    const double steps = std::clamp(std::round((now - lastTick) / 16.0), 1.0, 60.0);
    lastTick = now;
    const float covered = steps <= 1 ? perStep : 1.0f - std::pow(1.0f - perStep, static_cast<float>(steps));
    scale += (targetScale - scale) * covered;
    offsetX += (targetX - offsetX) * covered;
    offsetY += (targetY - offsetY) * covered;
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
