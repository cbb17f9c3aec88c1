#pragma once
// Checks that every view of the editor shows instrument from its top to its
// lower edge: the editor frames each named view of the layout document on its
// port, and what the port shows must not end in bare studio wall, nor hold a
// band of wall taller than the gap between the sequencer and the console.

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace panelgen {

// The panel rows a view shows, mm, as the editor frames it at rest.
struct ViewSpan {
    std::string name;
    float top = 0, bottom = 0;
};

// The four views as the editor frames them on its port of 1800 x 1080 base
// pixels (scale to fit, clamped to 0.2 .. 1.6, centred, then kept on the canvas).
std::vector<ViewSpan> viewSpans(const juce::var& document);

// Problems found, one line each; empty when every view passes.
std::vector<std::string> checkViews(const juce::var& document);

// The tallest band of bare wall a view may show between two cabinets, mm.
inline constexpr float kMaxWallBand = 30.0f;

} // namespace panelgen
