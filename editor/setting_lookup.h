#pragma once
// Finding a setting's row of the settings table by its id, as the Settings
// page and the status bar do.

#include <juce_core/juce_core.h>

#include "setting_table.h"

namespace zq {

// The first row of settingDefs() whose id equals `id` byte for byte, or null.
const SettingDef* findSettingDef(const juce::String& id);

} // namespace zq
