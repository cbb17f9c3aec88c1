#pragma once
// One entry of the preset list, which is also the host's program list.

#include <string>

#include <juce_core/juce_core.h>

struct PresetEntry {
    juce::String name;     // shown in menus and given to the host
    juce::String category; // menu category
    juce::var data;        // a factory entry's parsed preset document, kept for loading; a user
                           // entry's file is read when the entry is loaded
    bool factory = false;  // compiled into the program
    juce::String file;     // full path of a user preset file; empty for factory entries
    // The same path as the file system names it (UTF-8 on Windows): `file`
    // reads a name that is not UTF-8 as Windows-1252, which two files may share.
    std::string fileBytes;
};
