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
    // Editor pictures: the page shown (0 panel, 1 Settings), the band of the
    // window shown (base pixels; empty for the whole window) and, for a long
    // strip, the rows it is laid out in: each row the horizontal spans of the
    // band set side by side, so that the picture stays legible on the page.
    int page = 0;
    juce::Range<int> band{};
    std::vector<std::vector<juce::Range<int>>> rows{};
};

const std::vector<PicturePlan>& picturePlans();

// Pixels per millimetre for a region `widthMm` wide: 3, raised so that the
// picture is at least 490 pixels wide, lowered so it is at most `maxWidth`.
double pixelsPerMm(double widthMm, int maxWidth);

} // namespace manualpics
