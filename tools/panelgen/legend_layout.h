#pragma once
// Where every text printed on the panel goes: module titles, section headings,
// the names of controls and jacks and their position marks and scales. The
// background painter draws these, and the legend checks measure them.

#include "plan.h"

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

namespace panelgen {

struct PlacedLegend {
    std::string text;
    double x = 0, y = 0;  // anchor on the panel, mm: centre of the capitals' line, or its left or right end
    float cap = kNameCap; // cap height, mm
    juce::Justification just = juce::Justification::centred;
    bool bold = true;
    bool light = false; // light ink on a dark band
    LegendKind kind = LegendKind::name;
    std::string owner; // what the text names: a control, a jack or a module
};

std::vector<PlacedLegend> placeLegends(const Plan& plan);

// The box a legend inks on the background picture, picture pixels.
juce::Rectangle<float> legendPictureBox(const PlacedLegend& legend);

} // namespace panelgen
