#pragma once
// Checks of the panel's printing: every legend at least as large as its kind
// allows, on a module face, clear of the other legends, of every control's
// hit box, of the jack sockets, lamps, meters and screws; every position of
// every toggle, switch and lever told; jack names below their jacks.

#include "plan.h"

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

namespace panelgen {

// Problems found, one line each; empty when the printing passes.
std::vector<std::string> checkLegends(const Plan& plan, const juce::var& layoutDocument);

} // namespace panelgen
