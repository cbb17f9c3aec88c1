// Saving the current sound as a user preset: one JSON file per preset in the
// user preset folder, named after the preset, written so that a failed save
// leaves every earlier file, the list and the current name as they were.

#include "patch.h"
#include "preset_files.h"
#include "zq48_processor.h"

juce::File ZQ48Processor::userPresetFile(const juce::String& name)
{
    const juce::String stem = presetFileStem(name);
    const juce::File folder = getUserPresetFolder();
    return stem.isEmpty() || folder == juce::File() ? juce::File() : folder.getChildFile(stem + ".json");
}

std::optional<juce::String> ZQ48Processor::presetReplacedBySave(const juce::String& requested)
{
    const juce::String name = boundedPresetName(requested); // as saveUserPreset keeps it
    const juce::File target = userPresetFile(name);
    if (target == juce::File() || !target.existsAsFile())
        return std::nullopt;
    // The same reading as the preset list's: what the list shows for that file.
    const PresetFile file = presetFileAt(target);
    const auto held = listedPresetName(readPresetText(file), file);
    if (!held)
        return juce::String();
    return *held == name ? std::nullopt : held;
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
    // The entry of the very bytes written; else (a file system that ignores
    // case) the one whose path differs only in case. A file whose name is
    // not UTF-8 may read as the same text as the target: its bytes differ.
    const PresetFile written = presetFileAt(target);
    int selected = -1;
    for (size_t i = 0; i < presets.size(); ++i) {
        const PresetEntry& entry = presets[i];
        if (entry.factory)
            continue;
        if (entry.fileBytes == written.bytes) {
            selected = static_cast<int>(i);
            break;
        }
        if (selected < 0 && entry.file.equalsIgnoreCase(written.path))
            selected = static_cast<int>(i);
    }
    if (selected >= 0)
        currentProgram = selected;
    notifyUi(patchChanged);
    // The program list, the program and the name changed, once the entry is chosen.
    hostNotices.post(HostNotices::programs | HostNotices::nonParameterState);
    return true;
}
