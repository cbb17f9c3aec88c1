#pragma once
// The test mode's settings, read from the environment: ZQ48_SNAPSHOT names
// the picture to write and switches the mode on; the other variables say
// how to set the editor up first. Plain code, so that every variable's edge
// cases can be tested without an editor.

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <string>

namespace zq {

struct SnapshotSettings {
    juce::String path;     // the PNG file to write, as given
    bool manual = false;   // open the manual
    int preset = -1;       // program to load when 0 or more
    int page = 0;          // 0 the panel, 1 the Settings page
    int view = 1;          // 0 SEQUENCER, 1 CONSOLE, 2 KEYBOARD, 3 ALL
    bool keys = false;     // hold three keys
    bool run = false;      // start the sequencer
    bool selfTest = false; // run the canvas self-test and print its result
};

// A variable's text in UTF-8, empty when it is unset or not UTF-8.
using EnvironmentReader = std::function<std::string(const char* name)>;
std::string processEnvironment(const char* name);

// A text read as the C library's text-to-integer conversion reads it:
// leading white space skipped, an optional sign, the digits that follow;
// anything else ends the number and a text without digits gives 0. A number
// beyond the range of int is held at its nearest end.
int readInteger(const std::string& text);

// Nothing when ZQ48_SNAPSHOT is unset or empty; then no other variable is
// read. An unset or empty variable gives its default.
std::optional<SnapshotSettings> readSnapshotSettings(const EnvironmentReader& environment = processEnvironment);

} // namespace zq
