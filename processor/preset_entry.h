#pragma once
// One entry of the preset list, which is also the host's program list.

#include <juce_core/juce_core.h>

struct PresetEntry {
    juce::String name;     // shown in menus and given to the host
    juce::String category; // menu category
    juce::var data;        // the parsed preset document, kept for loading
    bool factory = false;  // compiled into the program
    juce::String file;     // full path of a user preset file; empty for factory entries
};
