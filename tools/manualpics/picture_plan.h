#pragma once
// The manual's pictures: which part of the panel or of the editor each one
// shows and how large it is made. Panel regions are given by the names of the
// modules they cover, so the pictures follow the panel when its layout changes.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace manualpics {

enum class Source {
    canvas, // the panel at rest, composed from the panel files at full size
    cords,  // the same with a few patch cords drawn by the canvas
    editor, // the editor window at its base size
};

struct PicturePlan {
    const char* file; // file name in resources/manual/img
    Source source;
    // Canvas pictures: the names of the panels (or "cabinet:" and a cabinet
    // key of the layout) whose union is shown; none for the whole canvas.
    std::vector<const char*> regions;
    float from = 0.0f, to = 1.0f; // the horizontal part of that union shown
    int maxWidth = 1600;          // pixels
    // Editor pictures: the part of the window (base pixels; empty for all of
    // it), the page shown (0 panel, 1 Settings) and how many rows the area is
    // cut into and stacked, so that a long strip stays legible on the page.
    juce::Rectangle<int> area{};
    int page = 0;
    int rows = 1;
};

const std::vector<PicturePlan>& picturePlans();

// Pixels per millimetre for a region `widthMm` wide: 3, raised so that the
// picture is at least 490 pixels wide, lowered so it is at most `maxWidth`.
double pixelsPerMm(double widthMm, int maxWidth);

} // namespace manualpics
