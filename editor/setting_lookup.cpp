#include "setting_lookup.h"

namespace zq {

const SettingDef* findSettingDef(const juce::String& id)
{
    for (const auto& def : settingDefs())
        if (id == def.id) // byte for byte: ids are plain ASCII
            return &def;
    return nullptr;
}

} // namespace zq
