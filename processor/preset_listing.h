#pragma once
// The names of the user preset files, as the preset list shows them. A file
// is read whole and checked once in the program's process, and again only
// once it has changed: every instance of the plug-in in a process, and every
// list made again after a save, shares what was read. Nothing of a file's
// text is kept but its name.

#include <vector>

#include "preset_files.h"

// A file that the preset list takes, with the name it shows.
struct ListedPreset {
    PresetFile file;
    juce::String name;
};

// The files of `folder` that hold presets (findPresetFiles, listedPresetName),
// in list order, with their names. A file whose stamp is the one it had when
// it was last read here is not read again. Any thread.
std::vector<ListedPreset> listUserPresets(const juce::File& folder);
