// The preset list: the factory presets compiled into the program, then the
// user presets found as JSON files in the user preset folder. It is the
// host's program list and the source of every preset load. Message thread.

#include <algorithm>
#include <cmath>
#include <optional>

#include "panel_resources.h"
#include "preset_files.h"
#include "preset_listing.h"
#include "safe_json.h"
#include "shown_names.h"
#include "system_text.h"
#include "user_config_folder.h"
#include "zq48_processor.h"

juce::File ZQ48Processor::getUserPresetFolder()
{
    // %APPDATA% on Windows; on Linux the user's configuration folder
    // (~/.config unless ~/.config/user-dirs.dirs names another).
#if JUCE_WINDOWS
    const auto data = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory);
#else
    // A home folder whose path is not UTF-8 cannot be made text (the
    // framework would try, unchecked), so it holds no user presets.
    if (!homeFolderIsText())
        return {};
    const auto data = userConfigFolder();
#endif
    return data.getChildFile("Quellmark").getChildFile("ZQ48").getChildFile("Presets");
}

void ZQ48Processor::loadFactoryPresets()
{
    // The numbered JSON entries of the panel resource set ("_00_init_json" to
    // "_31_hi_hat_json"); "ui_json" is not a preset.
    juce::StringArray identifiers;
    for (int i = 0; i < numPanelResources; ++i) {
        const juce::String id = panelResourceNames[i];
        const auto bare = id.trimCharactersAtStart("_");
        if (id.endsWith("_json") && bare.length() >= 2 && juce::CharacterFunctions::isDigit(bare[0]) &&
            juce::CharacterFunctions::isDigit(bare[1]))
            identifiers.add(id);
    }
    identifiers.sort(true);

    for (const auto& id : identifiers) {
        int size = 0;
        const char* data = lookupPanelResource(id.toRawUTF8(), size);
        const juce::String text = data != nullptr && size > 0 ? juce::String::fromUTF8(data, size) : juce::String();
        const juce::var document = parseJsonSafely(text);
        PresetEntry entry;
        entry.name = document.getProperty("name", id).toString();
        entry.category = document.getProperty("category", {}).toString();
        entry.data = document;
        entry.factory = true;
        presets.push_back(std::move(entry));
    }
}

void ZQ48Processor::rescanUserPresets()
{
    presets.erase(std::remove_if(presets.begin(), presets.end(), [](const PresetEntry& e) { return !e.factory; }),
                  presets.end());
    // The list keeps the names only; a file is read again when its entry is loaded.
    for (const auto& listed : listUserPresets(getUserPresetFolder())) {
        PresetEntry entry;
        entry.name = listed.name;
        entry.category = "User";
        entry.factory = false;
        entry.file = listed.file.path;
        entry.fileBytes = listed.file.bytes;
        presets.push_back(std::move(entry));
    }
}

std::optional<juce::var> ZQ48Processor::presetDocument(size_t index)
{
    PresetEntry& entry = presets[index];
    if (entry.factory)
        return entry.data;
    // The file as it is now, whatever it held when the list was made.
    const PresetFile file{entry.file, entry.fileBytes};
    const juce::var document = parseJsonSafely(readPresetText(file));
    if (!document.isObject()) { // true for objects and arrays alike
        // Gone, or no longer a preset: the list no longer shows it.
        presets.erase(presets.begin() + static_cast<std::ptrdiff_t>(index));
        const int current = currentProgram.load();
        // The same entry as before, or the last when it was the one gone.
        currentProgram =
            std::min(current > static_cast<int>(index) ? current - 1 : current, static_cast<int>(presets.size()) - 1);
        notifyUi(patchChanged);
        hostNotices.post(HostNotices::programs);
        return std::nullopt;
    }
    const juce::String name = presetNameIn(document, file);
    if (name != entry.name) {
        entry.name = name; // the list shows what the file holds now
        hostNotices.post(HostNotices::programs);
    }
    return document;
}

int ZQ48Processor::getNumPrograms()
{
    return std::max(1, static_cast<int>(presets.size()));
}

int ZQ48Processor::getCurrentProgram()
{
    // The host's program parameter counts the programs there were when the
    // host made it. A preset saved since lies beyond its range, and the
    // framework, handed that number, would take it for the parameter's last
    // program and load that one over the sound: such a preset is shown to
    // the host as that last program.
    const int current = currentProgram.load();
    return hostProgramCount > 0 ? std::min(current, hostProgramCount - 1) : current;
}

void ZQ48Processor::setCurrentProgram(int index)
{
    loadProgram(index, ChangeBy::host);
}

const juce::String ZQ48Processor::getProgramName(int index)
{
    // The name as the editor's menu shows it: one line, never blank.
    if (index >= 0 && index < static_cast<int>(presets.size()))
        return presetShownName(presets[static_cast<size_t>(index)].name, presets[static_cast<size_t>(index)].file);
    return "Init";
}

void ZQ48Processor::loadProgram(int index)
{
    loadProgram(index, ChangeBy::user);
}

void ZQ48Processor::loadProgram(int index, ChangeBy by)
{
    if (index < 0 || index >= static_cast<int>(presets.size()))
        return;
    const std::optional<juce::var> read = presetDocument(static_cast<size_t>(index));
    if (!read)
        return; // a user preset whose file holds none any more: gone from the list, the sound stays
    const juce::var& document = *read;
    currentProgram = index;
    const PresetEntry& entry = presets[static_cast<size_t>(index)];
    Patch patch = Patch::fromVar(document);
    if (!entry.factory && !document.isArray())
        patch.name = entry.name; // the name the list shows, the file's own when the document has none
    applyPatch(patch, by);
}

void ZQ48Processor::applyPatch(const Patch& patch)
{
    applyPatch(patch, ChangeBy::user);
}

void ZQ48Processor::applyPatch(const Patch& patch, ChangeBy by)
{
    std::optional<PatchChange> change(std::in_place, *this);
    if (by == ChangeBy::host)
        hostReports.programChoiceBegins();
    setPatchParameters(patch);
    if (by == ChangeBy::host)
        hostReports.programChosenByHost();
    presetName.set(boundedPresetName(patch.name));
    setCables(patch.cables);
    postToAudio(static_cast<int>(UiMessageType::seqEnd), 0);
    if (patch.run)
        postToAudio(static_cast<int>(UiMessageType::seqStart), 0);
    change.reset();
    notifyUi(patchChanged);
    // The program, its name and the cords changed, told once this call
    // returns: it may be the host's own program change. A change of the
    // user's needs saving; the host knows of its own, and a new instance
    // has nothing to tell.
    if (by == ChangeBy::user)
        hostNotices.post(HostNotices::programs | HostNotices::nonParameterState);
    else if (by == ChangeBy::host)
        hostNotices.post(HostNotices::programs);
}

void ZQ48Processor::setPatchParameters(const Patch& patch)
{
    // Values are limited to each parameter's range here (a choice rounded,
    // halves upward); a value that is not a number takes the default.
    for (int i = 0; i < numControls; ++i) {
        const float value = patch.panel[static_cast<size_t>(i)];
        setParameterValue(controlDefs[i].id, std::isnan(value) ? controlDefs[i].defaultValue : value);
    }
    // Every setting of a sound comes from the patch or goes back to its
    // default; the global ones (oversampling, output) are never touched.
    for (const auto& def : settingDefs()) {
        if (def.global)
            continue;
        const juce::var* stored = patch.settings.getVarPointer(def.id);
        const double value = stored != nullptr ? static_cast<double>(*stored) : def.defaultValue;
        setParameterValue(def.id, std::isnan(value) ? def.defaultValue
                                                    : static_cast<float>(std::clamp(value, static_cast<double>(def.min),
                                                                                    static_cast<double>(def.max))));
    }
}
