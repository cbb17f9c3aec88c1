#pragma once
// The window onto the panel canvas: shows it through one uniform scale and an
// offset, keeps a target for that transform and jumps to it or glides towards
// it on a 16 ms timer, covering 22 % of the remaining distance every 16 ms.

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq {

class PanelView48;

class PanelPort48 : public juce::Component, public juce::Timer {
  public:
    explicit PanelPort48(PanelView48& canvas);
    ~PanelPort48() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // Keeps the target inside the canvas: a canvas larger than the port always
    // covers it, a smaller one is centred.
    void clampTarget();
    void applyTransform();
    // Scrolls the target by dy viewport pixels and jumps there.
    void scrollBy(float dy);
    // The current transform becomes the target and is applied.
    void jumpToTarget();
    // Starts gliding from the current transform to the target.
    void glide();

    PanelView48& view;
    float scale = 1.0f;   // canvas point (x, y) shows at (scale x + offsetX, scale y + offsetY)
    float offsetX = 0.0f; // viewport pixels
    float offsetY = 0.0f;
    float targetScale = 1.0f;
    float targetX = 0.0f;
    float targetY = 0.0f;
    double lastTick = 0; // the glide's previous tick, ms of the high-resolution counter

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PanelPort48)
};

} // namespace zq
