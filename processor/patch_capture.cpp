// The current sound as a patch: every panel parameter, the settings of a
// sound that differ from their defaults, and the cords. Any thread: the
// parameters are atomics and the cord list is copied under its lock.

#include <cmath>

#include "zq48_processor.h"

Patch ZQ48Processor::capturePatch(const juce::String& name, const juce::String& category)
{
    Patch patch;
    patch.name = name;
    patch.category = category;
    for (int i = 0; i < numControls; ++i)
        patch.panel[static_cast<size_t>(i)] = panelParam[static_cast<size_t>(i)]->load();
    const auto& defs = settingDefs();
    for (size_t s = 0; s < defs.size(); ++s) {
        if (defs[s].global)
            continue; // oversampling and output belong to the host state, not to a sound
        const float value = settingParam[s]->load();
        if (std::abs(value - defs[s].defaultValue) > 0.0001f)
            patch.settings.set(defs[s].id, static_cast<double>(value));
    }
    patch.cables = getCables();
    return patch;
}
