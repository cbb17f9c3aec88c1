#pragma once
// Scaling a picture down without aliasing: every output pixel is the average of
// the source area it covers, partly covered pixels weighted by their share.

#include <juce_graphics/juce_graphics.h>

namespace manualpics {

// The part `area` of `source` (source pixels, fractions allowed) scaled to
// width x height.
juce::Image resampleArea(const juce::Image& source, juce::Rectangle<double> area, int width, int height);

} // namespace manualpics
