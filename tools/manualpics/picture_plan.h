#pragma once
// The manual's pictures: which part of the panel or of the editor each one
// shows and how large it is made. Panel regions are given by the names of the
// modules they cover, so the pictures follow the panel when its layout changes.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace manualpics {

// The manual shows a picture at most 760 pixels wide; at this aspect or wider
// it stays within about 520 pixels of height, so a reader sees it whole.
constexpr double minAspect = 1.46;

enum class Source {
    canvas, // the panel at rest, composed from the panel files at full size
    cords,  // the same with a few patch cords drawn by the canvas
    editor, // the editor window at its base size
};

// Rows of pieces set side by side, the rows one below the other: a tall
// subject cut in two and laid out beside itself stays legible on the page.
using PieceRows = std::vector<std::vector<juce::Rectangle<float>>>;

struct PicturePlan {
    const char* file; // file name in resources/manual/img
    Source source;
    // Canvas pictures: the names of the panels (or "cabinet:" and a cabinet
    // key of the layout) whose union is shown; none for the whole canvas.
    std::vector<const char*> regions;
    // The pieces shown: for canvas pictures fractions of that union, for
    // editor pictures base pixels of the window. Empty: all of it. A canvas
    // picture of one piece narrower than `minAspect` is widened about its
    // centre, showing the panel around it.
    PieceRows pieces{};
    int maxWidth = 1600; // pixels
    // Editor pictures: the page shown (0 panel, 1 Settings) and the view of
    // the panel (0 sequencer, 1 console, 2 keyboard, 3 all).
    int page = 0;
    int view = 1;
    // Canvas pictures: keys (0 the lowest, C2) whose note names are written
    // on them, so that a reader finds the keys the text names.
    std::vector<int> namedKeys{};
};

const std::vector<PicturePlan>& picturePlans();

// The lamps lit in the canvas pictures, by lamp id: the instrument as the
// manual describes it after a preset has loaded, switched on, with the
// sequencer stopped on step 1 of row A. The editor pictures show the lamps
// of the editor itself, which stands in the same state.
const std::vector<const char*>& litLamps();

// The name of key `index` (0 the lowest key, C2) as the manual writes it: "C2", "F#3".
juce::String keyName(int index);

// Pixels per millimetre for a region `widthMm` wide: 3, raised so that the
// picture fills the manual's widest column (760 pixels), lowered so it is at
// most `maxWidth`.
double pixelsPerMm(double widthMm, int maxWidth);

// `area` widened about its centre to at least `aspect`, kept inside `bounds`
// where it fits.
juce::Rectangle<double> widenedTo(juce::Rectangle<double> area, double aspect, juce::Rectangle<double> bounds);

} // namespace manualpics
