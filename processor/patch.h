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
#include "jack_table.h"

// What one patch can hold. The readers keep no more, so that the largest
// patch they take is written as a host state and a preset file that they
// take again.
//
// One cord per pair of jacks: a cord goes from an output or a multiple into
// an input or another multiple, and a second cord between the same two jacks
// adds nothing, whatever its colour.
inline constexpr int maxPatchCords =
    (numJackOutputs + numJackMultiples) * (numJackInputs + numJackMultiples) - numJackMultiples;
inline constexpr int maxColourLength = 16;      // characters of a cord's colour name; the drawn ones have six at most
inline constexpr int maxPresetNameLength = 256; // characters of a preset name

// Whether a patch may hold a cord from jack `src` into jack `dst`: both in the
// jack table, the source an output or a multiple, the destination an input or
// a multiple, and not one jack. The editor's rules for new cords are stricter.
bool cordMayJoin(int src, int dst) noexcept;

// A preset name as the instrument keeps it: its first maxPresetNameLength characters.
juce::String boundedPresetName(const juce::String& name);

struct Patch {
    juce::String name{"Init"};
    juce::String category;
    std::array<float, numControls> panel{}; // plain value of every control in table order: choice index or 0..1
    juce::NamedValueSet settings;           // setting id -> value in the setting's own range, as a document gave them
                                            // (ids of the settings table only)
    std::vector<Cable> cables;              // in order
    bool run = false;                       // start the sequencer once the patch is applied

    // "Init": every control at its table default, no settings, no cords.
    Patch();

    // Reads a preset document. Never fails: what is not an object counts as
    // an empty one, ids that no control has and cords that cannot be (unknown
    // jacks, an input as source, an output as destination, a jack to itself)
    // and settings whose ids the settings table lacks are skipped one by
    // one, other values go through the framework's
    // conversions. The name, the colours and the cords are kept within the
    // bounds above; values are not limited here, applying the patch does that.
    static Patch fromVar(const juce::var& document);

    // Writes a preset document: "name", "category", "panel" with all the
    // controls, "settings", "cables", in that order. "run" is never written.
    static juce::var toVar(const Patch& patch);

    // Sets the value of the control with that id; an unknown id does nothing.
    static void setPanelValue(Patch& patch, const char* id, float value);
};

// The cords of a document's "cables" value, read as Patch::fromVar reads them:
// valid cords in order, each colour cut to maxColourLength characters; of
// several cords between the same two jacks only the last is kept, where it
// stands, since it is the one that routes (the last cord into a jack does)
// and the one drawn on top. So no more than maxPatchCords are kept.
std::vector<Cable> readCables(const juce::var& cables);

// A document's "cables" value for a list of cords.
juce::var writeCables(const std::vector<Cable>& cables);
