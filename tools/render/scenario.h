#pragma once
// A render scenario: a preset document ("panel", "settings", "cables",
// "run") plus a "render" object with the rate, oversampling factor, length,
// timed events and the jacks to record. Reading is strict: an unknown id or a
// value of the wrong kind is an error with a message that names it.

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

#include "control_table.h"
#include "engine_settings.h"

struct ScenarioEvent {
    enum class Kind { noteOn, noteOff, seq, set };
    enum class SeqAction { start, resume, stop, end };

    double time = 0; // seconds
    Kind kind = Kind::noteOn;
    int note = 0;          // MIDI note for noteOn and noteOff
    float velocity = 0.8f; // 0..1
    SeqAction seq = SeqAction::start;
    std::vector<std::pair<int, float>> sets; // control index, plain value (already limited to its range)
};

struct ScenarioCable {
    int src = -1; // jack indices
    int dst = -1;
};

struct Scenario {
    std::array<float, numControls> panel{}; // plain values, limited to each control's range
    SettingValues settings;
    std::vector<ScenarioCable> cables;
    bool run = false; // start the sequencer after loading

    int rate = 48000; // host rate, Hz
    int factor = 2;   // oversampling: 1, 2 or 4
    double seconds = 2;
    std::vector<ScenarioEvent> events; // sorted by time, document order kept for equal times
    std::vector<int> probes;           // jack indices recorded for voice 0

    Scenario();
};

// Limits of what a scenario may ask for, so that a typo cannot fill the disk.
inline constexpr int maxRate = 768000;
inline constexpr int minRate = 8000;
inline constexpr double maxSeconds = 3600;
inline constexpr int maxProbes = 64;

// Reads a scenario from JSON text (a leading byte-order mark skipped): one
// JSON object and nothing after it but blanks, with no key the renderer does
// not know. Returns false with a message on the first error; warnings (a
// second cord into one input, events after the end) are collected.
bool parseScenario(const juce::String& text, Scenario& out, juce::String& error, juce::StringArray& warnings);

// A panel value as a host parameter takes it: a stepped control rounds to the
// nearest position (halves upward) within its positions, a continuous one is
// held within 0..1.
float limitPanelValue(int control, double value);
