#pragma once
// One sound in memory: the positions of all panel controls, the settings that
// belong to a sound, the patch cords with their colours and whether the
// sequencer starts. It is what a preset document holds (a JSON object with
// "name", "category", "panel", "settings", "cables" and "run"), what RANDOM
// rolls and what the host state's cord list is read with.

#include <array>
#include <vector>

#include <juce_core/juce_core.h>

#include "cable.h"
#include "control_table.h"

struct Patch {
    juce::String name{"Init"};
    juce::String category;
    std::array<float, numControls> panel{}; // plain value of every control in table order: choice index or 0..1
    juce::NamedValueSet settings;           // setting id -> value in the setting's own range, as a document gave them
    std::vector<Cable> cables;              // in order
    bool run = false;                       // start the sequencer once the patch is applied

    // "Init": every control at its table default, no settings, no cords.
    Patch();

    // Reads a preset document. Never fails: what is not an object counts as
    // an empty one, ids that no control has and cords that cannot be (unknown
    // jacks, an input as source, an output as destination, a jack to itself)
    // are skipped one by one, other values go through the framework's
    // conversions. Values are not limited here; applying the patch does that.
    static Patch fromVar(const juce::var& document);

    // Writes a preset document: "name", "category", "panel" with all the
    // controls, "settings", "cables", in that order. "run" is never written.
    static juce::var toVar(const Patch& patch);

    // Sets the value of the control with that id; an unknown id does nothing.
    static void setPanelValue(Patch& patch, const char* id, float value);
};

// The cords of a document's "cables" value, read as Patch::fromVar reads them.
std::vector<Cable> readCables(const juce::var& cables);

// A document's "cables" value for a list of cords.
juce::var writeCables(const std::vector<Cable>& cables);
