#pragma once
// The cords that rest on the panel, drawn once at the screen's pixels over
// transparency. A sounding instrument repaints its lamps and meters many
// times a second; each such repaint then blends the layer's piece over them
// instead of stroking every cord that crosses it, so that its cost does not
// grow with the cords. The layer covers only the part of the canvas the
// viewport shows, at the resolution it is drawn at, and is made again after
// the cords, the view or the scale changed.

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace zq {

class CordLayer {
  public:
    // The cords drawn in the layer have changed; it is made again when next drawn.
    void invalidate() noexcept { ready = false; }
    // Frees the picture (there are no cords to keep).
    void release();

    // Blends the layer's part within `g`'s clip into `g`, whose canvas pixels
    // land on screen pixels through `toScreen`; `shown` is the part of the
    // canvas `content` the screen can show (canvas pixels). The layer is made
    // first, when out of date, by `drawCords` into a graphics context of its
    // own whose clip covers the layer. Returns false, drawing nothing, when the
    // layer cannot stand in for the cords: the paint shows more than the
    // viewport, or the view moves (a transform or view other than the last
    // paint's: a glide step, a pan or a resize is drawn directly, and the
    // layer is made once the view stands still).
    bool draw(juce::Graphics& g, const juce::AffineTransform& toScreen, juce::Rectangle<float> shown,
              juce::Rectangle<float> content, const std::function<void(juce::Graphics&)>& drawCords);

    bool holdsPicture() const noexcept { return picture.isValid(); }
    int timesMade() const noexcept { return made; }

  private:
    juce::Image picture;             // ARGB, premultiplied: the screen pixels of `area`
    juce::Rectangle<int> area;       // screen pixels the picture stands for
    juce::AffineTransform transform; // the transform the picture was made for
    bool ready = false;              // the picture shows the cords for `transform` and `area`
    juce::AffineTransform lastAsked; // the last paint's transform and kept area
    juce::Rectangle<int> lastArea;
    int made = 0;
};

} // namespace zq
