#pragma once
// Paints the panel background picture: the three cabinets in a studio, every
// module face with its printing and fixed parts, the empty jack sockets and
// the keys at rest. Nothing that moves is drawn here.

#include "plan.h"

#include <juce_graphics/juce_graphics.h>

namespace panelgen {

juce::Image paintBackground(const Plan& plan);

} // namespace panelgen
