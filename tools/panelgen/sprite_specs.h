#pragma once
// Sizes, frame counts and anchors of the sprite pictures. The layout document
// publishes them and the sprite painter draws to them.

#include "geometry.h"

#include <string>
#include <vector>

namespace panelgen {

inline constexpr int kKnobFrames = 128;
inline constexpr int kKnobCols = 16;

// A knob stands on its anchor: the anchor is the centre of the knob's foot on
// the panel, 3 mm of panel below the middle of the cell, so that the knob and
// its lifted top fit in the cell.
inline double knobAnchorY(int size) { return size * 0.5 + 3.0 * kCosT * kPxmm; }

struct SheetSpec {
    std::string key;
    int size;    // cell edge, picture pixels
    double d;    // knob diameter, mm
    double tall; // height of the knob's top face above the panel, mm
};

inline const std::vector<SheetSpec>& knobSheets()
{
    static const std::vector<SheetSpec> sheets {
        { "KF", 70, 9.5, 5.0 },  { "KL", 116, 21, 13.0 }, { "KM", 92, 15, 12.0 },
        { "KP", 132, 25, 7.2 },  { "KQ", 82, 12.5, 11.0 }, { "KS", 82, 12.5, 11.0 },
    };
    return sheets;
}

struct ButtonSpec {
    std::string key;    // shape_colour_width x 10
    int size;           // picture edge, pixels
    std::string shape, colour;
    double w, h;        // mm
};

inline const std::vector<ButtonSpec>& buttonSprites()
{
    static const std::vector<ButtonSpec> buttons {
        { "square_white_165", 94, "square", "white", 16.5, 15 },
        { "round_red_85", 62, "round", "red", 8.5, 8.5 },
        { "round_white_100", 68, "round", "white", 10, 10 },
        { "square_orange_165", 94, "square", "orange", 16.5, 15 },
    };
    return buttons;
}

inline constexpr int kFaderSize = 56;
inline constexpr int kNubSize = 32;
inline constexpr int kLeverSize = 40;
inline constexpr int kBatSize = 64;
inline constexpr int kPlugSize = 96;

// Anchors of the single pictures (picture pixels): every moving part is
// anchored at the point where it meets the panel.
inline constexpr double kFaderAnchorY = 34;  // cap foot, below the middle: the cap's top is lifted
inline constexpr double kNubAnchorY = 18;
inline constexpr double kLeverAnchorY = 24;
inline constexpr double kBatAnchorY = 32;    // bushing centre; the bat leans up or down from it
inline constexpr double kPlugAnchorY = 62;   // socket centre; the plug body rises above it

inline const std::vector<std::string>& plugColours()
{
    static const std::vector<std::string> colours { "red", "yellow", "blue", "green", "white", "black" };
    return colours;
}

} // namespace panelgen
