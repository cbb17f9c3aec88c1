/*
 * Holds a fixed table of settings and converts a setting's value to the text shown for it and
 * back. A setting with steps is shown as one of its '|'-separated choices, while one without steps
 * is shown as a number: in dB for output, and times ten for any other.
 */
#include "setting_table.h"

#include <algorithm>
#include <cmath>

#include "choice_rounding.h"
#include "value_reading.h"

const std::vector<SettingDef>& settingDefs()
{
    // Built once, on the first call; every caller gets the same table.
    static const std::vector<SettingDef> table{
        {"voices", "Keyboard Voices", 5, 0, 4, 0, "Duo (original)|Mono|Poly 4|Poly 6|Poly 8", false},
        {"droop", "Key CV Droop", 2, 0, 1, 0, "Off|On", false},
        {"vcf1_model", "VCF-1 Model", 2, 0, 1, 0, "K43E 24 dB LP|K43A 12 dB multimode", false},
        {"vcf1_mode", "K43A Filter Mode", 3, 0, 2, 2, "HP|BP|LP", false},
        {"drift", "VCO Drift", 0, 0, 1, 0.15f, nullptr, false},
        {"seq_clock", "Sequencer Clock", 2, 0, 1, 0, "Internal|Host", false},
        {"seq_follow", "Follow Transport", 2, 0, 1, 1, "Off|On", false},
        {"midi_bend", "MIDI Pitch Bend", 2, 0, 1, 1, "Off|Bender", false},
        {"quality", "Oversampling", 3, 0, 2, 1, "1x|2x|4x", true},
        {"output", "Output", 0, -24, 6, 0, nullptr, true},
    };
    return table;
}

juce::StringArray splitChoices(const SettingDef& def)
{
    juce::StringArray texts;
    // Null or empty choices give no texts, so a lookup in them gives an empty string.
    if (def.choices != nullptr && def.choices[0] != 0)
        texts.addTokens(def.choices, "|", "");
    return texts;
}

juce::String settingValueToText(const SettingDef& def, float value)
{
    if (def.steps > 0) {
        const auto texts = splitChoices(def);
        return texts[choiceIndex(value, def.steps)];
    }
    // For example, -3.5 shows as "-3.5 dB" and 2 shows as "+2.0 dB".
    if (juce::String(def.id) == "output")
        return (value >= 0.0f ? "+" : "") + juce::String(value, 1) + " dB";
    return juce::String(value * 10.0f, 1); // drift shows 0.0 .. 10.0
}

std::optional<float> settingTextToValue(const SettingDef& def, const juce::String& text)
{
    if (def.steps > 0) {
        const auto choice = choiceForText(splitChoices(def), text);
        return choice ? std::optional<float>(static_cast<float>(*choice)) : std::nullopt;
    }
    const bool output = juce::String(def.id) == "output";
    const auto shown = output ? readInUnits(text, {{"", 1.0}, {"db", 1.0}}) : readInUnits(text, {{"", 1.0}});
    if (!shown)
        return std::nullopt;
    // Undoes the display's scale of ten, so drift text "1.5" gives 0.15; the result is then
    // clamped to the setting's range.
    const double value = output ? *shown : *shown / 10.0;
    return static_cast<float>(std::clamp(value, static_cast<double>(def.min), static_cast<double>(def.max)));
}
