#pragma once
// The canvas's background as the screen shows it. The panel picture is halved
// once per process to the canvas's own resolution; the canvas is then shown
// through the viewport's and the window's scales at fractional offsets, which
// would make every repaint resample the photograph. `ScreenBackground` keeps
// a copy already resampled to the screen's pixels for the transform in force,
// filled in where repaints ask for it, so that a repaint copies pixels. A new
// transform (a glide step, a pan, a resize) starts the copy afresh.

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq {

// `picture` at half its size in each direction, each pixel the mean of a
// 2 x 2 block; made once per process and picture. Message thread only.
const juce::Image& halfSizeOf(const juce::Image& picture);

// Component pixels to the pixels of the picture being painted, for a paint
// that began at the component's top-level component (its window, or the editor
// painted into an image) at `pixelScale` picture pixels per component pixel
// (the graphics context's physical pixel scale). A paint that began lower down
// differs by whole pixels only, where the components between sit at whole
// positions unscaled.
juce::AffineTransform screenTransform(const juce::Component& component, float pixelScale);

// Where a copy kept at the screen's pixels stands, for a paint into `g`
// through `toScreen` of `content` (canvas pixels), of which the screen can
// show `shown`.
struct ScreenPixels {
    juce::Rectangle<int> kept;   // the screen pixels of `shown`, with a margin for the rounding of clips
    juce::Rectangle<int> needed; // the screen pixels the paint asks for
    // Whether a copy of `kept` serves the paint: not when it shows more than the viewport.
    bool serves() const { return kept.contains(needed); }
};
ScreenPixels screenPixels(const juce::Graphics& g, const juce::AffineTransform& toScreen, juce::Rectangle<float> shown,
                          juce::Rectangle<float> content);

// Draws `copy`, the screen pixels from `origin` on, into `g`, whose pixels
// land on the screen through `toScreen`, where the paint needs them
// (`needed`, screen pixels): copied or blended pixel for pixel, never
// resampled.
void drawScreenCopy(juce::Graphics& g, const juce::Image& copy, juce::Point<int> origin,
                    const juce::AffineTransform& toScreen, juce::Rectangle<int> needed);

class ScreenBackground {
  public:
    // Draws `picture`, placed at canvas point (0, 0) at the canvas's
    // resolution, into `g`, whose canvas pixels land on screen pixels through
    // `toScreen`. `shown` is the part of the canvas the screen can show (canvas
    // pixels); only that part is kept. Pixels of the screen that the picture
    // covers only partly show it over the viewport's colour.
    void draw(juce::Graphics& g, const juce::Image& picture, const juce::AffineTransform& toScreen,
              juce::Rectangle<float> shown);

  private:
    void drawDirect(juce::Graphics& g, const juce::Image& picture) const;

    juce::Image copy;                // the screen pixels of `area`
    juce::Rectangle<int> area;       // screen pixels the copy stands for
    bool ready = false;              // the copy holds the picture
    juce::AffineTransform transform; // the transform the copy was made for
    const void* source = nullptr;    // pixels of the picture the copy was made from
};

} // namespace zq
