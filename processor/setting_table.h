#pragma once
// The instrument's ten settings, which the modelled hardware lacks: voice
// mode, droop, VCF-1 model and mode, drift, sequencer clock and transport
// following, MIDI bend, oversampling and output level. Each is a host
// parameter after the 219 panel parameters, in table order. A setting's value
// lives in its own range (choice index, 0..1, or decibels), not normalised.

#include <cstdint>
#include <optional>
#include <vector>

#include <juce_core/juce_core.h>

struct SettingDef {
    const char* id;      // host parameter id and key in a preset's "settings"
    const char* name;    // host parameter name
    int32_t steps;       // 0 = continuous; n > 0 = n choices
    float min;           // lowest value (0 for stepped settings)
    float max;           // highest value (n - 1 for stepped settings)
    float defaultValue;  // in the setting's own range
    const char* choices; // stepped: the n choice texts joined by "|"; continuous: null
    bool global;         // never written to or read from presets
};

inline constexpr int numSettings = 10;

// The table, built on first use and kept until the program exits.
const std::vector<SettingDef>& settingDefs();

// The choice texts of a setting; empty when it has none.
juce::StringArray splitChoices(const SettingDef& def);

// The display text of a value of the setting ("Poly 6", "+0.0 dB", "1.5").
juce::String settingValueToText(const SettingDef& def, float value);

// The value of the setting for a typed text: a choice's text (any case), the
// output level in decibels with or without "dB", the drift as shown (0 to 10),
// held within the setting's range. Nothing when the text cannot be read.
std::optional<float> settingTextToValue(const SettingDef& def, const juce::String& text);
