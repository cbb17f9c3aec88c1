// Saving the current sound as a user preset: one JSON file per preset in the
// user preset folder, named after the preset, written so that a failed save
// leaves every earlier file, the list and the current name as they were.

#include "patch.h"
#include "preset_files.h"
#include "safe_json.h"
#include "zq48_processor.h"

juce::File ZQ48Processor::userPresetFile(const juce::String& name)
{
    const juce::String stem = presetFileStem(name);
    return stem.isEmpty() ? juce::File() : getUserPresetFolder().getChildFile(stem + ".json");
}

std::optional<juce::String> ZQ48Processor::presetReplacedBySave(const juce::String& requested)
{
    const juce::String name = boundedPresetName(requested); // as saveUserPreset keeps it
    const juce::File target = userPresetFile(name);
    if (target == juce::File() || !target.existsAsFile())
        return std::nullopt;
    // The same reading as the preset list's: what the list shows for that file.
    const juce::var document = parseJsonRootKey(readPresetText(target), "name");
    if (!document.isObject())
        return juce::String();
    const juce::String held = userPresetName(document, target);
    return held == name ? std::nullopt : std::optional<juce::String>(held);
}

bool ZQ48Processor::saveUserPreset(const juce::String& requested)
{
    const juce::String name = boundedPresetName(requested);
    const juce::File target = userPresetFile(name);
    if (target == juce::File())
        return false; // nothing of the name can name a file
    if (!target.getParentDirectory().createDirectory())
        return false;

    const juce::var document = Patch::toVar(capturePatch(name, "User"));
    if (!writePresetText(target, juce::JSON::toString(document, false, 15)))
        return false;

    rescanUserPresets();
    presetName.set(name);
    for (size_t i = 0; i < presets.size(); ++i)
        if (!presets[i].factory && presets[i].file.equalsIgnoreCase(target.getFullPathName()))
            currentProgram = static_cast<int>(i);
    notifyUi(patchChanged);
    return true;
}
